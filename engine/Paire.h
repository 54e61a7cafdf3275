#pragma once

namespace modulation
{

// A left/right pair of doubles processed together; both sides share one SIMD register on every
// target (SSE2, NEON) without changing the arithmetic of either side.
using Paire = double __attribute__((vector_size(16)));
using MasquePaire = long long __attribute__((vector_size(16)));

// Values smaller than `seuil` in magnitude become exact zeros, so recursive states never go subnormal.
// They are rare: the test feeds a predicted branch, beside the chain of operations that uses v, not in it.
inline Paire effacerInfimes(Paire v, double seuil)
{
    const MasquePaire bits = reinterpret_cast<MasquePaire>(v);
    const MasquePaire sansSigne = {0x7fffffffffffffffLL, 0x7fffffffffffffffLL};
    const Paire s = {seuil, seuil};
    const MasquePaire petit = reinterpret_cast<Paire>(bits & sansSigne) < s;
    if (__builtin_expect((petit[0] | petit[1]) == 0, 1)) return v;
    return reinterpret_cast<Paire>(bits & ~petit);
}

inline double effacerInfime(double v, double seuil)
{
    return (v < seuil && v > -seuil) ? 0.0 : v;
}

} // namespace modulation
