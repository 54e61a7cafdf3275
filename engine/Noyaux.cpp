#include "engine/Noyaux.h"

#include "engine/Analytique.h"
#include "engine/Tables.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
#define NOYAUX_AVX2 1
#else
#define NOYAUX_AVX2 0
#endif

// The same kernels twice: the build's baseline, and (x86-64 with GCC) AVX2 with FMA through a target
// pragma, so the build stays portable and each set lives in its own namespace (no inline function
// compiled for AVX2 can stand in for a baseline one at link time).
namespace modulation
{
namespace base
{
#define NOYAUX_FMA 0
#include "engine/NoyauxCorps.inc"
#undef NOYAUX_FMA
} // namespace base

#if NOYAUX_AVX2
#pragma GCC push_options
#pragma GCC target("avx2,fma")
namespace avx2
{
#define NOYAUX_FMA 1
#include "engine/NoyauxCorps.inc"
#undef NOYAUX_FMA
} // namespace avx2
#pragma GCC pop_options
#endif

namespace
{
std::atomic<int> impose{-1};
}

Jeu jeuDisponible()
{
#if NOYAUX_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return avx2 ? Jeu::avx2fma : Jeu::base;
#else
    return Jeu::base;
#endif
}

void imposerJeu(Jeu jeu)
{
    impose.store(static_cast<int>(jeu), std::memory_order_relaxed);
}

Jeu jeuImpose()
{
    const int i = impose.load(std::memory_order_relaxed);
    if (i == static_cast<int>(Jeu::base)) return Jeu::base;
    return jeuDisponible();
}

const Noyaux& noyauxPour(Jeu jeu)
{
#if NOYAUX_AVX2
    if (jeu == Jeu::avx2fma && jeuDisponible() == Jeu::avx2fma) return avx2::table;
#endif
    (void)jeu;
    return base::table;
}

} // namespace modulation
