#include "tests/commun/CompteurAllocations.h"

#include <cerrno>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ONDEVAL_COMPTE_PAR_CROCHETS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ONDEVAL_COMPTE_PAR_CROCHETS 1
#endif
#endif

namespace
{
// Read inside the allocator, possibly before the thread's other TLS is set up: keep them static.
__attribute__((tls_model("initial-exec"))) thread_local bool actif = false;
__attribute__((tls_model("initial-exec"))) thread_local std::size_t compte = 0;

void compter()
{
    if (actif) ++compte;
}
} // namespace

#ifdef ONDEVAL_COMPTE_PAR_CROCHETS
// A sanitizer brings its own allocator, and its operator new does not go through malloc: replacing
// malloc would crash before its runtime is up, or blind it. Its allocator calls these hooks for
// every allocation instead: malloc, calloc, realloc, aligned and operator new alike.
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
#endif

namespace
{
void crochetAllocation(const volatile void*, std::size_t) { compter(); }
void crochetLiberation(const volatile void*) {}

void installer()
{
    static const bool installe =
        __sanitizer_install_malloc_and_free_hooks(crochetAllocation, crochetLiberation) != 0;
    if (!installe) std::abort(); // counting nothing would let every "allocates nothing" test pass
}
} // namespace

#else
// Every heap allocation of the process goes through these: operator new, the framework's buffers
// (malloc, calloc, realloc) and aligned allocations alike. glibc's own entry points do the work.
extern "C"
{
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
    void* __libc_memalign(std::size_t, std::size_t);
    void __libc_free(void*);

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

namespace
{
void installer() {}
} // namespace
#endif

Surveillance::Surveillance()
{
    installer();
    compte = 0;
    actif = true;
}
Surveillance::~Surveillance() { actif = false; }
std::size_t Surveillance::allocations() const { return compte; }
