#pragma once

#include <cstddef>

// Counts heap allocations made by the current thread while a Surveillance is alive.
// Linking tests/commun replaces the global operator new of the test executable.
class Surveillance
{
public:
    Surveillance();
    ~Surveillance();
    std::size_t allocations() const;

    Surveillance(const Surveillance&) = delete;
    Surveillance& operator=(const Surveillance&) = delete;
};
