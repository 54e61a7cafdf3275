#include "auto/Resume.h"

#include "auto/Profils.h"
#include "engine/Tables.h"

#include <algorithm>
#include <cmath>

namespace modulation::automod
{

namespace
{
juce::String utf8(const char* texte)
{
    // Accented letters, the dash and ± must pass through here, because juce::String's plain char
    // constructor expects ASCII.
    return juce::String::fromUTF8(texte);
}

// Integers in the summary round to the nearest, halves to even.
juce::String entier(double v)
{
    return juce::String(juce::roundToInt(v));
}

juce::String hertz(double f)
{
    // Slow rates keep a second decimal: 0.25 gives "0,25 Hz" and 2.0 gives "2,0 Hz".
    return juce::String(f, f < 1.0 ? 2 : 1).replaceCharacter('.', ',') + " Hz";
}
} // namespace

juce::String texteVitesse(const Reglages& r, double tempsParMesure)
{
    if (r.sync)
    {
        // One rounded note serves both the name and the frequency, so the two agree.
        const int note = static_cast<int>(arrondir(parametre::note, static_cast<float>(r.note)));
        return juce::String("Rate ") + NOMS_NOTES[static_cast<size_t>(note)] + " (" +
               hertz(vitesseTempo(r.tempo, note, tempsParMesure)) + ")";
    }
    const auto& d = PARAMETRES[parametre::rate];
    // std::clamp would let a NaN through, so any non-finite rate, infinities included, shows the
    // default instead.
    const double vitesse =
        std::isfinite(r.rate) ? std::clamp(static_cast<double>(r.rate), d.minimum, d.maximum) : d.defaut;
    return "Rate " + hertz(vitesse);
}

juce::String resume(int profil, bool auSon, const Reglages& r, double tempo, double tempsParMesure)
{
    const auto& p = REGLAGES_PROFILS[static_cast<size_t>(std::clamp(profil, 0, 8))];
    auto s = utf8(p.libelle) + (auSon ? " (au son)" : " (nom de la piste)");
    if (r.mode != Mode::doubler)
        s += tempo > 0.0 ? utf8(" à ") + entier(tempo) + " BPM" : juce::String(" (tempo inconnu)");
    s += " : " + utf8(p.issue) + utf8(" — ");

    switch (r.mode)
    {
    case Mode::chorus:
        s += entier(r.voix) + " voix, " + texteVitesse(r, tempsParMesure) + ", Depth " + entier(r.depth) +
             " %";
        break;
    case Mode::flanger:
    case Mode::phaser:
        s += texteVitesse(r, tempsParMesure) + ", Depth " + entier(r.depth) + " %, Feedback " +
             entier(r.feedback) + " %";
        break;
    case Mode::doubler:
    default:
        // The first two takes sit at their shares of the doubler delay, whatever the number of takes.
        s += entier(r.voix) + " prises (" + entier(r.delaiDoubler * PARTS_DOUBLER[0]) + " et " +
             entier(r.delaiDoubler * PARTS_DOUBLER[1]) + utf8(" ms), ± ") + entier(r.detune) +
             " cents, Width " + entier(r.largeur) + " %";
        break;
    }
    return s + ", Mix " + entier(r.mix) + " %";
}

} // namespace modulation::automod
