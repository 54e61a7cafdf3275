#include "engine/Analytique.h"

namespace modulation
{

namespace
{
// Squared all-pass coefficients of the eighth-order polyphase 90-degree network.
constexpr double A0 = 0.16175849836770106, A1 = 0.7330289323414905, A2 = 0.9453497003291133,
                 A3 = 0.9905991566845292;
constexpr double B0 = 0.47940086558884, B1 = 0.8762184935393101, B2 = 0.9765975895081993,
                 B3 = 0.9974992559355491;
// Each coefficient held for both sides at once.
constexpr Paire CHAINE_A[4] = {{A0, A0}, {A1, A1}, {A2, A2}, {A3, A3}};
constexpr Paire CHAINE_B[4] = {{B0, B0}, {B1, B1}, {B2, B2}, {B3, B3}};
constexpr double SEUIL = 1e-30;

// Four sections y[n] = c * (x[n] + y[n-2]) - x[n-2] in series.
inline Paire chaine(const Paire (&c)[4], Paire (&sorties)[4], Paire x, Paire x2)
{
    for (int k = 0; k < 4; ++k)
    {
        const Paire y2 = sorties[k];
        const Paire y = effacerInfimes(c[k] * (x + y2) - x2, SEUIL);
        sorties[k] = y;
        x2 = y2;
        x = y;
    }
    return x;
}
} // namespace

void Analytique::effacer()
{
    *this = Analytique{};
}

void Analytique::pas(Paire x, Paire& a, Paire& b)
{
    Banc& banc = bancs[parite];
    const Paire x2 = banc.entree;
    banc.entree = x;
    a = chaine(CHAINE_A, banc.sortiesA, x, x2);
    b = retardB;
    retardB = chaine(CHAINE_B, banc.sortiesB, x, x2);
    parite ^= 1;
}

} // namespace modulation
