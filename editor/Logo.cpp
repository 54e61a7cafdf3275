/*
 * Holds the logo as three SVG path strings, parses them once into shared Path objects and draws
 * them at a requested size. Both public functions go through lesTraces, so whichever runs first
 * pays for the parsing. traceLogo hands out the shared outlines in their own units, while
 * dessinerLogo transforms copies of them: first the two bar rows under a common gradient, then the
 * wordmark, placed from the bars' scale.
 */
#include "editor/Logo.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace modulation
{
namespace
{
// The bars sit in a 100 x 100 box; the wordmark is in font units, baseline at y = 0, capitals 750
// high. Its parts turn clockwise and its counters anticlockwise: they fill under the non-zero rule.
// Begin: output of assets/mot_logo.py.
const char* const texteBarresA =
    "M 4.5 22.096 A 3.5 3.5 0 0 1 11.5 22.096 L 11.5 86.5 A 3.5 3.5 0 0 1 4.5 86.5 Z "
    "M 15 13.517 A 3.5 3.5 0 0 1 22 13.517 L 22 86.5 A 3.5 3.5 0 0 1 15 86.5 Z "
    "M 25.5 20.744 A 3.5 3.5 0 0 1 32.5 20.744 L 32.5 86.5 A 3.5 3.5 0 0 1 25.5 86.5 Z "
    "M 36 39.544 A 3.5 3.5 0 0 1 43 39.544 L 43 86.5 A 3.5 3.5 0 0 1 36 86.5 Z "
    "M 46.5 58.904 A 3.5 3.5 0 0 1 53.5 58.904 L 53.5 86.5 A 3.5 3.5 0 0 1 46.5 86.5 Z "
    "M 57 67.483 A 3.5 3.5 0 0 1 64 67.483 L 64 86.5 A 3.5 3.5 0 0 1 57 86.5 Z "
    "M 67.5 60.256 A 3.5 3.5 0 0 1 74.5 60.256 L 74.5 86.5 A 3.5 3.5 0 0 1 67.5 86.5 Z "
    "M 78 41.456 A 3.5 3.5 0 0 1 85 41.456 L 85 86.5 A 3.5 3.5 0 0 1 78 86.5 Z "
    "M 88.5 22.096 A 3.5 3.5 0 0 1 95.5 22.096 L 95.5 86.5 A 3.5 3.5 0 0 1 88.5 86.5 Z";
// Both rows use the same nine columns, 7 wide and 10.5 apart, from x = 4.5 to 95.5, and the same
// rounded feet ending at y = 90. Only the tops differ, so the rows overlap exactly in x when drawn
// with one transform.
const char* const texteBarresB =
    "M 4.5 49.5 A 3.5 3.5 0 0 1 11.5 49.5 L 11.5 86.5 A 3.5 3.5 0 0 1 4.5 86.5 Z "
    "M 15 28.287 A 3.5 3.5 0 0 1 22 28.287 L 22 86.5 A 3.5 3.5 0 0 1 15 86.5 Z "
    "M 25.5 19.5 A 3.5 3.5 0 0 1 32.5 19.5 L 32.5 86.5 A 3.5 3.5 0 0 1 25.5 86.5 Z "
    "M 36 28.287 A 3.5 3.5 0 0 1 43 28.287 L 43 86.5 A 3.5 3.5 0 0 1 36 86.5 Z "
    "M 46.5 49.5 A 3.5 3.5 0 0 1 53.5 49.5 L 53.5 86.5 A 3.5 3.5 0 0 1 46.5 86.5 Z "
    "M 57 70.713 A 3.5 3.5 0 0 1 64 70.713 L 64 86.5 A 3.5 3.5 0 0 1 57 86.5 Z "
    "M 67.5 79.5 A 3.5 3.5 0 0 1 74.5 79.5 L 74.5 86.5 A 3.5 3.5 0 0 1 67.5 86.5 Z "
    "M 78 70.713 A 3.5 3.5 0 0 1 85 70.713 L 85 86.5 A 3.5 3.5 0 0 1 78 86.5 Z "
    "M 88.5 49.5 A 3.5 3.5 0 0 1 95.5 49.5 L 95.5 86.5 A 3.5 3.5 0 0 1 88.5 86.5 Z";
// Y grows downwards, so capitals reach up to y = -750. The first outline is round and overshoots
// by 16 at both ends, from -766 to 16. Its left edge is x = 73 (449 - 376), the offset
// dessinerLogo subtracts.
const char* const texteMotLogo =
    "M 825 -375 A 376 391 0 0 1 449 16 A 376 391 0 0 1 73 -375 A 376 391 0 0 1 449 -766 A 376 391 0 0 1 825 "
    "-375 Z "
    "M 699 -375 A 250 279 0 0 0 449 -654 A 250 279 0 0 0 199 -375 A 250 279 0 0 0 449 -96 A 250 279 0 0 0 "
    "699 -375 Z "
    "M 1054.2 -570 L 1136.2 -570 Q 1158.2 -570 1158.2 -548 L 1158.2 -22 Q 1158.2 0 1136.2 0 L 1054.2 0 Q "
    "1032.2 0 1032.2 -22 L 1032.2 -548 Q 1032.2 -570 1054.2 -570 Z "
    "M 1032.2 -300 A 270 286 0 0 1 1302.2 -586 A 270 286 0 0 1 1572.2 -300 L 1446.2 -300 A 144 174 0 0 0 "
    "1302.2 -474 A 144 174 0 0 0 1158.2 -300 L 1032.2 -300 Z "
    "M 1446.2 -300 L 1572.2 -300 L 1572.2 -22 Q 1572.2 0 1550.2 0 L 1468.2 0 Q 1446.2 0 1446.2 -22 L 1446.2 "
    "-300 Z "
    "M 2359.5 -285 A 290 301 0 0 1 2069.5 16 A 290 301 0 0 1 1779.5 -285 A 290 301 0 0 1 2069.5 -586 A 290 "
    "301 0 0 1 2359.5 -285 Z "
    "M 2233.5 -285 A 164 189 0 0 0 2069.5 -474 A 164 189 0 0 0 1905.5 -285 A 164 189 0 0 0 2069.5 -96 A 164 "
    "189 0 0 0 2233.5 -285 Z "
    "M 2255.5 -750 L 2337.5 -750 Q 2359.5 -750 2359.5 -728 L 2359.5 -22 Q 2359.5 0 2337.5 0 L 2255.5 0 Q "
    "2233.5 0 2233.5 -22 L 2233.5 -728 Q 2233.5 -750 2255.5 -750 Z "
    "M 3083.1 -98.7 A 290 301 0 0 1 2716.1 -20.9 A 290 301 0 0 1 2581.3 -383.6 A 290 301 0 0 1 2903.4 -581.8 "
    "A 290 301 0 0 1 3145.3 -285 L 3019.3 -285 A 164 189 0 0 0 2884.4 -471 A 164 189 0 0 0 2701.6 -351.1 A "
    "164 189 0 0 0 2771.5 -122.5 A 164 189 0 0 0 2979.2 -161.1 Q 2991.2 -179.3 3010.1 -168 L 3076.8 -128 Q "
    "3095.7 -116.7 3083.1 -98.7 Z "
    "M 2650.3 -356 L 3115.1 -356 Q 3137.1 -356 3141.3 -334.4 A 290 301 0 0 1 3145.1 -276 Q 3143.7 -254 "
    "3121.7 -254 L 2650.3 -254 Q 2628.3 -254 2628.3 -276 L 2628.3 -334 Q 2628.3 -356 2650.3 -356 Z "
    "M 3310 -570 L 3397.8 -570 Q 3419.8 -570 3428.9 -550 L 3573.9 -230.9 Q 3583 -210.8 3592.1 -230.9 L "
    "3737.1 -550 Q 3746.2 -570 3768.2 -570 L 3856 -570 Q 3878 -570 3868.9 -550 L 3628.1 -20 Q 3619 0 3597 0 "
    "L 3569 0 Q 3547 0 3537.9 -20 L 3297.1 -550 Q 3288 -570 3310 -570 Z "
    "M 4600.8 -285 A 290 301 0 0 1 4310.8 16 A 290 301 0 0 1 4020.8 -285 A 290 301 0 0 1 4310.8 -586 A 290 "
    "301 0 0 1 4600.8 -285 Z "
    "M 4474.8 -285 A 164 189 0 0 0 4310.8 -474 A 164 189 0 0 0 4146.8 -285 A 164 189 0 0 0 4310.8 -96 A 164 "
    "189 0 0 0 4474.8 -285 Z "
    "M 4496.8 -570 L 4578.8 -570 Q 4600.8 -570 4600.8 -548 L 4600.8 -22 Q 4600.8 0 4578.8 0 L 4496.8 0 Q "
    "4474.8 0 4474.8 -22 L 4474.8 -548 Q 4474.8 -570 4496.8 -570 Z "
    "M 4858 -750 L 4940 -750 Q 4962 -750 4962 -728 L 4962 -22 Q 4962 0 4940 0 L 4858 0 Q 4836 0 4836 -22 L "
    "4836 -728 Q 4836 -750 4858 -750 Z";
// End: output of assets/mot_logo.py.

struct Traces
{
    juce::Path barresA = juce::Drawable::parseSVGPath(texteBarresA);
    juce::Path barresB = juce::Drawable::parseSVGPath(texteBarresB);
    juce::Path motLogo = juce::Drawable::parseSVGPath(texteMotLogo);
};

// Parsed once, on first use.
const Traces& lesTraces()
{
    // A local static is initialised once even if several threads arrive together, and the
    // reference stays valid until static destruction.
    static const Traces t;
    return t;
}
} // namespace

// Returns a reference to the shared outline, not a copy: a caller that wants to scale it must copy
// it first.
const juce::Path& traceLogo(TraceLogo quoi)
{
    const auto& t = lesTraces();
    switch (quoi)
    {
    case TraceLogo::barresA:
        return t.barresA;
    case TraceLogo::barresB:
        return t.barresB;
    // Leaves the switch for the final return, so a value outside the enumeration also yields the
    // wordmark and no path ends without a result.
    case TraceLogo::motLogo:
        break;
    }
    return t.motLogo;
}

void dessinerLogo(juce::Graphics& g, juce::Point<float> p, float taille, juce::Colour texte, float opacite,
                  juce::Colour debut, juce::Colour fin)
{
    const auto& t = lesTraces();
    // Restores the caller's colour, gradient and opacity on return.
    juce::Graphics::ScopedSaveState etat(g);

    // Path point (4.5, 50), the row's left end at mid-height, lands on p.
    const float s = 1.5f * taille / 80.0f;
    // The bars stand 80 units high, from about 10 to 90, so s makes them 1.5 times the capitals'
    // height. With taille = 40, s is 0.75: x = 4.5 scales to 3.375, and the translation takes the
    // same 3.375 off again, landing on p.x.
    const auto versBarres = juce::AffineTransform::scale(s).translated(p.x - 4.5f * s, p.y - 50.0f * s);
    // Copies, because applyTransform changes a path in place and the originals serve every later
    // call.
    auto barresA = t.barresA;
    auto barresB = t.barresB;
    barresA.applyTransform(versBarres);
    barresB.applyTransform(versBarres);
    // Rectangle::getUnion ignores an empty operand, so one empty row leaves the other's bounds.
    const auto zone = barresA.getBounds().getUnion(barresB.getBounds());

    // One gradient over both rows' bounds gives the same colour at the same point in either row.
    // It must be set before the opacity, which applies to the current fill.
    g.setGradientFill(juce::ColourGradient(debut, zone.getBottomLeft(), fin, zone.getTopRight(), false));
    g.setOpacity(0.38f);
    g.fillPath(barresA);
    g.setOpacity(1.0f);
    // The solid row goes last, so it covers the faint one where they meet.
    g.fillPath(barresB);

    // The wordmark starts 0.35 cap heights after the bars' right end (91 box units from p.x);
    // its baseline half a cap height below p.y centres the capitals on p.y.
    const float k = taille / 750.0f;
    auto mot = t.motLogo;
    // Taking off 73 k puts the first letter's edge, not the font origin, at the gap's end. With
    // taille = 75, s is 1.40625 and k is 0.1: the bars end at p.x + 128.0, the gap adds 26.25, and
    // the lettering starts at p.x + 154.2.
    mot.applyTransform(juce::AffineTransform::scale(k).translated(
        p.x + 91.0f * s + 0.35f * taille - 73.0f * k, p.y + 0.5f * taille));
    // Replaces the gradient; opacite multiplies whatever alpha texte already has.
    g.setColour(texte.withMultipliedAlpha(opacite));
    g.fillPath(mot);
}

} // namespace modulation
