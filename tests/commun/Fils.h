#pragma once

#include <string>
#include <vector>

// What the system sees of this process: its threads' names (at most 15 characters) and its memory.
namespace essai
{
std::vector<std::string> nomsFils();
int nombreFils(const std::string& nom);
// The framework's threads are detached: one whose object has seen it end leaves the process a
// moment later. The count of threads of that name, as soon as it is 0 or once delaiMs have passed.
int nombreFilsRestants(const std::string& nom, int delaiMs = 1000);
// Bytes the allocator has handed out and not yet taken back, in every thread's arena and in
// mapped blocks, whether the pages were ever touched or not.
long long octetsAlloues();
} // namespace essai
