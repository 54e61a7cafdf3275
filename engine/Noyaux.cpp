#include "engine/Noyaux.h"

#include "engine/Analytique.h"
#include "engine/Tables.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define NOYAUX_AVX2 1
#else
#define NOYAUX_AVX2 0
#endif

// The same kernels twice: the build's baseline, and (x86-64, GCC or clang) AVX2 with FMA for the
// functions of a region, so the build stays portable and each set lives in its own namespace (no
// inline function compiled for AVX2 can stand in for a baseline one at link time). GCC takes the
// region's target through its pragma; clang applies it as an attribute to each function declared
// there. The sanitizer and fuzz builds (clang) thus run the kernels users run.
namespace modulation
{
namespace base
{
#define NOYAUX_FMA 0
#include "engine/NoyauxCorps.inc"
#undef NOYAUX_FMA
} // namespace base

#if NOYAUX_AVX2
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif
namespace avx2
{
#define NOYAUX_FMA 1
#include "engine/NoyauxCorps.inc"
#undef NOYAUX_FMA
} // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// The AVX2 set with the Chorus swings eight lanes wide: two samples' four voices per register. Their
// square roots and division are the divider's work, and a wide register costs it no more time than a
// narrow one on processors that have these.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma,avx512f,avx512dq,avx512vl"))),                  \
                             apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma,avx512f,avx512dq,avx512vl")
#endif
namespace avx512
{
using V4 = double __attribute__((vector_size(32)));
using V8 = double __attribute__((vector_size(64)));
using I8 = long long __attribute__((vector_size(64)));

static inline __attribute__((always_inline)) V8 arrondi(V8 v)
{
    __asm__("" : "+v"(v)); // rounded here: no fused multiply-add takes it in
    return v;
}

static inline __attribute__((always_inline)) V8 racine(V8 x)
{
    V8 r;
    __asm__("vsqrtpd %1, %0" : "=v"(r) : "v"(x)); // the intrinsic trips a false uninitialised warning
    return r;
}

static inline __attribute__((always_inline)) V8 deuxFois(double a, double b)
{
    return V8{a, a, a, a, b, b, b, b};
}

void voixChorus(const double* profondeurs, const double* delais, int n, double echantillonnage,
                double (*centres)[4], double (*amplitudes)[4])
{
    const V8 parVoix = {1.0 + ECARTS_CHORUS[0], 1.0 + ECARTS_CHORUS[1], 1.0 + ECARTS_CHORUS[2],
                        1.0 + ECARTS_CHORUS[3], 1.0 + ECARTS_CHORUS[0], 1.0 + ECARTS_CHORUS[1],
                        1.0 + ECARTS_CHORUS[2], 1.0 + ECARTS_CHORUS[3]};
    const V8 zero = {};
    for (int i = 0; i < n; i += 4)
    {
        // Four samples' swings at full depth, as the four-lane kernel works them out.
        V4 p;
        for (int l = 0; l < 4; ++l) p[l] = profondeurs[std::min(i + l, n - 1)];
        const V4 e = p * BATTEMENT_CHORUS_MS * echantillonnage / 1000.0;
        const V4 e2 = e * e, e4 = e2 * e2;
        V4 e8 = e4 * e4;
        __asm__("" : "+v"(e8)); // rounded before the sum with h8, as in the other sets
        for (int l = 0; l < 4 && i + l < n; l += 2)
        {
            // The second half is the next sample, or this one again at the end.
            const int l2 = i + l + 1 < n ? l + 1 : l;
            const V8 c = arrondi(deuxFois(delais[i + l], delais[i + l2]) * parVoix);
            const V8 ecart = c - DELAI_MIN;
            const V8 h = MARGE_CHORUS * reinterpret_cast<V8>(reinterpret_cast<I8>(ecart) & ~(ecart < zero));
            const V8 h2 = h * h, h4 = h2 * h2, h8 = arrondi(h4 * h4);
            const V8 ev = deuxFois(e[l], e[l2]);
            const V8 balance = ev * h / racine(racine(racine(deuxFois(e8[l], e8[l2]) + h8)));
            const I8 vit = (ev > zero) & (h > zero);
            const V8 amplitude = reinterpret_cast<V8>(reinterpret_cast<I8>(balance) & vit);
            std::memcpy(centres[i + l], &c, 4 * sizeof(double));
            std::memcpy(amplitudes[i + l], &amplitude, 4 * sizeof(double));
            std::memcpy(centres[i + l2], reinterpret_cast<const double*>(&c) + 4, 4 * sizeof(double));
            std::memcpy(amplitudes[i + l2], reinterpret_cast<const double*>(&amplitude) + 4,
                        4 * sizeof(double));
        }
    }
}
} // namespace avx512
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

namespace
{
std::atomic<int> impose{-1};
#if NOYAUX_AVX2
// Built outside the AVX-512 target: this runs at start-up on every processor.
Noyaux tableLargeDe()
{
    Noyaux t = avx2::table;
    t.voixChorus = avx512::voixChorus;
    return t;
}
const Noyaux tableLarge = tableLargeDe();
#endif
} // namespace

Jeu jeuDisponible()
{
#if NOYAUX_AVX2
    static const Jeu jeu = []
    {
        if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) return Jeu::base;
        const bool large = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                           __builtin_cpu_supports("avx512vl");
        return large ? Jeu::avx512 : Jeu::avx2fma;
    }();
    return jeu;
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
    const Jeu disponible = jeuDisponible();
    return i < 0 ? disponible : static_cast<Jeu>(std::min(i, static_cast<int>(disponible)));
}

const Noyaux& noyauxPour(Jeu jeu)
{
#if NOYAUX_AVX2
    switch (std::min(jeu, jeuDisponible()))
    {
    case Jeu::avx512:
        return tableLarge;
    case Jeu::avx2fma:
        return avx2::table;
    case Jeu::base:
        break;
    }
#endif
    (void)jeu;
    return base::table;
}

} // namespace modulation
