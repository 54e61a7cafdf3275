#include "editor/VuePrises.h"

#include "editor/Gabarit.h"
#include "editor/Palette.h"
#include "editor/Polices.h"
#include "editor/TextesValeurs.h"
#include "engine/Tables.h"
#include "plugin/Releves.h"

#include <algorithm>
#include <cmath>

using namespace vues;

namespace
{
using VuePrises = ModulationEditor::VuePrises;

// The history of take `k` over the last COLONNES entries: only what was recorded in Doubler.
std::vector<std::vector<juce::Point<float>>> traces(const Releves& m, int k)
{
    std::vector<std::vector<juce::Point<float>>> liste;
    // Loaded once, so that all the columns are placed from the same position even if recording
    // goes on meanwhile.
    const int pos = m.posHisto.load(std::memory_order_relaxed);
    bool enCours = false;
    for (int c = 0; c < VuePrises::COLONNES; ++c)
    {
        // Column 0 is the oldest and the last column reads entry pos - 1. A negative entry lies
        // before the start of the recording and leaves its column empty.
        const int entree = pos + c - VuePrises::COLONNES;
        bool valide = false;
        if (entree >= 0)
        {
            // The mask wraps the entry into the ring, which works only if TAILLE_HISTO is a power
            // of two: with a size of 1024, entry 1030 would be in slot 6.
            const auto i = static_cast<size_t>(entree & (Releves::TAILLE_HISTO - 1));
            const float v = m.histoVoix[static_cast<size_t>(k)][i].load(std::memory_order_relaxed);
            if (m.histoMode[i].load(std::memory_order_relaxed) == modulation::doubler && v > 0.0f)
            {
                // The first valid entry after a gap starts a new run, so no line is drawn across
                // the gap. A run gets its first point at once and is therefore not empty, which
                // peindre relies on when it calls front().
                if (!enCours) liste.emplace_back();
                liste.back().push_back({static_cast<float>(c), v});
                valide = true;
            }
        }
        enCours = valide;
    }
    return liste;
}
} // namespace

double ModulationEditor::VuePrises::Modele::niveau(double v) const
{
    return juce::jlimit(0.0, 1.0, (v - bas) / (haut - bas));
}

ModulationEditor::VuePrises::Modele ModulationEditor::VuePrises::calculer(const modulation::Reglages& r,
                                                                          bool stereo, const Releves& releves)
{
    const Palette& p = *paletteActuelle;
    // Kept from 1 to 4, as n sets how far the loop goes into PARTS_DOUBLER and the history.
    const int n = juce::jlimit(1, 4, r.voix);
    Modele m;
    m.titre = "LES PRISES";
    // At width 0 the takes' positions are all multiplied to 0, so there are no sides to name.
    if (stereo && n >= 2 && r.largeur > 0)
        m.legende = {{p.accent, utf8("prise à gauche")}, {p.accentMenthe, utf8("prise à droite")}};
    else
        m.legende = {{p.texteFort, n < 2 ? juce::String("1 prise") : juce::String(n) + " prises"}};

    // Each take drifts around its centre by at most its wander, as the engine limits it.
    double bas = 1e300, haut = -1e300, deriveMax = 0.0;
    const float w = r.largeur / 100.0f;
    for (int k = 0; k < n; ++k)
    {
        const double centre = modulation::PARTS_DOUBLER[static_cast<size_t>(k)] * r.delaiDoubler;
        // The wander grows with the detune but is capped at a share of the take's centre, so the
        // shortest takes reach their cap first.
        const double derive = std::min(modulation::DERIVE_MS + modulation::DERIVE_PAR_CENT * r.detune,
                                       modulation::DERIVE_PART_MAX * centre);
        bas = std::min(bas, centre - derive);
        haut = std::max(haut, centre + derive);
        deriveMax = std::max(deriveMax, derive);
        const juce::Colour couleur =
            stereo && n >= 2 ? couleurPosition(p, modulation::positionVoix(n, k) * w) : p.texteFort;
        m.prises.push_back({centre, couleur, traces(releves, k)});
    }
    // deriveMax is the widest wander among the takes, so the figure holds for all of them.
    m.entete = utf8("± ") + decimal(deriveMax, 1) + utf8(" ms et ± ") +
               decimal(r.detune, r.detune < 10 ? 1 : 0) + " cents, au hasard";
    // Two milliseconds of margin, then outward to multiples of 5: takes reaching from 18 to 43 ms
    // give floor(3.2) * 5 = 15 and ceil(9) * 5 = 45. That span of 30 is not above 30, so the grid
    // step stays at 5.
    m.bas = std::max(0.0, std::floor((bas - 2) / 5) * 5);
    m.haut = std::ceil((haut + 2) / 5) * 5;
    m.pas = m.haut - m.bas > 30 ? 10 : 5;
    // The hint shows only while no take has a single recorded point in the columns displayed.
    m.message =
        std::all_of(m.prises.begin(), m.prises.end(), [](const Prise& k) { return k.traces.empty(); });
    return m;
}

void ModulationEditor::VuePrises::peindre(juce::Graphics& g, const Filet& filet, const Modele& m,
                                          juce::Rectangle<float> Z)
{
    const Palette& p = *paletteActuelle;
    titre(g, m.titre, Z);
    pastilles(g, {Z.getX() + 100, Z.getY() - 27, 300, 14}, m.legende);

    g.setColour(p.valeur);
    g.setFont(chasse(gabarit::TEXTE_LECTURE, true));
    g.drawText(m.entete, juce::Rectangle<float>(Z.getRight() - 330, Z.getY() - 27, 330, 14),
               juce::Justification::centredRight, false);

    const auto yDe = [&](double v)
    { return Z.getBottom() - Z.getHeight() * static_cast<float>(m.niveau(v)); };
    g.setFont(police(gabarit::TEXTE_ECHELLE, false));
    for (double v = m.bas; v <= m.haut + 1e-9; v += m.pas)
    {
        const float y = std::round(yDe(v));
        ligneH(g, filet, p.grille, Z, y);
        g.setColour(p.titre);
        g.drawText(millisecondes(v), juce::Rectangle<float>(Z.getX() - 52, y - 7, 46, 13),
                   juce::Justification::centredRight, false);
    }

    // Time axis: 100 pixels a second, the present at the right edge.
    ligneV(g, filet, p.grilleForte, Z.getRight(), Z.getY(), Z.getBottom());
    g.setColour(p.texteDiscret2);
    g.drawText("maintenant", juce::Rectangle<float>(Z.getRight() - 80, Z.getBottom() + 5, 80, 12),
               juce::Justification::centredRight, false);
    for (int s = 2; s <= 6; s += 2)
    {
        const float x = Z.getRight() - 100.0f * static_cast<float>(s);
        ligneV(g, filet, p.grille, x, Z.getY(), Z.getBottom());
        g.setColour(p.texteDiscret2);
        g.drawText(utf8("−") + juce::String(s) + " s",
                   juce::Rectangle<float>(x - 40, Z.getBottom() + 5, 80, 12), juce::Justification::centred,
                   false);
    }

    for (const auto& prise : m.prises)
    {
        const float yc = yDe(prise.centre);
        const float tirets[] = {4.0f, 4.0f};
        g.setColour(alpha(prise.couleur, 0x40));
        g.drawDashedLine({Z.getX(), yc, Z.getRight(), yc}, tirets, 2, 1.0f);

        juce::Path chemin;
        for (const auto& trace : prise.traces)
        {
            chemin.startNewSubPath(Z.getX() + trace.front().x, yDe(trace.front().y));
            for (size_t i = 1; i < trace.size(); ++i) chemin.lineTo(Z.getX() + trace[i].x, yDe(trace[i].y));
        }
        if (!chemin.isEmpty()) traitCourbe(g, chemin, prise.couleur);
    }

    if (m.message)
    {
        const juce::String texte = utf8("Joue un son : chaque prise dérive ici, lentement et au hasard.");
        const auto font = police(gabarit::TEXTE_CONSIGNE, false);
        const float largeur = std::min(Z.getWidth(), largeurTexte(font, texte) + 30);
        const auto boite = juce::Rectangle<float>(largeur, 28).withCentre(Z.getCentre());
        g.setColour(p.ecranHaut);
        g.fillRoundedRectangle(boite, 14.0f);
        g.setColour(p.contour);
        g.drawRoundedRectangle(boite.reduced(0.5f), 14.0f, 1.0f);
        g.setColour(p.texteSecondaire);
        g.setFont(font);
        g.drawFittedText(texte, boite.toNearestInt(), juce::Justification::centred, 1, 0.8f);
    }
}
