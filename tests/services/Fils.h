#pragma once

#include <string>
#include <vector>

// What the system sees of this process: its threads' names (at most 15 characters) and its memory.
namespace essai
{
std::vector<std::string> nomsFils();
int nombreFils(const std::string& nom);
long long octetsResidents();
} // namespace essai
