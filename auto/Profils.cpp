/*
 * Chooses an instrument profile, either from measurements of the sound or from the track name.
 * Both functions return the first rule that fits, so the order of the thresholds in profilDuSon is
 * part of the result. The name can still yield to the sound: profilDuNom consults the measurements
 * for basses and voices.
 */
#include "auto/Profils.h"

#include "auto/MotsCles.h"

namespace modulation::automod
{

int profilDuSon(const Empreinte& e)
{
    if (e.partGrave > 0.6) return basse;
    if (e.notesParSeconde >= 2.0 && (e.partGrave >= 0.3 || e.partAigu >= 0.4)) return batterie;
    // With 3 notes per second, partMedium 0.7 and chute 10, this gives voixLead; at 5 notes per
    // second, voixRap.
    if (e.notesParSeconde >= 2.5 && e.partMedium >= 0.6 && (e.chute >= 8.0 || e.partActive < 0.85))
        return e.notesParSeconde >= 4.5 ? voixRap : voixLead;
    if (e.notesParSeconde >= 1.5 && e.chute > 15.0) return batterie;
    if (e.chute >= 2.5 && e.attaquesParSeconde >= 1.0) return guitare;
    if (e.fluxParSeconde < 1.0 && e.attaquesParSeconde < 0.5 && e.partActive > 0.85) return nappe;
    // An all-zero Empreinte also ends here, as its partActive fails the nappe test.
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
        // A bass name needs some low energy behind it: at partGrave 0.05 the name decides nothing.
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
