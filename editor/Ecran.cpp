#include "editor/Ecran.h"

#include "editor/Gabarit.h"
#include "editor/Palette.h"
#include "editor/Polices.h"
#include "editor/TextesValeurs.h"
#include "engine/Tables.h"
#include "plugin/ModulationProcessor.h"
#include "plugin/ReglagesHote.h"

#include <cmath>

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;
constexpr int POINTS_COURBE = 300;     // segments over two cycles
constexpr int ECHANTILLONS_PLAGE = 64; // evaluations of a cycle for the chorus range and header
constexpr int COLONNES_HISTO = 606;    // one history entry (10 ms) per pixel column
constexpr int POINTS_STEREO = 1400;
constexpr float SILENCE_DB = -90.0f;

juce::String utf8(const char* texte)
{
    return juce::String::fromUTF8(texte);
}

juce::Colour alpha(juce::Colour c, int a)
{
    return c.withAlpha(static_cast<juce::uint8>(a));
}

void traitCourbe(juce::Graphics& g, const juce::Path& p, juce::Colour c)
{
    g.setColour(alpha(c, 0x2E));
    g.strokePath(p, juce::PathStrokeType(6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour(alpha(c, 0xEB));
    g.strokePath(p, juce::PathStrokeType(1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void ligneH(juce::Graphics& g, juce::Colour c, juce::Rectangle<float> z, float y)
{
    g.setColour(c);
    g.fillRect(z.getX(), std::round(y), z.getWidth(), 1.0f);
}

void ligneV(juce::Graphics& g, juce::Colour c, float x, float haut, float bas)
{
    g.setColour(c);
    g.fillRect(std::round(x), haut, 1.0f, bas - haut);
}

// Voice or take colour by its stereo position: indigo on the left, mint on the right, both
// fading towards the neutral ink near the centre.
juce::Colour couleurPosition(const Palette& p, double position)
{
    if (position < -0.05)
        return p.accent.interpolatedWith(p.texteFort,
                                         static_cast<float>(0.6 * juce::jlimit(0.0, 1.0, 1 + position)));
    if (position > 0.05)
        return p.accentMenthe.interpolatedWith(
            p.texteFort, static_cast<float>(0.6 * juce::jlimit(0.0, 1.0, 1 - position)));
    return p.texteFort;
}

double borne01(double v)
{
    return v > 1.0 ? 1.0 : (v > 0.0 ? v : 0.0);
}

// The settings' rate text: the note and its frequency in sync, the rate in Hz otherwise.
juce::String texteRate(const modulation::Reglages& r, double frequence)
{
    if (r.sync)
        return juce::String(modulation::NOMS_NOTES[static_cast<size_t>(juce::jlimit(0, 10, r.note))]) +
               utf8(" · ") + hertz(frequence);
    return hertz(frequence);
}
} // namespace

// A legend row: a small rounded square in each colour, then its text.
void pastilles(juce::Graphics& g, juce::Rectangle<float> zone,
               const std::vector<std::pair<juce::Colour, juce::String>>& elements)
{
    const Palette& p = *paletteActuelle;
    float x = zone.getX(), reste = 300.0f;
    const auto font = police(11, false);
    for (const auto& [couleur, texte] : elements)
    {
        g.setColour(couleur);
        g.fillRoundedRectangle(x, zone.getY() + 3.5f, 7, 7, 2);
        g.setColour(p.texteSecondaire);
        g.setFont(font);
        g.drawText(texte, juce::Rectangle<float>(x + 11, zone.getY(), std::max(0.0f, reste - 11), 14),
                   juce::Justification::centredLeft, false);
        const float pas = std::min(reste, largeurTexte(font, texte) + 11 + 14);
        x += pas;
        reste -= pas;
    }
}

ModulationEditor::Ecran::Ecran(ModulationProcessor& p) : processeur(p)
{
    for (size_t i = 0; i < bruts.size(); ++i)
        bruts[i] = processeur.arbre().getRawParameterValue(IDS_PARAMETRES[i]);
    // It takes the mouse for its help text only.
    setInterceptsMouseClicks(true, false);
    setComponentID("ecran");
    setTitle("Mouvement et stéréo");
}

void ModulationEditor::Ecran::resized()
{
    const auto W = static_cast<float>(getWidth()), H = static_cast<float>(getHeight());
    zoneLfo = {52, 34, 606, H - 62};
    zoneStereo = {694, 34, W - 710, H - 44};
}

modulation::Reglages ModulationEditor::Ecran::reglagesActuels() const
{
    return reglagesDepuis(bruts, processeur.mesures().tempoHote.load());
}

bool ModulationEditor::Ecran::majCache(const modulation::Reglages& r, int posHisto, int posStereo,
                                       double phase)
{
    // Cut, mix and output change nothing drawn here.
    const auto& a = reglagesVus;
    const bool change = posHisto != posHistoVue || posStereo != posStereoVue || phase != phaseVue ||
                        r.mode != a.mode || r.sync != a.sync || r.rate != a.rate || r.note != a.note ||
                        r.tempo != a.tempo || r.depth != a.depth || r.feedback != a.feedback ||
                        r.voix != a.voix || r.detune != a.detune || r.delaiChorus != a.delaiChorus ||
                        r.delaiDoubler != a.delaiDoubler || r.largeur != a.largeur;
    reglagesVus = r;
    posHistoVue = posHisto;
    posStereoVue = posStereo;
    phaseVue = phase;
    return change;
}

bool ModulationEditor::Ecran::sortieStereo() const
{
    return processeur.getMainBusNumOutputChannels() > 1;
}

std::vector<ModulationEditor::Ecran::Courbe>
ModulationEditor::Ecran::courbes(const modulation::Reglages& r) const
{
    const Palette& p = *paletteActuelle;
    const bool stereo = sortieStereo();
    const double d = borne01(r.depth / 100.0);
    const double w = r.largeur / 100.0;
    const juce::Colour gauche = stereo ? p.accent : p.texteFort;
    std::vector<Courbe> liste;
    switch (juce::jlimit(0, 3, r.mode))
    {
    case modulation::flanger:
    {
        const auto f = [d](double decalage)
        {
            return [d, decalage](double t)
            {
                const double T = borne01(modulation::lfoTriangle(t + decalage));
                return modulation::CENTRE_FLANGER_MS * std::exp2((T - 0.5) * modulation::OCTAVES_FLANGER * d);
            };
        };
        liste.push_back({gauche, f(0.0)});
        if (stereo) liste.push_back({p.accentMenthe, f(0.5 * w)});
        break;
    }
    case modulation::phaser:
    {
        const auto f = [d](double decalage)
        {
            return [d, decalage](double t)
            {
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
        const double fs = processeur.getSampleRate();
        const double m = fs > 0.0 ? modulation::RETARD_MIN * 1000.0 / fs : 0.3541666666666667;
        const double e = modulation::BATTEMENT_CHORUS_MS * d;
        const int voix = juce::jlimit(1, 4, r.voix);
        for (int i = 0; i < voix; ++i)
        {
            const auto k = static_cast<size_t>(i);
            const double c = (1.0 + modulation::ECARTS_CHORUS[k]) * r.delaiChorus;
            const double h = modulation::MARGE_CHORUS * std::max(c - m, 0.0);
            const double a =
                e > 0.0 && h > 0.0 ? e * h / std::pow(std::pow(e, 8.0) + std::pow(h, 8.0), 0.125) : 0.0;
            const double phase = modulation::PHASES_CHORUS[k];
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

void ModulationEditor::Ecran::titre(juce::Graphics& g, const juce::String& texte,
                                    juce::Rectangle<float> zone) const
{
    g.setColour(paletteActuelle->titreEcran);
    g.setFont(espacee(police(9.5f, true)));
    g.drawText(texte, juce::Rectangle<float>(zone.getX(), zone.getY() - 26, 140, 12),
               juce::Justification::centredLeft, false);
}

void ModulationEditor::Ecran::paint(juce::Graphics& g)
{
    const Palette& p = *paletteActuelle;
    const auto b = getLocalBounds().toFloat();
    const float H = b.getHeight();
    g.setGradientFill(juce::ColourGradient(p.ecranHaut, 0, 0, p.ecranBas, 0, H, false));
    g.fillRoundedRectangle(b, gabarit::RAYON_ECRAN);
    g.setColour(p.bordCarte);
    g.drawRoundedRectangle(b.reduced(0.5f), gabarit::RAYON_ECRAN, 1.0f);
    if (H - 14 > 14)
    {
        const float x = zoneStereo.getX() - 18;
        g.setColour(p.ecranSeparateur);
        g.fillRect(x, 14.0f, 1.0f, H - 28);
        g.setColour(p.ecranLisere);
        g.fillRect(x + 1, 14.0f, 1.0f, H - 28);
    }

    derniers = {};
    const auto r = reglagesActuels();
    if (juce::jlimit(0, 3, r.mode) < modulation::doubler)
        dessinerLfo(g, r);
    else
        dessinerPrises(g, r);
    dessinerStereo(g);
}

void ModulationEditor::Ecran::dessinerLfo(juce::Graphics& g, const modulation::Reglages& r)
{
    const Palette& p = *paletteActuelle;
    const auto Z = zoneLfo;
    const int mode = juce::jlimit(0, 3, r.mode);
    const auto liste = courbes(r);
    derniers.nombreCourbes = static_cast<int>(liste.size());
    const double d = borne01(r.depth / 100.0);

    // Vertical range: logarithmic for the resonant modes, around the voices for the Chorus.
    double lo, hi;
    const bool log = mode != modulation::chorus;
    if (mode == modulation::flanger)
    {
        lo = 0.3;
        hi = 12.0;
    }
    else if (mode == modulation::phaser)
    {
        lo = 50.0;
        hi = 8000.0;
    }
    else
    {
        double mini = 1e300, maxi = -1e300;
        for (const auto& c : liste)
            for (int i = 0; i < ECHANTILLONS_PLAGE; ++i)
            {
                const double v = c.f(i / static_cast<double>(ECHANTILLONS_PLAGE));
                mini = std::min(mini, v);
                maxi = std::max(maxi, v);
            }
        const double s = std::max(1.0, 0.15 * (maxi - mini));
        lo = std::max(0.0, std::floor(mini - s));
        hi = std::ceil(maxi + s);
    }
    const auto yDe = [&](double v)
    {
        const double n = log ? (std::log(std::max(v, 1e-6)) - std::log(lo)) / (std::log(hi) - std::log(lo))
                             : (v - lo) / (hi - lo);
        return Z.getBottom() - Z.getHeight() * static_cast<float>(juce::jlimit(0.0, 1.0, n));
    };

    derniers.titre = "LE MOUVEMENT";
    titre(g, derniers.titre, Z);

    std::vector<std::pair<juce::Colour, juce::String>> legende;
    const bool stereo = sortieStereo();
    if (mode != modulation::chorus)
    {
        if (stereo) legende = {{p.accent, "gauche"}, {p.accentMenthe, "droite"}};
    }
    else if (r.voix <= 1)
        legende = {{p.texteFort, "1 voix"}};
    else if (stereo && r.largeur > 0)
        legende = {{p.accent, utf8("voix à gauche")}, {p.accentMenthe, utf8("voix à droite")}};
    else
        legende = {{p.texteFort, juce::String(juce::jlimit(1, 4, r.voix)) + " voix"}};
    pastilles(g, {Z.getX() + 116, Z.getY() - 27, 300, 14}, legende);
    for (const auto& [c, t] : legende) derniers.legende += (derniers.legende.isEmpty() ? "" : " | ") + t;

    // The LFO's frequency as the engine computes it.
    const double tempsParMesure = processeur.mesures().tempsParMesure.load();
    double frequence;
    if (r.sync)
        frequence = modulation::frequenceTempo(r.tempo, r.note, tempsParMesure);
    else
        frequence = std::isfinite(r.rate) ? juce::jlimit(0.02, 10.0, static_cast<double>(r.rate)) : 0.8;
    const juce::String rate = "RATE " + texteRate(r, frequence) + utf8("  ·  ");
    juce::String entete;
    if (mode == modulation::flanger)
        entete =
            rate +
            millisecondes(modulation::CENTRE_FLANGER_MS * std::exp2(-0.5 * modulation::OCTAVES_FLANGER * d)) +
            utf8(" → ") +
            millisecondes(modulation::CENTRE_FLANGER_MS * std::exp2(0.5 * modulation::OCTAVES_FLANGER * d));
    else if (mode == modulation::phaser)
        entete = rate +
                 hertz(modulation::CENTRE_PHASER_HZ * std::exp2(-0.5 * modulation::OCTAVES_PHASER * d)) +
                 utf8(" → ") +
                 hertz(modulation::CENTRE_PHASER_HZ * std::exp2(0.5 * modulation::OCTAVES_PHASER * d));
    else
    {
        double ecartMax = 0.0;
        for (int i = 0; i < ECHANTILLONS_PLAGE; ++i)
            ecartMax =
                std::max(ecartMax, std::abs(liste.front().f(i / static_cast<double>(ECHANTILLONS_PLAGE)) -
                                            r.delaiChorus));
        entete = rate + utf8("± ") + decimal(ecartMax, 1) + " ms autour de " + millisecondes(r.delaiChorus);
    }
    derniers.entete = entete;
    g.setColour(p.valeur);
    g.setFont(chasse(10.5f, true));
    g.drawText(entete, juce::Rectangle<float>(Z.getRight() - 330, Z.getY() - 27, 330, 14),
               juce::Justification::centredRight, false);

    // Horizontal grid with its values.
    std::vector<double> valeurs;
    if (mode == modulation::phaser)
        valeurs = {100, 300, 1000, 3000};
    else if (mode == modulation::flanger)
        valeurs = {0.5, 1, 2, 5, 10};
    else
    {
        const double k = hi - lo > 16 ? 5 : hi - lo > 6 ? 2 : 1;
        for (double v = std::ceil(lo / k) * k; v <= hi + 1e-9; v += k) valeurs.push_back(v);
    }
    g.setFont(police(10, false));
    for (const double v : valeurs)
    {
        const float y = std::round(yDe(v));
        ligneH(g, p.grille, Z, y);
        g.setColour(p.titre);
        g.drawText(mode == modulation::phaser ? hertz(v) : millisecondes(v),
                   juce::Rectangle<float>(Z.getX() - 52, y - 7, 46, 13), juce::Justification::centredRight,
                   false);
    }

    // Vertical grid: strong lines at cycle boundaries.
    for (int i = 0; i <= 4; ++i)
        ligneV(g, i % 2 == 0 ? p.grilleForte : p.grille,
               Z.getX() + Z.getWidth() * static_cast<float>(i) * 0.25f, Z.getY(), Z.getBottom());

    const double periode = 1.0 / frequence;
    juce::String cycle =
        "1 cycle = " + (periode >= 1.0 ? decimal(periode, 2) + " s"
                                       : juce::String(juce::roundToInt(1000.0 / frequence)) + " ms");
    if (r.sync)
        cycle += juce::String(" (") +
                 modulation::NOMS_NOTES[static_cast<size_t>(juce::jlimit(0, 10, r.note))] + ")";
    derniers.cycle = cycle;
    g.setColour(p.texteDiscret2);
    g.drawText(cycle, juce::Rectangle<float>(Z.getX() + Z.getWidth() / 4 - 90, Z.getBottom() + 5, 180, 12),
               juce::Justification::centred, false);
    g.drawText("2 cycles", juce::Rectangle<float>(Z.getRight() - 90, Z.getBottom() + 5, 90, 12),
               juce::Justification::centredRight, false);

    for (const auto& c : liste)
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
    const double q =
        juce::jlimit(0.0, 2.0, processeur.moteur().phaseDoublePubliee.load(std::memory_order_relaxed));
    const float x = Z.getX() + Z.getWidth() * static_cast<float>(q / 2);
    g.setColour(p.voile);
    g.fillRect(x, Z.getY(), 1.0f, Z.getHeight());
    for (const auto& c : liste)
    {
        const juce::Point<float> centre{x, yDe(c.f(q))};
        g.setColour(alpha(c.couleur, 0x40));
        g.fillEllipse(juce::Rectangle<float>(16, 16).withCentre(centre));
        g.setColour(c.couleur);
        g.fillEllipse(juce::Rectangle<float>(8, 8).withCentre(centre));
    }
}

void ModulationEditor::Ecran::dessinerPrises(juce::Graphics& g, const modulation::Reglages& r)
{
    const Palette& p = *paletteActuelle;
    const auto Z = zoneLfo;
    const int n = juce::jlimit(1, 4, r.voix);
    const bool stereo = sortieStereo();

    derniers.titre = "LES PRISES";
    titre(g, derniers.titre, Z);
    std::vector<std::pair<juce::Colour, juce::String>> legende;
    if (stereo && n >= 2 && r.largeur > 0)
        legende = {{p.accent, utf8("prise à gauche")}, {p.accentMenthe, utf8("prise à droite")}};
    else
        legende = {{p.texteFort, n < 2 ? juce::String("1 prise") : juce::String(n) + " prises"}};
    pastilles(g, {Z.getX() + 100, Z.getY() - 27, 300, 14}, legende);
    for (const auto& [c, t] : legende) derniers.legende += (derniers.legende.isEmpty() ? "" : " | ") + t;

    double centres[4], derives[4];
    double bas = 1e300, haut = -1e300, deriveMax = 0.0;
    for (int k = 0; k < n; ++k)
    {
        centres[k] = modulation::PARTS_DOUBLER[static_cast<size_t>(k)] * r.delaiDoubler;
        derives[k] = std::min(modulation::DERIVE_MS + modulation::DERIVE_PAR_CENT * r.detune,
                              modulation::DERIVE_PART_MAX * centres[k]);
        bas = std::min(bas, centres[k] - derives[k]);
        haut = std::max(haut, centres[k] + derives[k]);
        deriveMax = std::max(deriveMax, derives[k]);
    }
    const juce::String entete = utf8("± ") + decimal(deriveMax, 1) + utf8(" ms et ± ") +
                                decimal(r.detune, r.detune < 10 ? 1 : 0) + " cents, au hasard";
    derniers.entete = entete;
    g.setColour(p.valeur);
    g.setFont(chasse(10.5f, true));
    g.drawText(entete, juce::Rectangle<float>(Z.getRight() - 330, Z.getY() - 27, 330, 14),
               juce::Justification::centredRight, false);

    const double lo = std::max(0.0, std::floor((bas - 2) / 5) * 5);
    const double hi = std::ceil((haut + 2) / 5) * 5;
    const auto yDe = [&](double v) {
        return Z.getBottom() -
               Z.getHeight() * static_cast<float>(juce::jlimit(0.0, 1.0, (v - lo) / (hi - lo)));
    };
    const double pas = hi - lo > 30 ? 10 : 5;
    g.setFont(police(10, false));
    for (double v = lo; v <= hi + 1e-9; v += pas)
    {
        const float y = std::round(yDe(v));
        ligneH(g, p.grille, Z, y);
        g.setColour(p.titre);
        g.drawText(millisecondes(v), juce::Rectangle<float>(Z.getX() - 52, y - 7, 46, 13),
                   juce::Justification::centredRight, false);
    }

    // Time axis: 100 pixels a second, the present at the right edge.
    ligneV(g, p.grilleForte, Z.getRight(), Z.getY(), Z.getBottom());
    g.setColour(p.texteDiscret2);
    g.drawText("maintenant", juce::Rectangle<float>(Z.getRight() - 80, Z.getBottom() + 5, 80, 12),
               juce::Justification::centredRight, false);
    for (int s = 2; s <= 6; s += 2)
    {
        const float x = Z.getRight() - 100.0f * static_cast<float>(s);
        ligneV(g, p.grille, x, Z.getY(), Z.getBottom());
        g.setColour(p.texteDiscret2);
        g.drawText(utf8("−") + juce::String(s) + " s",
                   juce::Rectangle<float>(x - 40, Z.getBottom() + 5, 80, 12), juce::Justification::centred,
                   false);
    }

    const auto& m = processeur.mesures();
    const int pos = m.posHisto.load(std::memory_order_relaxed);
    const float w = r.largeur / 100.0f;
    bool unPoint = false;
    for (int k = 0; k < n; ++k)
    {
        const juce::Colour couleur =
            stereo && n >= 2 ? couleurPosition(p, modulation::positionVoix(n, k) * w) : p.texteFort;
        const float yc = yDe(centres[k]);
        const float tirets[] = {4.0f, 4.0f};
        g.setColour(alpha(couleur, 0x40));
        g.drawDashedLine({Z.getX(), yc, Z.getRight(), yc}, tirets, 2, 1.0f);

        juce::Path chemin;
        bool enCours = false;
        for (int c = 0; c < COLONNES_HISTO; ++c)
        {
            const int entree = pos + c - COLONNES_HISTO;
            bool valide = false;
            if (entree >= 0)
            {
                const auto i = static_cast<size_t>(entree & (Mesures::TAILLE_HISTO - 1));
                const float v = m.histoVoix[static_cast<size_t>(k)][i].load(std::memory_order_relaxed);
                if (m.histoMode[i].load(std::memory_order_relaxed) == modulation::doubler && v > 0.0f)
                {
                    const juce::Point<float> q{Z.getX() + static_cast<float>(c), yDe(v)};
                    if (enCours)
                        chemin.lineTo(q);
                    else
                        chemin.startNewSubPath(q);
                    valide = true;
                    unPoint = true;
                }
            }
            enCours = valide;
        }
        if (!chemin.isEmpty()) traitCourbe(g, chemin, couleur);
    }

    derniers.message = !unPoint;
    if (!unPoint)
    {
        const juce::String texte = utf8("Joue un son : chaque prise dérive ici, lentement et au hasard.");
        const auto font = police(12, false);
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

void ModulationEditor::Ecran::dessinerStereo(juce::Graphics& g)
{
    const Palette& p = *paletteActuelle;
    const auto Z = zoneStereo;
    const auto& m = processeur.mesures();
    titre(g, utf8("STÉRÉO"), Z);

    // Goniometer: mono stands vertical, out of phase lies flat.
    const float L = std::min(Z.getWidth() - 110, Z.getHeight() - 8);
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
    g.drawLine(cx - h / 2, cy - h / 2, cx + h / 2, cy + h / 2, 1.0f);
    g.drawLine(cx - h / 2, cy + h / 2, cx + h / 2, cy - h / 2, 1.0f);
    g.setColour(p.texteDiscret3);
    g.setFont(espacee(police(8.5f, true)));
    g.drawText("MONO", juce::Rectangle<float>(cx - 30, Z.getY() - 11, 60, 10), juce::Justification::centred,
               false);
    g.drawText("G", juce::Rectangle<float>(cx - h / 2 - 16, cy - h / 2 - 14, 12, 10),
               juce::Justification::centred, false);
    g.drawText("D", juce::Rectangle<float>(cx + h / 2 + 4, cy - h / 2 - 14, 12, 10),
               juce::Justification::centred, false);

    constexpr float r2 = 0.70710677f;
    const int pos = m.posStereo.load(std::memory_order_relaxed);
    const int nombre = std::min(pos, POINTS_STEREO);
    float crete = 0.0f;
    for (int i = 0; i < nombre; ++i)
    {
        const auto k = static_cast<size_t>((pos - 1 - i) & (Mesures::TAILLE_STEREO - 1));
        const float l = m.stereoGauche[k].load(std::memory_order_relaxed);
        const float r = m.stereoDroite[k].load(std::memory_order_relaxed);
        crete = std::max({crete, std::abs(r - l), std::abs(l + r)});
    }
    const float b = nombre > 0 ? std::max(r2 * crete, 1e-6f) : 7.071068e-7f;
    echelle = b > echelle ? b : echelle + 0.08f * (b - echelle);
    if (echelle > 1e-5f)
    {
        const float k = 0.92f * h / echelle;
        juce::RectangleList<float> points;
        for (int i = 0; i < nombre; ++i)
        {
            const auto j = static_cast<size_t>((pos - 1 - i) & (Mesures::TAILLE_STEREO - 1));
            const float l = m.stereoGauche[j].load(std::memory_order_relaxed);
            const float r = m.stereoDroite[j].load(std::memory_order_relaxed);
            const float x = cx + r2 * (r - l) * k, y = cy - r2 * (l + r) * k;
            if (x >= Z.getX() - 2 && x < Z.getX() + L + 2 && y >= Z.getY() - 2 && y < Z.getY() + L + 2)
                points.addWithoutMerging({x - 0.8f, y - 0.8f, 1.6f, 1.6f});
        }
        g.setColour(alpha(p.accent2, 0x8C));
        g.fillRectList(points);
    }

    // Readouts.
    const float x0 = Z.getX() + L + 14, wc = Z.getRight() - x0;
    float y = Z.getY() + 4;
    const auto lecture = [&](const juce::String& etiquette, const juce::String& valeur, juce::Colour couleur)
    {
        g.setColour(p.texteDiscret);
        g.setFont(espacee(police(8.5f, true)));
        g.drawText(etiquette, juce::Rectangle<float>(x0, y, wc, 11), juce::Justification::centredLeft, false);
        g.setColour(couleur);
        g.setFont(chasse(15, true));
        g.drawText(valeur, juce::Rectangle<float>(x0, y + 12, wc, 18), juce::Justification::centredLeft,
                   false);
        derniers.lectures.push_back(valeur);
        y += 40;
    };

    if (!sortieStereo())
    {
        lecture("PISTE", "mono", p.texteSecondaire);
        g.setColour(p.texteDiscret);
        g.setFont(police(10.5f, false));
        g.drawFittedText("une seule sortie : tout reste au centre",
                         juce::Rectangle<float>(x0, y, wc, 30).toNearestInt(), juce::Justification::topLeft,
                         2, 0.9f);
        return;
    }

    const bool silence = m.niveauSortie.load() < SILENCE_DB;
    const juce::String tiret = utf8("—");
    const float correlation = m.correlation.load();
    lecture(utf8("CORRÉLATION"), silence ? tiret : signe(correlation, 2),
            silence              ? p.texteSecondaire
            : correlation < 0    ? p.rougeFonce
            : correlation < 0.3f ? p.ambreFonce
                                 : p.vertFonce);
    const float piste = std::max(0.0f, wc - 4);
    g.setColour(p.piste);
    g.fillRoundedRectangle(x0, y - 8, piste, 6, 3);
    g.setColour(alpha(p.rouge, 0x59));
    g.fillRoundedRectangle(x0, y - 8, std::max(0.0f, piste / 2), 6, 3);
    g.setColour(alpha(p.texteDiscret, 0x99));
    g.fillRect(std::round(x0 + piste / 2), y - 10, 1.0f, 10.0f);
    derniers.marqueur = !silence;
    if (!silence)
    {
        g.setColour(p.encre);
        const float xm = x0 + piste / 2 * (juce::jlimit(-1.0f, 1.0f, correlation) + 1);
        g.fillRoundedRectangle(juce::Rectangle<float>(3, 12).withCentre({xm, y - 5}), 1.5f);
    }
    g.setColour(p.texteDiscret2);
    g.setFont(police(9, false));
    g.drawText(utf8("−1"), juce::Rectangle<float>(x0, y + 1, 20, 10), juce::Justification::centredLeft,
               false);
    g.drawText("+1", juce::Rectangle<float>(x0 + wc - 24, y + 1, 20, 10), juce::Justification::centredRight,
               false);
    y += 14;

    const float perte = m.perteMono.load();
    lecture("SOMME MONO", silence ? tiret : signe(perte, 1) + " dB",
            silence         ? p.texteSecondaire
            : perte > -1.5f ? p.vertFonce
            : perte > -3.5f ? p.ambreFonce
                            : p.rougeFonce);
    lecture("LARGEUR",
            silence ? tiret : juce::String(juce::roundToInt(100.0f * m.largeurMesuree.load())) + " %",
            silence ? p.texteSecondaire : p.valeur);
}
