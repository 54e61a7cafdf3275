#pragma once

#include <string>
#include <vector>

// The names of this process's threads, as the system sees them (at most 15 characters).
namespace essai
{
std::vector<std::string> nomsFils();
int nombreFils(const std::string& nom);
} // namespace essai
