#include "engine/Derive.h"

#include "engine/Tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace modulation
{

namespace
{
constexpr double pi = 3.141592653589793;
constexpr std::uint32_t DECALAGES[4] = {0x9E3779B9u, 0x3C6EF372u, 0xDAA66D2Bu, 0x78DDE6E4u};

inline std::uint32_t xorshift(std::uint32_t s)
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

// Uniform in [-1, 1) from the top 24 bits.
inline double tirage(std::uint32_t s)
{
    return (s >> 8) * (1.0 / 8388608.0) - 1.0;
}
} // namespace

void Derive::semer()
{
    for (int k = 0; k < 4; ++k)
    {
        std::uint32_t s = graine ^ DECALAGES[k];
        if (s == 0) s = 1;
        for (int i = 0; i < 4; ++i) s = xorshift(s);
        Segment& d = segments[k];
        d.depart = tirage(s);
        if (2.0 * std::fabs(d.depart) < 0.3)
            d.arrivee = d.depart > 0.0 ? d.depart - 0.5 : d.depart + 0.5;
        else
            d.arrivee = -d.depart;
        s = xorshift(s);
        d.etat = s;
        d.avancee = (s >> 8) * (1.0 / 16777216.0);
        majPas(k);
    }
}

// The steepest slope of a segment is then `vitesse` samples per sample: at most `detune` cents.
// Worked out when the segment or the drift's speed changes, not every sample.
void Derive::majPas(int prise)
{
    Segment& d = segments[prise];
    d.pas = amplitudes[prise] > 0.0
                ? 2.0 * (vitesse / amplitudes[prise]) / (pi * std::max(std::fabs(d.arrivee - d.depart), 0.05))
                : 0.0;
}

void Derive::regler(double desaccord, double delaiDoubler, double echantillonnage)
{
    vitesse = desaccord / 1731.234;
    const double amplitude = echantillonnage * (DERIVE_MS + DERIVE_PAR_CENT * desaccord) / 1000.0;
    const double m = DERIVE_PART_MAX * delaiDoubler;
    for (int i = 0; i < 4; ++i)
    {
        amplitudes[i] = std::min(amplitude, PARTS_DOUBLER[static_cast<std::size_t>(i)] * m);
        majPas(i);
    }
}

// The take's segment has run out: the next one starts where it ended, towards a new random target.
void Derive::nouveauSegment(int prise)
{
    Segment& d = segments[prise];
    d.avancee = std::min(0.999, d.avancee - 1.0);
    d.depart = d.arrivee;
    std::uint32_t s = d.etat;
    bool trouve = false;
    for (int i = 0; i < 8 && !trouve; ++i)
    {
        s = xorshift(s);
        const double r = tirage(s);
        if (std::fabs(r - d.depart) >= 0.3)
        {
            d.arrivee = r;
            trouve = true;
        }
    }
    if (!trouve) d.arrivee = d.depart > 0.0 ? d.depart - 0.6 : d.depart + 0.6;
    d.etat = s;
    majPas(prise);
}

namespace
{
// Writes only a value whose bits differ. Most stretches then store nothing, and the kernel loads its
// vectors from memory rather than waiting on scalar stores it cannot take them from.
template <typename T>
inline void poser(T& champ, T valeur)
{
    if (std::memcmp(&champ, &valeur, sizeof valeur) != 0) champ = valeur;
}
} // namespace

// Each take glides from `depart` to `arrivee`. The kernel follows the four takes side by side and
// hands back each time a segment runs out.
void Derive::delais(const Noyaux& noyaux, double delaiDoubler, const double* gainVoix, double plafond,
                    int taille, double (*delais)[4], double* derniers)
{
    Prises& p = prises;
    bool derive[4];
    for (int i = 0; i < 4; ++i)
    {
        const Segment& v = segments[i];
        derive[i] = vitesse > 0.0 && amplitudes[i] > 1e-9;
        poser(p.avancees[i], v.avancee);
        poser(p.pas[i], derive[i] ? v.pas : 0.0);
        poser(p.departs[i], v.depart);
        poser(p.ecarts[i], v.arrivee - v.depart);
        poser(p.parts[i], delaiDoubler * PARTS_DOUBLER[static_cast<std::size_t>(i)]);
        poser(p.amplitudes[i], amplitudes[i]);
        poser(p.sonnent[i], std::int64_t{gainVoix[i] > 0.0 ? -1 : 0});
    }
    for (int k = 0; k < taille;)
    {
        k += noyaux.delaisPrises(p, DELAI_MIN, plafond, taille - k, delais + k);
        for (int i = 0; i < 4; ++i)
        {
            if (!derive[i] || p.avancees[i] < 1.0) continue;
            Segment& v = segments[i];
            v.avancee = p.avancees[i];
            nouveauSegment(i);
            p.avancees[i] = v.avancee;
            p.pas[i] = v.pas;
            p.departs[i] = v.depart;
            p.ecarts[i] = v.arrivee - v.depart;
        }
    }
    for (int i = 0; i < 4; ++i)
    {
        segments[i].avancee = p.avancees[i];
        if (p.sonnent[i] != 0) derniers[i] = delais[taille - 1][i];
    }
}

} // namespace modulation
