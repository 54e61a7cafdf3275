#include "tests/commun/CompteurAllocations.h"

#include <cerrno>
#include <cstdlib>

// Every heap allocation of the process goes through these: operator new, the framework's buffers
// (malloc, calloc, realloc) and aligned allocations alike. glibc's own entry points do the work.
extern "C"
{
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
    void* __libc_memalign(std::size_t, std::size_t);
    void __libc_free(void*);
}

namespace
{
thread_local bool actif = false;
thread_local std::size_t compte = 0;

void compter()
{
    if (actif) ++compte;
}
} // namespace

Surveillance::Surveillance()
{
    compte = 0;
    actif = true;
}
Surveillance::~Surveillance() { actif = false; }
std::size_t Surveillance::allocations() const { return compte; }

extern "C"
{
    void* malloc(std::size_t taille)
    {
        compter();
        return __libc_malloc(taille);
    }
    void* calloc(std::size_t nombre, std::size_t taille)
    {
        compter();
        return __libc_calloc(nombre, taille);
    }
    void* realloc(void* p, std::size_t taille)
    {
        compter();
        return __libc_realloc(p, taille);
    }
    void* memalign(std::size_t alignement, std::size_t taille)
    {
        compter();
        return __libc_memalign(alignement, taille);
    }
    void* aligned_alloc(std::size_t alignement, std::size_t taille)
    {
        compter();
        return __libc_memalign(alignement, taille);
    }
    int posix_memalign(void** p, std::size_t alignement, std::size_t taille)
    {
        compter();
        *p = __libc_memalign(alignement, taille);
        return *p != nullptr ? 0 : ENOMEM;
    }
    void free(void* p) { __libc_free(p); }
}
