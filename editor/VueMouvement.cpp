#include "editor/VueMouvement.h"

#include "editor/Gabarit.h"
#include "editor/Palette.h"
#include "editor/Polices.h"
#include "editor/TextesValeurs.h"
#include "engine/Tables.h"

#include <algorithm>
#include <cmath>

using namespace vues;

namespace
{
using Modele = ModulationEditor::VueMouvement::Modele;

constexpr double pi = juce::MathConstants<double>::pi;
constexpr int POINTS_COURBE = 300;     // segments over two cycles
constexpr int ECHANTILLONS_PLAGE = 64; // evaluations of a cycle for the chorus range and header

// Logarithmic for the resonant modes, around the voices for the Chorus.
void plage(Modele& m, int mode)
{
    m.logarithmique = mode != modulation::chorus;
    if (mode == modulation::flanger)
    {
        m.bas = 0.3;
        m.haut = 12.0;
    }
    else if (mode == modulation::phaser)
    {
        m.bas = 50.0;
        m.haut = 8000.0;
    }
    else
    {
        double mini = 1e300, maxi = -1e300;
        for (const auto& c : m.courbes)
            for (int i = 0; i < ECHANTILLONS_PLAGE; ++i)
            {
                // One cycle is enough, since the chorus curves repeat with period 1; i stops
                // before 64, which would be the same point as 0.
                const double v = c.f(i / static_cast<double>(ECHANTILLONS_PLAGE));
                mini = std::min(mini, v);
                maxi = std::max(maxi, v);
            }
        // The margin is 15 % of the span and at least 1. Voices moving from 10 to 20 ms give s =
        // 1.5, hence a range from floor(8.5) = 8 to ceil(21.5) = 22. The minimum keeps haut above
        // bas when the curves are flat, as niveau divides by their difference.
        const double s = std::max(1.0, 0.15 * (maxi - mini));
        m.bas = std::max(0.0, std::floor(mini - s));
        m.haut = std::ceil(maxi + s);
    }
}

// Flanger and phaser get a legend only in stereo, where they have two curves. The chorus names its
// sides only with several voices, a stereo output and a width above 0; otherwise it gives the
// number of voices.
Legende legende(const modulation::Reglages& r, int mode, bool stereo)
{
    const Palette& p = *paletteActuelle;
    if (mode != modulation::chorus)
    {
        if (stereo) return {{p.accent, "gauche"}, {p.accentMenthe, "droite"}};
        return {};
    }
    if (r.voix <= 1) return {{p.texteFort, "1 voix"}};
    if (stereo && r.largeur > 0)
        return {{p.accent, utf8("voix à gauche")}, {p.accentMenthe, utf8("voix à droite")}};
    // The same limits as in courbes, so the number shown is the number of curves drawn.
    return {{p.texteFort, juce::String(juce::jlimit(1, 4, r.voix)) + " voix"}};
}

// The LFO's speed as the engine computes it.
double vitesseLfo(const modulation::Reglages& r, double tempsParMesure)
{
    if (r.sync) return modulation::vitesseTempo(r.tempo, r.note, tempsParMesure);
    // The test for a finite rate is needed because a NaN would pass through jlimit unchanged. The
    // lower limit also keeps cycle from dividing by 0 when sync is off.
    return std::isfinite(r.rate) ? juce::jlimit(0.02, 10.0, static_cast<double>(r.rate)) : 0.8;
}

juce::String nomNote(const modulation::Reglages& r)
{
    // Clamped before the cast, which would turn a negative note into a huge index.
    return modulation::NOMS_NOTES[static_cast<size_t>(juce::jlimit(0, 10, r.note))];
}

// The rate, then the range the movement sweeps.
juce::String entete(const Modele& m, const modulation::Reglages& r, int mode, double vitesse)
{
    // The flanger and phaser ranges lie evenly around their centre in octaves. A sweep of 2
    // octaves with d = 0.5 multiplies the centre by 2^-0.5 = 0.71 at the low end and 2^0.5 = 1.41
    // at the high end. With d = 0 both ends are the centre.
    const double d = borne01(r.depth / 100.0);
    // In sync, the note and its speed; the rate in Hz otherwise.
    const juce::String texteRate = r.sync ? nomNote(r) + utf8(" · ") + hertz(vitesse) : hertz(vitesse);
    const juce::String rate = "RATE " + texteRate + utf8("  ·  ");
    if (mode == modulation::flanger)
        return rate +
               millisecondes(modulation::CENTRE_FLANGER_MS *
                             std::exp2(-0.5 * modulation::OCTAVES_FLANGER * d)) +
               utf8(" → ") +
               millisecondes(modulation::CENTRE_FLANGER_MS *
                             std::exp2(0.5 * modulation::OCTAVES_FLANGER * d));
    if (mode == modulation::phaser)
        return rate + hertz(modulation::CENTRE_PHASER_HZ * std::exp2(-0.5 * modulation::OCTAVES_PHASER * d)) +
               utf8(" → ") +
               hertz(modulation::CENTRE_PHASER_HZ * std::exp2(0.5 * modulation::OCTAVES_PHASER * d));
    // The chorus figure is the first voice's greatest distance from the set delay, so it includes
    // that voice's fixed offset as well as its swing. The curves must already be in the model, as
    // front() needs at least one.
    double ecartMax = 0.0;
    for (int i = 0; i < ECHANTILLONS_PLAGE; ++i)
        ecartMax =
            std::max(ecartMax, std::abs(m.courbes.front().f(i / static_cast<double>(ECHANTILLONS_PLAGE)) -
                                        r.delaiChorus));
    return rate + utf8("± ") + decimal(ecartMax, 1) + " ms autour de " + millisecondes(r.delaiChorus);
}

std::vector<ModulationEditor::VueMouvement::Graduation> grille(const Modele& m, int mode)
{
    std::vector<double> valeurs;
    if (mode == modulation::phaser)
        valeurs = {100, 300, 1000, 3000};
    else if (mode == modulation::flanger)
        valeurs = {0.5, 1, 2, 5, 10};
    else
    {
        // The step widens with the range: 8 to 22 spans 14, which is above 6 but not above 16, so
        // k = 2. The lines start at the first multiple of k not below bas.
        const double k = m.haut - m.bas > 16 ? 5 : m.haut - m.bas > 6 ? 2 : 1;
        for (double v = std::ceil(m.bas / k) * k; v <= m.haut + 1e-9; v += k) valeurs.push_back(v);
    }
    std::vector<ModulationEditor::VueMouvement::Graduation> liste;
    for (const double v : valeurs)
        liste.push_back({v, mode == modulation::phaser ? hertz(v) : millisecondes(v)});
    return liste;
}

juce::String cycle(const modulation::Reglages& r, double vitesse)
{
    // Seconds from one second up, milliseconds below: 0.8 Hz reads "1,25 s" and 4 Hz reads "250
    // ms".
    const double periode = 1.0 / vitesse;
    juce::String texte =
        "1 cycle = " + (periode >= 1.0 ? decimal(periode, 2) + " s"
                                       : juce::String(juce::roundToInt(1000.0 / vitesse)) + " ms");
    if (r.sync) texte += " (" + nomNote(r) + ")";
    return texte;
}
} // namespace

double ModulationEditor::VueMouvement::Modele::niveau(double v) const
{
    // On the logarithmic scale equal ratios take equal heights: between 50 and 8000 Hz, the middle
    // is about 632 Hz. bas must then be above 0; the 1e-6 floor protects only the logarithm of v.
    // On both scales bas and haut must differ.
    const double n = logarithmique
                         ? (std::log(std::max(v, 1e-6)) - std::log(bas)) / (std::log(haut) - std::log(bas))
                         : (v - bas) / (haut - bas);
    // Values outside the range are drawn on its edge.
    return juce::jlimit(0.0, 1.0, n);
}

std::vector<ModulationEditor::VueMouvement::Courbe>
ModulationEditor::VueMouvement::courbes(const modulation::Reglages& r, bool stereo, double echantillonnage)
{
    const Palette& p = *paletteActuelle;
    const double d = borne01(r.depth / 100.0);
    const double w = r.largeur / 100.0;
    const juce::Colour gauche = stereo ? p.accent : p.texteFort;
    std::vector<Courbe> liste;
    switch (juce::jlimit(0, 3, r.mode))
    {
    case modulation::flanger:
    {
        // Makes one channel's curve from its offset in cycles. The inner lambda holds d and
        // decalage by value, because the curves are called after this function has returned.
        const auto f = [d](double decalage)
        {
            return [d, decalage](double t)
            {
                // T = 0.5 gives the centre delay, and T = 0 and T = 1 give the two ends that
                // entete prints.
                const double T = borne01(modulation::lfoTriangle(t + decalage));
                return modulation::CENTRE_FLANGER_MS * std::exp2((T - 0.5) * modulation::OCTAVES_FLANGER * d);
            };
        };
        liste.push_back({gauche, f(0.0)});
        // At width 100 the right channel is half a cycle ahead of the left; at width 0 the two
        // curves coincide.
        if (stereo) liste.push_back({p.accentMenthe, f(0.5 * w)});
        break;
    }
    case modulation::phaser:
    {
        const auto f = [d](double decalage)
        {
            return [d, decalage](double t)
            {
                // The same octave sweep as the flanger's, in Hz, driven by cosinusSouleve instead
                // of the triangle.
                const double R = modulation::cosinusSouleve(t + decalage);
                return modulation::CENTRE_PHASER_HZ * std::exp2((R - 0.5) * modulation::OCTAVES_PHASER * d);
            };
        };
        liste.push_back({gauche, f(0.0)});
        if (stereo) liste.push_back({p.accentMenthe, f(0.5 * w)});
        break;
    }
    default:
    {
        // DELAI_MIN is in samples and becomes milliseconds here; the fixed figure serves when the
        // sample rate is not positive.
        const double m =
            echantillonnage > 0.0 ? modulation::DELAI_MIN * 1000.0 / echantillonnage : 0.3541666666666667;
        const double e = modulation::BATTEMENT_CHORUS_MS * d;
        const int voix = juce::jlimit(1, 4, r.voix);
        for (int i = 0; i < voix; ++i)
        {
            const auto k = static_cast<size_t>(i);
            const double c = (1.0 + modulation::ECARTS_CHORUS[k]) * r.delaiChorus;
            // The room for the swing below the voice's centre c, taken from its distance to the
            // shortest delay m; it is 0 when c is at or under m.
            const double h = modulation::MARGE_CHORUS * std::max(c - m, 0.0);
            // A smooth minimum of the wanted swing e and the room h. It is close to the smaller
            // one when they differ widely, and 0.917 times either when they are equal, so the
            // swing flattens gradually instead of stopping at a hard limit. It does not exceed h.
            // The test avoids 0 / 0 when both are 0.
            const double a =
                e > 0.0 && h > 0.0 ? e * h / std::pow(std::pow(e, 8.0) + std::pow(h, 8.0), 0.125) : 0.0;
            const double phase = modulation::PHASES_CHORUS[k];
            // Narrowing the width pulls the voices' positions toward 0, and their colours follow;
            // a mono output or a single voice takes the neutral colour.
            const juce::Colour couleur =
                stereo && voix >= 2 ? couleurPosition(p, modulation::positionVoix(voix, i) * w) : p.texteFort;
            liste.push_back(
                {couleur, [c, a, phase](double t) { return c + a * std::sin(2.0 * pi * (t + phase)); }});
        }
        break;
    }
    }
    return liste;
}

ModulationEditor::VueMouvement::Modele
ModulationEditor::VueMouvement::calculer(const modulation::Reglages& r, bool stereo, double echantillonnage,
                                         double tempsParMesure, double phase)
{
    // Clamped as in courbes, so that the range, the texts and the curves agree on the mode.
    const int mode = juce::jlimit(0, 3, r.mode);
    Modele m;
    m.titre = "LE MOUVEMENT";
    m.courbes = courbes(r, stereo, echantillonnage);
    plage(m, mode);
    m.legende = legende(r, mode, stereo);
    const double vitesse = vitesseLfo(r, tempsParMesure);
    m.entete = entete(m, r, mode, vitesse);
    m.grille = grille(m, mode);
    m.cycle = cycle(r, vitesse);
    m.curseur = juce::jlimit(0.0, 2.0, phase);
    return m;
}

void ModulationEditor::VueMouvement::peindre(juce::Graphics& g, const Filet& filet, const Modele& m,
                                             juce::Rectangle<float> Z)
{
    const Palette& p = *paletteActuelle;
    const auto yDe = [&](double v)
    { return Z.getBottom() - Z.getHeight() * static_cast<float>(m.niveau(v)); };

    titre(g, m.titre, Z);
    pastilles(g, {Z.getX() + 116, Z.getY() - 27, 300, 14}, m.legende);

    g.setColour(p.valeur);
    g.setFont(chasse(gabarit::TEXTE_LECTURE, true));
    g.drawText(m.entete, juce::Rectangle<float>(Z.getRight() - 330, Z.getY() - 27, 330, 14),
               juce::Justification::centredRight, false);

    g.setFont(police(gabarit::TEXTE_ECHELLE, false));
    for (const auto& [valeur, texte] : m.grille)
    {
        const float y = std::round(yDe(valeur));
        ligneH(g, filet, p.grille, Z, y);
        g.setColour(p.titre);
        g.drawText(texte, juce::Rectangle<float>(Z.getX() - 52, y - 7, 46, 13),
                   juce::Justification::centredRight, false);
    }

    // Vertical grid: strong lines at cycle boundaries.
    for (int i = 0; i <= 4; ++i)
        ligneV(g, filet, i % 2 == 0 ? p.grilleForte : p.grille,
               Z.getX() + Z.getWidth() * static_cast<float>(i) * 0.25f, Z.getY(), Z.getBottom());

    g.setColour(p.texteDiscret2);
    g.drawText(m.cycle, juce::Rectangle<float>(Z.getX() + Z.getWidth() / 4 - 90, Z.getBottom() + 5, 180, 12),
               juce::Justification::centred, false);
    g.drawText("2 cycles", juce::Rectangle<float>(Z.getRight() - 90, Z.getBottom() + 5, 90, 12),
               juce::Justification::centredRight, false);

    for (const auto& c : m.courbes)
    {
        juce::Path chemin;
        for (int i = 0; i <= POINTS_COURBE; ++i)
        {
            const double t = 2.0 * i / POINTS_COURBE;
            const juce::Point<float> q{Z.getX() + Z.getWidth() * static_cast<float>(t / 2), yDe(c.f(t))};
            if (i == 0)
                chemin.startNewSubPath(q);
            else
                chemin.lineTo(q);
        }
        traitCourbe(g, chemin, c.couleur);
    }

    // The cursor where the engine's LFO is now.
    const double q = m.curseur;
    const float x = Z.getX() + Z.getWidth() * static_cast<float>(q / 2);
    g.setColour(p.voile);
    g.fillRect(x, Z.getY(), 1.0f, Z.getHeight());
    for (const auto& c : m.courbes)
    {
        const juce::Point<float> centre{x, yDe(c.f(q))};
        g.setColour(alpha(c.couleur, 0x40));
        g.fillEllipse(juce::Rectangle<float>(16, 16).withCentre(centre));
        g.setColour(c.couleur);
        g.fillEllipse(juce::Rectangle<float>(8, 8).withCentre(centre));
    }
}
