/*
 * Builds and paints the goniometer and its column of readouts. `calculer` turns the published
 * rings and measurements into a `Modele`, and `peindre` draws from that model alone, so the two
 * share no state except the palette. The caller carries the scale: each model's `echelle` must
 * come back as `echellePrecedente` at the next paint, or the smoothing has nothing to start from.
 * The order of the readouts is a contract, since `peindre` picks them by index.
 */
#include "editor/VueStereo.h"

#include "editor/EcranCommun.h"
#include "editor/Gabarit.h"
#include "editor/Palette.h"
#include "editor/Polices.h"
#include "editor/TextesValeurs.h"
#include "plugin/Releves.h"

#include <algorithm>
#include <cmath>

using namespace vues;

namespace
{
constexpr float R2 = 0.70710677f;
constexpr float SILENCE_DB = -90.0f;

// The latest pairs from the output rings, newest first.
std::vector<juce::Point<float>> points(const Releves& m)
{
    // The position is read once, so the count and the indices below agree even if the writer moves
    // on meanwhile. At zero or below, the list comes back empty.
    const int pos = m.posStereo.load(std::memory_order_relaxed);
    const int nombre = std::min(pos, ModulationEditor::VueStereo::POINTS);
    std::vector<juce::Point<float>> liste;
    liste.reserve(static_cast<size_t>(std::max(nombre, 0)));
    for (int i = 0; i < nombre; ++i)
    {
        // Wrapping by mask needs `TAILLE_STEREO` to be a power of two.
        const auto k = static_cast<size_t>((pos - 1 - i) & (Releves::TAILLE_STEREO - 1));
        const float l = m.stereoGauche[k].load(std::memory_order_relaxed);
        const float r = m.stereoDroite[k].load(std::memory_order_relaxed);
        // Turns the pair by 45 degrees: a left-only sample of 1 gives (-0.707, 0.707), up and to
        // the left on screen, towards the "G" label.
        liste.push_back({R2 * (r - l), R2 * (l + r)});
    }
    return liste;
}

// The result is never below the current peak. With 1.0 before and a peak of 0.5 now, it gives
// 0.96. Both floors lie under the 1e-5 that `peindre` tests, so after sound stops the scale sinks
// until the dots are no longer drawn, about 140 paints from 1.0.
float echelle(const std::vector<juce::Point<float>>& points, float precedente)
{
    float crete = 0.0f;
    for (const auto& q : points) crete = std::max({crete, std::abs(q.x), std::abs(q.y)});
    const float b = !points.empty() ? std::max(crete, 1e-6f) : 7.071068e-7f;
    return b > precedente ? b : precedente + 0.08f * (b - precedente);
}

// Appends correlation, mono loss, then width, the order `peindre` expects. In silence each value
// becomes a grey dash. Thresholds are strict: a loss of exactly -1.5 is already amber, and exactly
// -3.5 red.
void lectures(ModulationEditor::VueStereo::Modele& s, const Releves& m)
{
    const Palette& p = *paletteActuelle;
    const bool silence = m.niveauSortie.load() < SILENCE_DB;
    const juce::String tiret = utf8("—");
    const float correlation = m.correlation.load();
    s.lectures.push_back({utf8("CORRÉLATION"), silence ? tiret : signe(correlation, 2),
                          silence              ? p.texteSecondaire
                          : correlation < 0    ? p.rougeFonce
                          : correlation < 0.3f ? p.ambreFonce
                                               : p.vertFonce});
    s.marqueur = !silence;
    s.correlation = correlation;
    const float perte = m.perteMono.load();
    s.lectures.push_back({"SOMME MONO", silence ? tiret : signe(perte, 1) + " dB",
                          silence         ? p.texteSecondaire
                          : perte > -1.5f ? p.vertFonce
                          : perte > -3.5f ? p.ambreFonce
                                          : p.rougeFonce});
    s.lectures.push_back(
        {"LARGEUR", silence ? tiret : juce::String(juce::roundToInt(100.0f * m.largeurMesuree.load())) + " %",
         silence ? p.texteSecondaire : p.valeur});
}
} // namespace

ModulationEditor::VueStereo::Modele ModulationEditor::VueStereo::calculer(const Releves& releves, bool stereo,
                                                                          float echellePrecedente)
{
    Modele s;
    s.titre = utf8("STÉRÉO");
    s.points = points(releves);
    s.echelle = echelle(s.points, echellePrecedente);
    s.mono = !stereo;
    if (s.mono)
    {
        // The only readout of a mono model; `peindre` must return before reading indices 1 and 2.
        s.lectures.push_back({"PISTE", "mono", paletteActuelle->texteSecondaire});
        s.note = "une seule sortie : tout reste au centre";
    }
    else
        lectures(s, releves);
    return s;
}

void ModulationEditor::VueStereo::peindre(juce::Graphics& g, const Modele& m, juce::Rectangle<float> Z)
{
    const Palette& p = *paletteActuelle;
    titre(g, m.titre, Z);

    // Goniometer: mono stands vertical, out of phase lies flat.
    const float L = std::min(Z.getWidth() - 110, Z.getHeight() - 8);
    // The 110 pixels held back leave the readouts at least 96 after the 14-pixel gap. A 300 by 150
    // zone gives L = 142, h = 71 and a column of 144.
    const float h = L / 2, cx = Z.getX() + h, cy = Z.getY() + h;
    juce::Path losange;
    losange.startNewSubPath(cx, Z.getY());
    losange.lineTo(cx + h, cy);
    losange.lineTo(cx, cy + h);
    losange.lineTo(cx - h, cy);
    losange.closeSubPath();
    g.setColour(p.grilleForte);
    g.strokePath(losange, juce::PathStrokeType(1.0f));
    g.setColour(p.grille);
    g.drawLine(cx, cy - h, cx, cy + h, 1.0f);
    g.drawLine(cx - h, cy, cx + h, cy, 1.0f);
    // These two diagonals are where left-only and right-only signals fall.
    g.drawLine(cx - h / 2, cy - h / 2, cx + h / 2, cy + h / 2, 1.0f);
    g.drawLine(cx - h / 2, cy + h / 2, cx + h / 2, cy - h / 2, 1.0f);
    g.setColour(p.texteDiscret3);
    g.setFont(espacee(police(gabarit::TEXTE_ETIQUETTE_STEREO, true)));
    g.drawText("MONO", juce::Rectangle<float>(cx - 30, Z.getY() - 11, 60, 10), juce::Justification::centred,
               false);
    g.drawText("G", juce::Rectangle<float>(cx - h / 2 - 16, cy - h / 2 - 14, 12, 10),
               juce::Justification::centred, false);
    g.drawText("D", juce::Rectangle<float>(cx + h / 2 + 4, cy - h / 2 - 14, 12, 10),
               juce::Justification::centred, false);

    if (m.echelle > 1e-5f)
    {
        // The largest coordinate lands at most 92 % of the way from the centre to the edge.
        const float k = 0.92f * h / m.echelle;
        juce::RectangleList<float> liste;
        for (const auto& q : m.points)
        {
            const float x = cx + q.x * k, y = cy - q.y * k;
            // Bounds are the square around the diamond, plus 2 pixels; a NaN coordinate fails the
            // comparisons and is dropped.
            if (x >= Z.getX() - 2 && x < Z.getX() + L + 2 && y >= Z.getY() - 2 && y < Z.getY() + L + 2)
                liste.addWithoutMerging({x - 0.8f, y - 0.8f, 1.6f, 1.6f});
        }
        g.setColour(alpha(p.accent2, 0x8C));
        g.fillRectList(liste);
    }

    // Readouts, in a column right of the goniometer.
    const float x0 = Z.getX() + L + 14, wc = Z.getRight() - x0;
    float y = Z.getY() + 4;
    // Each call moves `y` down 40 pixels, so the calls' order sets the layout, and what follows is
    // placed from the new `y`.
    const auto lecture = [&](const Lecture& l)
    {
        g.setColour(p.texteDiscret);
        g.setFont(espacee(police(gabarit::TEXTE_ETIQUETTE_STEREO, true)));
        g.drawText(l.etiquette, juce::Rectangle<float>(x0, y, wc, 11), juce::Justification::centredLeft,
                   false);
        g.setColour(l.couleur);
        g.setFont(chasse(gabarit::TEXTE_MESURE_STEREO, true));
        g.drawText(l.valeur, juce::Rectangle<float>(x0, y + 12, wc, 18), juce::Justification::centredLeft,
                   false);
        y += 40;
    };

    if (m.mono)
    {
        lecture(m.lectures[0]);
        g.setColour(p.texteDiscret);
        g.setFont(police(gabarit::TEXTE_NOTE_STEREO, false));
        g.drawFittedText(m.note, juce::Rectangle<float>(x0, y, wc, 30).toNearestInt(),
                         juce::Justification::topLeft, 2, 0.9f);
        return;
    }

    // The correlation, then its track from −1 to +1 with the marker.
    lecture(m.lectures[0]);
    // Stops 4 pixels short of the column, where the "+1" label also ends.
    const float piste = std::max(0.0f, wc - 4);
    g.setColour(p.piste);
    g.fillRoundedRectangle(x0, y - 8, piste, 6, 3);
    g.setColour(alpha(p.rouge, 0x59));
    g.fillRoundedRectangle(x0, y - 8, std::max(0.0f, piste / 2), 6, 3);
    g.setColour(alpha(p.texteDiscret, 0x99));
    g.fillRect(std::round(x0 + piste / 2), y - 10, 1.0f, 10.0f);
    if (m.marqueur)
    {
        g.setColour(p.encre);
        // On a 100-pixel track, a correlation of 0.5 puts the marker at 75; the clamp keeps it on
        // the track.
        const float xm = x0 + piste / 2 * (juce::jlimit(-1.0f, 1.0f, m.correlation) + 1);
        g.fillRoundedRectangle(juce::Rectangle<float>(3, 12).withCentre({xm, y - 5}), 1.5f);
    }
    g.setColour(p.texteDiscret2);
    g.setFont(police(gabarit::TEXTE_ECHELLE_STEREO, false));
    g.drawText(utf8("−1"), juce::Rectangle<float>(x0, y + 1, 20, 10), juce::Justification::centredLeft,
               false);
    g.drawText("+1", juce::Rectangle<float>(x0 + wc - 24, y + 1, 20, 10), juce::Justification::centredRight,
               false);
    // Makes room for the scale labels before the next readout.
    y += 14;

    lecture(m.lectures[1]);
    lecture(m.lectures[2]);
}
