#pragma once

#include <cstddef>

// Counts the heap allocations (operator new, malloc, calloc, realloc, aligned) made by the
// current thread while a Surveillance is alive. Linking it replaces the process's allocator
// entry points with counting ones; under AddressSanitizer or ThreadSanitizer, whose allocator
// must stay in place, it counts through the sanitizer's allocation hooks instead.
class Surveillance
{
public:
    Surveillance();
    ~Surveillance();
    std::size_t allocations() const;

    Surveillance(const Surveillance&) = delete;
    Surveillance& operator=(const Surveillance&) = delete;
};
