#include "engine/Prereglages.h"

#include <cmath>

namespace modulation
{
namespace
{
namespace P = parametre;

// The Mix of each instrument starting point on its own, where Auto would measure it on the track:
// about what Auto chooses when the effect comes out as loud as the sound, within its limits.
constexpr std::array<float, automod::REGLAGES_PROFILS.size()> MIX_INSTRUMENTS{20, 15, 35, 30, 40,
                                                                              30, 25, 25, 50};

constexpr Prereglage instrument(std::size_t profil)
{
    const automod::Preregle& p = automod::REGLAGES_PROFILS[profil];
    const bool doubler = p.mode == Mode::doubler;
    Valeurs v{};
    v[P::mode] = static_cast<float>(p.mode);
    v[P::sync] = 0;
    // Free-running: a preset knows no tempo, where Auto would lock to the song's.
    v[P::rate] = p.vitesse > 0 ? static_cast<float>(p.vitesse) : defaut(P::rate);
    v[P::note] = defaut(P::note);
    v[P::depth] = p.depth;
    v[P::feedback] = p.feedback;
    v[P::voix] = static_cast<float>(p.voix);
    v[P::detune] = p.detune;
    v[P::delaiChorus] = doubler ? defaut(P::delaiChorus) : p.delai;
    v[P::delaiDoubler] = doubler ? p.delai : defaut(P::delaiDoubler);
    v[P::largeur] = p.largeur;
    v[P::coupeHaut] = p.coupeHaut;
    v[P::coupeBas] = p.coupeBas;
    v[P::mix] = MIX_INSTRUMENTS[profil];
    v[P::sortie] = 0;
    return {p.libelle, v};
}
} // namespace

// clang-format off
const std::array<Prereglage, NOMBRE_PREREGLAGES> PREREGLAGES{{
    instrument(0), instrument(1), instrument(2), instrument(3), instrument(4), instrument(5),
    instrument(6), instrument(7), instrument(8),
    //                          mode sync rate  note depth fb   voix detune dChorus dDoubler largeur coupeHaut coupeBas mix sortie
    {"Ensemble",               {0,   0,   0.45f, 7,  55,   0,   4,   12,    18,     22,      100,    12000,    150,     45, 0}},
    {"Jet lent",               {1,   0,   0.1f,  7,  100,  80,  2,   12,    10,     22,      100,    20000,    80,      50, 0}},
    {"Flanger métallique",     {1,   0,   0.35f, 7,  60,   -85, 2,   12,    10,     22,      100,    20000,    80,      50, 0}},
    {"Phaser à la mesure",     {2,   1,   0.8f,  8,  80,   50,  2,   12,    10,     22,      100,    20000,    80,      50, 0}},
    {"Phaser rapide",          {2,   0,   4.5f,  7,  50,   30,  2,   12,    10,     22,      100,    20000,    80,      50, 0}},
    {"Doubler large",          {3,   0,   0.8f,  7,  0,    0,   4,   20,    10,     32,      100,    12000,    120,     40, 0}},
}};
// clang-format on

Valeurs valeursParDefaut()
{
    Valeurs v{};
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = defaut(static_cast<P::Indice>(i));
    return v;
}

double demiPas(P::Indice i)
{
    return PARAMETRES[i].pas > 0.0 ? PARAMETRES[i].pas / 2 : 0.5;
}

bool memesValeurs(const Valeurs& a, const Valeurs& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(std::abs(static_cast<double>(a[i]) - static_cast<double>(b[i])) <
              demiPas(static_cast<P::Indice>(i))))
            return false;
    return true;
}

int prereglageCorrespondant(const Valeurs& valeurs)
{
    for (std::size_t k = 0; k < PREREGLAGES.size(); ++k)
        if (memesValeurs(valeurs, PREREGLAGES[k].valeurs)) return static_cast<int>(k);
    return -1;
}

} // namespace modulation
