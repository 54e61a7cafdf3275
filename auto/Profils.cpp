#include "auto/Profils.h"

#include "auto/MotsCles.h"

namespace modulation::automod
{

// Label, outcome, mode, voix, depth, feedback, detune, delay, largeur, coupeHaut, coupeBas, target rate (Hz),
// wet target (dB), fixed Mix, largest Mix.
// clang-format off
const std::array<Preregle, 9> PREREGLES{{
    {"Voix lead",     "Doubler discret",                               doubler, 2, 0,  0,  8,  20, 80,  9000,  150, 0.0,  -10.0, 0,  60},
    {"Voix rap",      "Doubler serré",                                 doubler, 2, 0,  0,  6,  14, 70,  8000,  180, 0.0,  -12.0, 0,  60},
    {"Chœurs",        "Doubler épais",                                 doubler, 4, 0,  0,  15, 26, 100, 10000, 150, 0.0,  -4.0,  0,  60},
    {"Guitare",       "Chorus léger",                                  chorus,  2, 30, 0,  12, 8,  80,  20000, 120, 0.7,  -7.0,  0,  60},
    {"Nappe / pad",   "Chorus large",                                  chorus,  3, 45, 0,  12, 14, 100, 20000, 150, 0.35, -3.0,  0,  60},
    {"Lead / synthé", "Chorus",                                        chorus,  2, 35, 0,  12, 10, 90,  20000, 150, 0.6,  -6.0,  0,  60},
    {"Basse",         "Chorus, le grave reste net (Low Cut 250 Hz)",   chorus,  2, 30, 0,  12, 9,  60,  8000,  250, 0.5,  -8.0,  0,  40},
    {"Batterie",      "Flanger lent",                                  flanger, 2, 60, 40, 12, 10, 100, 20000, 80,  0.2,  0.0,   25, 60},
    {"Effets",        "Phaser",                                        phaser,  2, 70, 45, 12, 10, 100, 20000, 80,  0.25, 0.0,   50, 60},
}};
// clang-format on

int profilDuSon(const Empreinte& e)
{
    if (e.partGrave > 0.6) return basse;
    if (e.notesParSeconde >= 2.0 && (e.partGrave >= 0.3 || e.partAigu >= 0.4)) return batterie;
    if (e.notesParSeconde >= 2.5 && e.partMedium >= 0.6 && (e.chute >= 8.0 || e.partActive < 0.85))
        return e.notesParSeconde >= 4.5 ? voixRap : voixLead;
    if (e.notesParSeconde >= 1.5 && e.chute > 15.0) return batterie;
    if (e.chute >= 2.5 && e.attaquesParSeconde >= 1.0) return guitare;
    if (e.fluxParSeconde < 1.0 && e.attaquesParSeconde < 0.5 && e.partActive > 0.85) return nappe;
    return leadSynthe;
}

std::optional<int> profilDuNom(const juce::String& piste, const Empreinte& e)
{
    using kerbane::mixauto::Categorie;
    switch (kerbane::mixauto::categorie(piste))
    {
    case Categorie::guitare:
        return guitare;
    case Categorie::grosseCaisse:
    case Categorie::caisseClaire:
    case Categorie::kitBatterie:
    case Categorie::percussions:
        return batterie;
    case Categorie::sub:
    case Categorie::basse:
        if (e.partGrave >= 0.1) return basse;
        return std::nullopt;
    case Categorie::choeurs:
        return choeurs;
    case Categorie::voix:
        return e.notesParSeconde >= 4.5 || piste.trim().indexOfIgnoreCase("rap") >= 0 ? voixRap : voixLead;
    case Categorie::effets:
        return effets;
    case Categorie::nappe:
        return nappe;
    case Categorie::lead:
        return leadSynthe;
    case Categorie::bus: // a bus, group or master carries several instruments
    case Categorie::aucune:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace modulation::automod
