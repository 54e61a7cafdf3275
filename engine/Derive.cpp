#include "engine/Moteur.h"

#include <algorithm>
#include <cmath>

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

// The drift starts the same way after every reset.
void Moteur::semerDerives()
{
    for (int k = 0; k < 4; ++k)
    {
        std::uint32_t s = graine ^ DECALAGES[k];
        if (s == 0) s = 1;
        for (int i = 0; i < 4; ++i) s = xorshift(s);
        Derive& d = derives[k];
        d.depart = tirage(s);
        if (2.0 * std::fabs(d.depart) < 0.3)
            d.arrivee = d.depart > 0.0 ? d.depart - 0.5 : d.depart + 0.5;
        else
            d.arrivee = -d.depart;
        s = xorshift(s);
        d.etat = s;
        d.avancee = (s >> 8) * (1.0 / 16777216.0);
        majPasDerive(k);
    }
}

// The steepest slope of a segment is then vitesseDerive samples per sample: at most `detune` cents.
// Worked out when the segment or the drift's speed changes, not every sample.
void Moteur::majPasDerive(int prise)
{
    Derive& d = derives[prise];
    d.pas = amplitudeDerive[prise] > 0.0 ? 2.0 * (vitesseDerive / amplitudeDerive[prise]) /
                                               (pi * std::max(std::fabs(d.arrivee - d.depart), 0.05))
                                         : 0.0;
}

// The take's segment has run out: the next one starts where it ended, towards a new random target.
void Moteur::nouveauSegment(int prise)
{
    Derive& d = derives[prise];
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
    majPasDerive(prise);
}

} // namespace modulation
