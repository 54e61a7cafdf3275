/*
 * Draws the render's progress line on a terminal. montrer limits the redraws and prints what
 * ligneProgression formats; affichee records that a line is showing, so effacer, which the
 * destructor also calls, writes nothing otherwise.
 */
#include "tools/Progression.h"

#include <algorithm>
#include <unistd.h>

std::string ligneProgression(juce::int64 fait, juce::int64 total, double echantillonnage, double secondes)
{
    // The negated comparisons also turn NaN away, ahead of the divisions below.
    if (total <= 0 || !(echantillonnage > 0.0) || !(secondes >= SECONDES_AVANT_PROGRESSION)) return {};
    fait = std::clamp<juce::int64>(fait, 0, total);
    // Rounded down, so 100 appears only once fait reaches total.
    const auto pourcent = static_cast<int>(100 * fait / total);
    // 480000 frames at 48000 Hz are 10 s of sound; done in 2 s, that shows 5.0x.
    const double rapportTempsReel = static_cast<double>(fait) / echantillonnage / secondes;
    char texte[64];
    std::snprintf(texte, sizeof texte, "ondeval-render: %3d%%, %.1fx real time", pourcent, rapportTempsReel);
    return texte;
}

Progression::Progression(juce::int64 total_, double echantillonnage_, std::FILE* flux_)
    : total(total_), echantillonnage(echantillonnage_), flux(flux_), terminal(isatty(fileno(flux_)) != 0)
{
}

Progression::~Progression()
{
    effacer();
}

void Progression::montrer(juce::int64 fait)
{
    if (!terminal) return;
    const double secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    // A few redraws a second are enough to read and cost nothing next to the render.
    if (secondes - dernierAffichage < 0.1) return;
    const auto ligne = ligneProgression(fait, total, echantillonnage, secondes);
    if (ligne.empty()) return;
    dernierAffichage = secondes;
    affichee = true;
    // Erasing to the end of the line covers a longer line drawn before.
    std::fprintf(flux, "\r%s\033[K", ligne.c_str());
    std::fflush(flux);
}

void Progression::effacer()
{
    if (!affichee) return;
    affichee = false;
    std::fputs("\r\033[K", flux);
    std::fflush(flux);
}
