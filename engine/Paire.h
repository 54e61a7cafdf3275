#pragma once

#include <cstring>

namespace modulation
{

// A left/right pair of doubles processed together; both sides share one SIMD register on every
// target (SSE2, NEON) without changing the arithmetic of either side.
using Paire = double __attribute__((vector_size(16)));
using MasquePaire = long long __attribute__((vector_size(16)));

inline Paire tous(double x)
{
    return Paire{x, x};
}

inline Paire chargerPaire(const double* p)
{
    Paire v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void rangerPaire(double* p, Paire v)
{
    std::memcpy(p, &v, sizeof v);
}

// |v| per lane, by clearing the sign bits (exact, as std::fabs).
inline Paire absolue(Paire v)
{
    const MasquePaire sansSigne = {0x7fffffffffffffffLL, 0x7fffffffffffffffLL};
    return reinterpret_cast<Paire>(reinterpret_cast<MasquePaire>(v) & sansSigne);
}

// Values smaller than `seuil` in magnitude become exact zeros, so recursive states never go subnormal.
// They are rare: the test feeds a predicted branch, beside the chain of operations that uses v, not in it.
inline Paire effacerInfimes(Paire v, double seuil)
{
    const MasquePaire petit = absolue(v) < tous(seuil);
    if (__builtin_expect((petit[0] | petit[1]) == 0, 1)) return v;
    return reinterpret_cast<Paire>(reinterpret_cast<MasquePaire>(v) & ~petit);
}

// Each lane rounded to float and widened back, as static_cast<float> and back give it.
inline Paire arrondiFloat(Paire v)
{
    using Flottants = float __attribute__((vector_size(8)));
    return __builtin_convertvector(__builtin_convertvector(v, Flottants), Paire);
}

inline double effacerInfime(double v, double seuil)
{
    return (v < seuil && v > -seuil) ? 0.0 : v;
}

} // namespace modulation
