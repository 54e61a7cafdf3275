#include "editor/Modes.h"

#include "editor/Filet.h"
#include "editor/Gabarit.h"
#include "editor/Palette.h"
#include "editor/Polices.h"
#include "engine/Parametre.h"

#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
// Indexed by mode number, as is AIDES: both need one entry per mode, in the order of the
// parameter's values.
const char* const NOMS[] = {"CHORUS", "FLANGER", "PHASER", "DOUBLER"};
const char* const AIDES[] = {"épais, qui ondule", "le souffle d'un avion", "des creux qui tournent",
                             "une 2e prise, en stéréo"};
const char* const AIDE = "Le Mode. CHORUS : des copies du son qui ondulent — épais, large, doux (guitare, "
                         "nappe, synthé). FLANGER : un "
                         "peigne qui balaie, le « souffle d'avion » (batterie, guitare, effet). PHASER : des "
                         "creux qui tournent dans le "
                         "spectre (claviers, guitare). DOUBLER : comme une 2e prise enregistrée en plus — "
                         "plus épais et plus large, sans "
                         "ondulation (voix, guitare).";

const juce::PathStrokeType TRAIT(1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

// a runs from 0 to 255; the cast would wrap anything larger.
juce::Colour alpha(juce::Colour c, int a)
{
    return c.withAlpha(static_cast<juce::uint8>(a));
}

void point(juce::Graphics& g, juce::Point<float> centre)
{
    g.fillEllipse(juce::Rectangle<float>(5, 5).withCentre(centre));
}

void iconeChorus(juce::Graphics& g, float X, float Y, juce::Colour k1, juce::Colour k2)
{
    const float bases[] = {Y + 10, Y + 17, Y + 24};
    const float phases[] = {0.0f, 0.13f, 0.26f};
    for (int s = 0; s < 3; ++s)
    {
        juce::Path p;
        for (int i = 0; i <= 24; ++i)
        {
            const float t = static_cast<float>(i) / 24.0f;
            // 1.2 cycles over 36 pixels, each trace 0.13 cycle ahead of the one above. The middle
            // one starts at Y + 17 + 5 sin(2π · 0.13), about Y + 20.6.
            const juce::Point<float> q{X + 36 * t, bases[s] + 5 * std::sin(2 * pi * (1.2f * t + phases[s]))};
            if (i == 0)
                p.startNewSubPath(q);
            else
                p.lineTo(q);
        }
        g.setColour(s == 1 ? k1 : alpha(k2, 0xBF));
        g.strokePath(p, TRAIT);
    }
}

void iconeFlanger(juce::Graphics& g, float X, float Y, juce::Colour k1, juce::Colour k2)
{
    // Offsets of the bars' tops below Y, so a smaller number is a longer bar: 6 gives 25 pixels up
    // from Y + 31, 12 gives 19.
    const float hauts[] = {6, 9, 12, 6, 9, 12, 6};
    const int alphas[] = {0x59, 0x73, 0x8C, 0xA6, 0xBF, 0xD9, 0xF2};
    for (int k = 0; k < 7; ++k)
    {
        const float x = X + 2 + static_cast<float>(k) * 16.0f / 3.0f;
        juce::Path p;
        p.startNewSubPath(x, Y + 31);
        p.lineTo(x, Y + hauts[k]);
        g.setColour(alpha(k1, alphas[k]));
        g.strokePath(p,
                     juce::PathStrokeType(2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    juce::Path balayage;
    balayage.startNewSubPath(X + 1, Y + 26);
    // Ends on the top of the last bar, at (X + 34, Y + 6), where the dot is drawn.
    balayage.cubicTo(X + 14.4f, Y + 28, X + 21.6f, Y + 8, X + 34, Y + 6);
    g.setColour(k2);
    g.strokePath(balayage, TRAIT);
    point(g, {X + 34, Y + 6});
}

void iconePhaser(juce::Graphics& g, float X, float Y, juce::Colour k1, juce::Colour k2)
{
    const juce::Point<float> centre{X + 18, Y + 17};
    const float rayon = 14.28f;
    juce::Path cercle;
    // Angles are in radians, clockwise from twelve o'clock. Going from 0.4 to 5.4 leaves about
    // 1.28 rad open, and the dot below uses the same convention to sit on the arc's end.
    cercle.addCentredArc(centre.x, centre.y, rayon, rayon, 0.0f, 0.4f, 5.4f, true);
    g.setColour(k2);
    g.strokePath(cercle, TRAIT);
    point(g, centre.getPointOnCircumference(rayon, 5.4f));

    juce::Path creux;
    for (int i = 0; i <= 30; ++i)
    {
        const float t = static_cast<float>(i) / 30.0f;
        // The absolute cosine gives three dips, at t = 1/6, 1/2 and 5/6, down to Y + 22.4 from
        // peaks at Y + 10.9. Thirty steps put a sample exactly on each peak (i = 0, 10, 20, 30)
        // and dip (i = 5, 15, 25); another count could blunt them.
        const juce::Point<float> q{X + 36 * (0.22f + 0.56f * t),
                                   Y + 34 * (0.66f - 0.32f * std::abs(std::cos(3 * pi * t)))};
        if (i == 0)
            creux.startNewSubPath(q);
        else
            creux.lineTo(q);
    }
    g.setColour(k1);
    g.strokePath(creux, TRAIT);
}

// Draws in the current colour, which the caller sets first.
void micro(juce::Graphics& g, float x, float y)
{
    juce::Path capsule;
    capsule.addRoundedRectangle(x, y, 10, 15, 5);
    g.strokePath(capsule, TRAIT);
    juce::Path anse;
    // From three o'clock through the bottom to nine o'clock: a cradle open at the top, whose
    // lowest point, y + 18, meets the stem.
    anse.addCentredArc(x + 5, y + 10, 8, 8, 0.0f, pi / 2, 3 * pi / 2, true);
    g.strokePath(anse, TRAIT);
    g.drawLine(x + 5, y + 18.5f, x + 5, y + 25, 1.6f);
    g.drawLine(x, y + 26, x + 10, y + 26, 1.8f);
}

void iconeDoubler(juce::Graphics& g, float X, float Y, juce::Colour k1, juce::Colour k2)
{
    g.setColour(k1);
    micro(g, X + 7.96f, Y + 2);
    g.setColour(alpha(k2, 0xD9));
    // The second microphone overlaps the first, so the drawing order decides which is in front.
    micro(g, X + 18.76f, Y + 5);
}
} // namespace

ModulationEditor::Modes::Modes(juce::RangedAudioParameter& parametreMode)
    : Commande("modes", true),
      attache(parametreMode,
              [this](float valeur)
              {
                  mode = juce::jlimit(0, modulation::NOMBRE_MODES - 1, juce::roundToInt(valeur));
                  repaint();
              })
{
    setTooltip(juce::String::fromUTF8(AIDE));
    setTitle("Mode");
    attache.sendInitialUpdate();
}

juce::Rectangle<float> ModulationEditor::Modes::carte(int i) const
{
    // Four cards and three gaps fill the width: at 1048 pixels a card is (1048 - 30) / 4 = 254.5
    // wide and the second starts at 264.5.
    constexpr float ecart = gabarit::ECART_MODES;
    const float c = (static_cast<float>(getWidth()) - 3 * ecart) * 0.25f;
    return {static_cast<float>(i) * (c + ecart), 0.0f, c, static_cast<float>(getHeight())};
}

// Gives -1 in the gaps between cards and outside the component; callers must test for it.
int ModulationEditor::Modes::carteA(juce::Point<float> position) const
{
    if (position.y < 0 || position.y >= static_cast<float>(getHeight())) return -1;
    for (int i = 0; i < modulation::NOMBRE_MODES; ++i)
    {
        const auto c = carte(i);
        if (position.x >= c.getX() && position.x <= c.getRight()) return i;
    }
    return -1;
}

void ModulationEditor::Modes::mouseMove(const juce::MouseEvent& e)
{
    const int sous = carteA(e.position);
    if (sous == carteSurvolee) return;
    carteSurvolee = sous;
    repaint();
}

void ModulationEditor::Modes::mouseExit(const juce::MouseEvent& e)
{
    carteSurvolee = -1;
    Commande::mouseExit(e);
}

void ModulationEditor::Modes::mouseDown(const juce::MouseEvent& e)
{
    const int i = carteA(e.position);
    // One complete gesture, so the host sees a single edit. mode is left alone here: the callback
    // sets it.
    if (i >= 0) attache.setValueAsCompleteGesture(static_cast<float>(i));
}

bool ModulationEditor::Modes::keyPressed(const juce::KeyPress& touche)
{
    if (touche.getModifiers().isAnyModifierKeyDown()) return false;
    const int code = touche.getKeyCode();
    const int sens = code == juce::KeyPress::rightKey ? 1 : code == juce::KeyPress::leftKey ? -1 : 0;
    if (sens == 0) return false;
    montrerAnneau();
    const int suivant = juce::jlimit(0, modulation::NOMBRE_MODES - 1, mode + sens);
    if (suivant != mode) attache.setValueAsCompleteGesture(static_cast<float>(suivant));
    return true;
}

void ModulationEditor::Modes::paint(juce::Graphics& g)
{
    const Palette& p = *paletteActuelle;
    const float h = static_cast<float>(getHeight());
    const Filet filet(g, getPosition().toFloat());
    for (int i = 0; i < modulation::NOMBRE_MODES; ++i)
    {
        const auto zone = carte(i);
        const bool choisie = i == mode;
        const bool survolee = i == carteSurvolee;
        if (choisie)
            g.setGradientFill(juce::ColourGradient(p.modeActifHaut, zone.getTopLeft(), p.modeActifBas,
                                                   zone.getBottomRight(), false));
        else
            g.setGradientFill(juce::ColourGradient(p.degradeHaut, 0, 0, p.degradeBas, 0, h, false));
        g.fillRoundedRectangle(zone, gabarit::RAYON_MODE);
        if (!choisie)
        {
            g.setColour(survolee ? alpha(p.accent, 0xB2) : p.contour);
            g.drawRoundedRectangle(filet.bord(zone.withHeight(h)), gabarit::RAYON_MODE, filet.epaisseur());
        }

        const juce::Colour k1 = choisie ? p.modeActifTexte : p.accent;
        const juce::Colour k2 = choisie ? p.modeActifTexte : p.accentMenthe;
        const float X = zone.getX() + 14, Y = h / 2 - 17;
        switch (i)
        {
        case modulation::chorus:
            iconeChorus(g, X, Y, k1, k2);
            break;
        case modulation::flanger:
            iconeFlanger(g, X, Y, k1, k2);
            break;
        case modulation::phaser:
            iconePhaser(g, X, Y, k1, k2);
            break;
        default:
            iconeDoubler(g, X, Y, k1, k2);
            break;
        }

        const float largeur = zone.getWidth() - 68;
        g.setColour(choisie ? p.modeActifTexte : survolee ? p.texte : p.texteSecondaire);
        g.setFont(espacee(police(gabarit::TEXTE_MODE, true)));
        g.drawText(NOMS[i], juce::Rectangle<float>(zone.getX() + 62, 10, largeur, 20),
                   juce::Justification::centredLeft, true);
        g.setColour(choisie ? p.modeActifAide : p.texteDiscret);
        g.setFont(police(gabarit::TEXTE_AIDE, false));
        g.drawText(juce::String::fromUTF8(AIDES[i]),
                   juce::Rectangle<float>(zone.getX() + 62, 32, largeur, 16),
                   juce::Justification::centredLeft, true);

        // The focus ring, on the selected card whose colours the accent would not stand out from.
        if (choisie && anneau())
        {
            g.setColour(p.modeActifTexte);
            g.drawRoundedRectangle(zone.reduced(2.5f), gabarit::RAYON_MODE - 2.0f, 1.5f);
        }
    }
}
