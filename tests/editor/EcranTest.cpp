// The movement display: its curves against the engine's own published values, what it writes per
// mode and output, the takes view, the stereo readouts and scale, and when the window's timer
// repaints it.
#include "editor/Ecran.h"
#include "editor/Palette.h"
#include "plugin/Releves.h"
#include "tests/editor/Fenetre.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using essai::Espion;
using essai::Fenetre;
using Ecran = ModulationEditor::Ecran;
using Reglages = std::vector<std::pair<const char*, float>>;

namespace
{
juce::String utf8(const char* texte)
{
    return juce::String::fromUTF8(texte);
}

Ecran& ecranDe(const Fenetre& f)
{
    return f.enfant<Ecran>("ecran");
}

// Paints the display as the window would.
juce::Image peindre(Ecran& e)
{
    return e.createComponentSnapshot(e.getLocalBounds());
}

void regler(Fenetre& f, const Reglages& reglages)
{
    for (const auto& [id, valeur] : reglages) f.poser(id, valeur);
}

// A readout's value: "+" or the minus sign, then the magnitude with a decimal comma.
juce::String signeAttendu(double v, int decimales)
{
    const juce::String prefixe = v > 0 ? juce::String("+") : v < 0 ? utf8("−") : juce::String();
    return prefixe + juce::String(std::abs(v), decimales).replaceCharacter('.', ',');
}

// A legend's texts, left to right.
juce::String textes(const Legende& legende)
{
    juce::String t;
    for (const auto& [couleur, texte] : legende) t += (t.isEmpty() ? "" : " | ") + texte;
    return t;
}

// The stereo readouts' values, top to bottom.
std::vector<juce::String> valeursLues(const Ecran& e)
{
    std::vector<juce::String> valeurs;
    for (const auto& l : e.stereo().lectures) valeurs.push_back(l.valeur);
    return valeurs;
}
} // namespace

TEST(Ecran, CurvesAreWhereTheEngineIs)
{
    const struct
    {
        const char* nom;
        int canaux;
        Reglages reglages;
    } cas[] = {
        // 3 ms leaves the voices little headroom: their swing is cut down to fit.
        {"Chorus, 2 voices at 3 ms", 2, {{"mode", 0}, {"voix", 2}, {"delaiChorus", 3}}},
        {"Chorus, 3 voices at 10 ms", 2, {{"mode", 0}, {"voix", 3}, {"delaiChorus", 10}}},
        {"Chorus mono, 4 voices", 1, {{"mode", 0}, {"voix", 4}, {"delaiChorus", 6}}},
        {"Flanger", 2, {{"mode", 1}}},
        {"Flanger, half width", 2, {{"mode", 1}, {"largeur", 50}}},
        {"Flanger mono", 1, {{"mode", 1}}},
        {"Phaser", 2, {{"mode", 2}}},
    };
    constexpr double echantillonnage = 48000.0, vitesse = 0.7;
    constexpr int bloc = 509; // not a divisor of the 480-sample measurement period
    for (const auto& c : cas)
    {
        Fenetre f(c.canaux);
        // Steady from the first sample: set before anything is processed, nothing glides.
        regler(f, {{"sync", 0}, {"rate", static_cast<float>(vitesse)}, {"depth", 60}});
        regler(f, c.reglages);
        auto& ecran = ecranDe(f);
        const auto vue = ecran.mouvement();
        ASSERT_TRUE(vue.has_value()) << c.nom;
        const auto& courbes = vue->courbes;
        const int mode = juce::roundToInt(c.reglages[0].second);
        const size_t attendues =
            mode == 0 ? static_cast<size_t>(c.reglages[1].second) : static_cast<size_t>(c.canaux);
        ASSERT_EQ(courbes.size(), attendues) << c.nom;

        // The engine publishes its LFO position after its last step and the values of the sample
        // before: they may differ by the curve's change over one sample.
        const double pas = vitesse / echantillonnage;
        const auto& moteur = f.processeur.moteur();
        double pire = 0.0;
        juce::String ou;
        for (int n = 0; n < 150; ++n) // 1.1 cycles
        {
            f.jouer(bloc, 0.3f, bloc);
            const double q = moteur.lfo().phaseDoublePubliee.load();
            for (size_t i = 0; i < courbes.size(); ++i)
            {
                const auto& g = courbes[i].f;
                const double v = g(q);
                const double pente = std::max(std::abs(v - g(q - pas)), std::abs(g(q + pas) - v));
                const double publie = moteur.affichage[i].load();
                const double exces = std::abs(v - publie) - (2.0 * pente + 1e-5 * std::abs(v));
                if (exces > pire)
                {
                    pire = exces;
                    ou = "curve " + juce::String(i) + " at q = " + juce::String(q, 5) + ": drawn " +
                         juce::String(v, 5) + ", engine " + juce::String(publie, 5);
                }
            }
        }
        EXPECT_LE(pire, 0.0) << c.nom << ", " << ou;
    }
}

TEST(Ecran, LegendAndHeaderPerModeAndOutput)
{
    const auto neutre = CLAIR.texteFort;
    const struct
    {
        int canaux;
        Reglages reglages;
        const char* titre;
        int courbes;
        bool toutesNeutres; // every curve in the neutral ink
        const char* legende;
        const char* entete;
    } cas[] = {
        {2,
         {{"mode", 0}, {"voix", 1}},
         "LE MOUVEMENT",
         1,
         true,
         "1 voix",
         "RATE 0,70 Hz  ·  ± 3,0 ms autour de 10 ms"},
        {2,
         {{"mode", 0}, {"voix", 3}, {"delaiChorus", 3}},
         "LE MOUVEMENT",
         3,
         false,
         "voix à gauche | voix à droite",
         "RATE 0,70 Hz  ·  ± 2,2 ms autour de 3,0 ms"},
        {2,
         {{"mode", 0}, {"voix", 2}, {"largeur", 0}},
         "LE MOUVEMENT",
         2,
         true,
         "2 voix",
         "RATE 0,70 Hz  ·  ± 3,0 ms autour de 10 ms"},
        {1,
         {{"mode", 0}, {"voix", 4}},
         "LE MOUVEMENT",
         4,
         true,
         "4 voix",
         "RATE 0,70 Hz  ·  ± 3,0 ms autour de 10 ms"},
        {1, {{"mode", 1}, {"depth", 100}}, "LE MOUVEMENT", 1, true, "", "RATE 0,70 Hz  ·  0,4 ms → 9,1 ms"},
        {2,
         {{"mode", 1}, {"depth", 100}},
         "LE MOUVEMENT",
         2,
         false,
         "gauche | droite",
         "RATE 0,70 Hz  ·  0,4 ms → 9,1 ms"},
        {2, {{"mode", 2}}, "LE MOUVEMENT", 2, false, "gauche | droite", "RATE 0,70 Hz  ·  201 Hz → 2,4 kHz"},
        {1, {{"mode", 2}}, "LE MOUVEMENT", 1, true, "", "RATE 0,70 Hz  ·  201 Hz → 2,4 kHz"},
        // Takes: a wander of 2 + 0.12 × detune ms, at most 35 % of the take's delay (13.64 ms for
        // the first take at 22 ms).
        {2,
         {{"mode", 3}},
         "LES PRISES",
         0,
         true,
         "prise à gauche | prise à droite",
         "± 3,4 ms et ± 12 cents, au hasard"},
        {2,
         {{"mode", 3}, {"detune", 50}},
         "LES PRISES",
         0,
         true,
         "prise à gauche | prise à droite",
         "± 7,7 ms et ± 50 cents, au hasard"},
        {1,
         {{"mode", 3}, {"voix", 1}, {"detune", 5}},
         "LES PRISES",
         0,
         true,
         "1 prise",
         "± 2,6 ms et ± 5,0 cents, au hasard"},
    };
    for (const auto& c : cas)
    {
        Fenetre f(c.canaux);
        regler(f, {{"sync", 0}, {"rate", 0.7f}, {"depth", 60}});
        regler(f, c.reglages);
        auto& ecran = ecranDe(f);
        const auto mouvement = ecran.mouvement();
        const auto prises = ecran.prises();
        const auto nom = juce::String(c.canaux) + " channel(s), " + c.entete;
        // The left of the display shows one view: the movement or the takes.
        ASSERT_NE(mouvement.has_value(), prises.has_value()) << nom;
        const int nombreCourbes = mouvement ? static_cast<int>(mouvement->courbes.size()) : 0;
        EXPECT_EQ(mouvement ? mouvement->titre : prises->titre, c.titre) << nom;
        EXPECT_EQ(nombreCourbes, c.courbes) << nom;
        EXPECT_EQ(textes(mouvement ? mouvement->legende : prises->legende), utf8(c.legende)) << nom;
        EXPECT_EQ(mouvement ? mouvement->entete : prises->entete, utf8(c.entete)) << nom;
        if (c.courbes > 0)
        {
            const auto& courbes = mouvement->courbes;
            ASSERT_EQ(courbes.size(), static_cast<size_t>(c.courbes)) << nom;
            bool toutes = true;
            for (const auto& k : courbes) toutes = toutes && k.couleur == neutre;
            EXPECT_EQ(toutes, c.toutesNeutres) << nom;
        }
    }
}

TEST(Ecran, TakesViewDrawsOnlyWhatWasRecordedInDoubler)
{
    Fenetre f;
    auto& ecran = ecranDe(f);
    // Whether the takes view shows its "play a sound" box instead of traces.
    const auto message = [&]
    {
        const auto prises = ecran.prises();
        EXPECT_TRUE(prises.has_value()) << "not the takes view";
        return prises.has_value() && prises->message;
    };
    f.poser("mode", 3);
    EXPECT_TRUE(message()) << "before any sound";

    // Six seconds of history fill up with Chorus entries: none of them is a take.
    f.poser("mode", 0);
    f.jouer(48000);
    ASSERT_GT(f.processeur.releves().posHisto.load(), 90);
    f.poser("mode", 3);
    EXPECT_TRUE(message()) << "history recorded in Chorus drawn as takes";

    f.jouer(48000);
    EXPECT_FALSE(message()) << "a second of Doubler drew nothing";
}

TEST(Ecran, ReadoutsAndMarkerOnlyWhileTheOutputSounds)
{
    const auto tirets = std::vector<juce::String>(3, utf8("—"));
    Fenetre f;
    auto& ecran = ecranDe(f);
    const auto& m = f.processeur.releves();

    // The readout column of the 1048 × 230 display: its stereo zone starts at x = 694 with a
    // 178-pixel goniometer, so the column starts at 886 and is 146 wide; the correlation track
    // spans 142 pixels and its marker stands from y = 67 to 79, over the track (70 to 76).
    ASSERT_EQ(ecran.getWidth(), 1048);
    ASSERT_EQ(ecran.getHeight(), 230);
    const auto xMarqueur = [&]
    { return 886.0f + 71.0f * (juce::jlimit(-1.0f, 1.0f, m.correlation.load()) + 1.0f); };
    const auto marqueurPeint = [&](const juce::Image& image)
    {
        const int x = static_cast<int>(xMarqueur());
        return image.getPixelAt(x, 68).getPerceivedBrightness() < 0.3f &&
               image.getPixelAt(x, 77).getPerceivedBrightness() < 0.3f;
    };
    const auto valeursAttendues = [&]
    {
        return std::vector<juce::String>{
            signeAttendu(m.correlation.load(), 2), signeAttendu(m.perteMono.load(), 1) + " dB",
            juce::String(juce::roundToInt(100.0f * m.largeurMesuree.load())) + " %"};
    };

    auto image = peindre(ecran);
    EXPECT_EQ(valeursLues(ecran), tirets) << "fresh instance";
    EXPECT_FALSE(ecran.stereo().marqueur);
    EXPECT_FALSE(marqueurPeint(image));

    f.jouer(24000);
    ASSERT_GT(m.niveauSortie.load(), -40.0f);
    // Away from the track's centre tick, so that the marker's pixels are its own.
    ASSERT_GT(std::abs(xMarqueur() - 957.0f), 4.0f) << m.correlation.load();
    image = peindre(ecran);
    EXPECT_EQ(valeursLues(ecran), valeursAttendues());
    EXPECT_TRUE(ecran.stereo().marqueur);
    EXPECT_TRUE(marqueurPeint(image));

    // Silence: the smoothed level sinks by about 0.15 dB every 10 ms. Down to -90 dB the values
    // still show; below, dashes.
    int justeAuDessus = 0;
    for (int n = 0; n < 3000 && m.niveauSortie.load() >= -90.0f; ++n)
    {
        if (m.niveauSortie.load() < -89.5f)
        {
            ++justeAuDessus;
            image = peindre(ecran);
            EXPECT_EQ(valeursLues(ecran), valeursAttendues()) << m.niveauSortie.load();
            EXPECT_TRUE(ecran.stereo().marqueur) << m.niveauSortie.load();
            EXPECT_TRUE(marqueurPeint(image)) << m.niveauSortie.load();
        }
        f.jouer(480, 0.0f);
    }
    ASSERT_GT(justeAuDessus, 0);
    ASSERT_LT(m.niveauSortie.load(), -90.0f);
    image = peindre(ecran);
    EXPECT_EQ(valeursLues(ecran), tirets) << m.niveauSortie.load();
    EXPECT_FALSE(ecran.stereo().marqueur);
    EXPECT_FALSE(marqueurPeint(image));

    // A mono instance has no stereo to measure, sound or not.
    Fenetre mono(1);
    mono.jouer(24000);
    EXPECT_EQ(valeursLues(ecranDe(mono)), std::vector<juce::String>{"mono"});
    EXPECT_FALSE(ecranDe(mono).stereo().marqueur);
}

TEST(Ecran, CycleTextFollowsTheRateOrTheHostTempo)
{
    const struct
    {
        double bpm; // 0: no host tempo (120 BPM for Sync)
        int numerateur, denominateur;
        Reglages reglages;
        const char* cycle;
        const char* rate;
    } cas[] = {
        {0, 4, 4, {{"sync", 0}, {"rate", 0.7f}}, "1 cycle = 1,43 s", "RATE 0,70 Hz  ·  "},
        {0, 4, 4, {{"sync", 0}, {"rate", 2.5f}}, "1 cycle = 400 ms", "RATE 2,5 Hz  ·  "},
        {0, 4, 4, {{"sync", 1}, {"note", 7}}, "1 cycle = 1,00 s (1/2)", "RATE 1/2 · 1,0 Hz  ·  "},
        {120, 4, 4, {{"sync", 1}, {"note", 8}}, "1 cycle = 2,00 s (1 bar)", "RATE 1 bar · 0,50 Hz  ·  "},
        {120, 4, 4, {{"sync", 1}, {"note", 5}}, "1 cycle = 500 ms (1/4)", "RATE 1/4 · 2,0 Hz  ·  "},
        // A 6/8 bar is three quarter notes: 100 / 60 / 3 = 0.556 Hz.
        {100, 6, 8, {{"sync", 1}, {"note", 8}}, "1 cycle = 1,80 s (1 bar)", "RATE 1 bar · 0,56 Hz  ·  "},
    };
    for (const auto& c : cas)
    {
        Fenetre f;
        if (c.bpm > 0) f.annoncerTempo(c.bpm, c.numerateur, c.denominateur);
        regler(f, c.reglages);
        auto& ecran = ecranDe(f);
        const auto vue = ecran.mouvement();
        ASSERT_TRUE(vue.has_value()) << c.cycle;
        EXPECT_EQ(vue->cycle, utf8(c.cycle)) << c.cycle;
        EXPECT_TRUE(vue->entete.startsWith(utf8(c.rate))) << vue->entete;
    }
}

TEST(Ecran, TimerRepaintsTheDisplayOnlyWhenWhatItShowsChanged)
{
    Fenetre f;
    f.editeur->setVisible(true);
    auto& ecran = ecranDe(f);
    f.editeur->rafraichir(); // the first tick sees everything new
    auto* espion = new Espion;
    ecran.setCachedComponentImage(espion);
    espion->oublier(); // installing it asked for one whole repaint

    for (int i = 0; i < 5; ++i) f.editeur->rafraichir();
    EXPECT_TRUE(espion->rien()) << "ticks with nothing processed repainted it";

    f.jouer(512);
    EXPECT_TRUE(espion->rien()) << "processing alone repainted it";
    f.editeur->rafraichir();
    EXPECT_FALSE(espion->rien()) << "a processed block did not repaint it";
    espion->oublier();
    f.editeur->rafraichir();
    EXPECT_TRUE(espion->rien()) << "the tick after it repainted it again";

    // The cuts, mix and output are not drawn here; everything else is.
    const struct
    {
        const char* id;
        float valeur;
        bool repeint;
    } cas[] = {
        {"mix", 20, false},   {"sortie", -6, false},     {"coupeHaut", 5000, false}, {"coupeBas", 300, false},
        {"depth", 80, true},  {"rate", 2, true},         {"feedback", -30, true},    {"voix", 4, true},
        {"detune", 30, true}, {"delaiChorus", 20, true}, {"delaiDoubler", 30, true}, {"largeur", 40, true},
        {"note", 3, true},    {"sync", 1, true},         {"mode", 2, true},
    };
    for (const auto& c : cas)
    {
        espion->oublier();
        f.poser(c.id, c.valeur);
        f.editeur->rafraichir();
        EXPECT_EQ(!espion->rien(), c.repeint) << c.id;
        espion->oublier();
        f.editeur->rafraichir();
        EXPECT_TRUE(espion->rien()) << c.id << ": repainted again on the next tick";
    }
    ecran.setCachedComponentImage(nullptr);
}

TEST(Ecran, GoniometerScaleFollowsALouderPeakAtOnceAndAQuieterOneByEightPercentAPaint)
{
    Fenetre f;
    auto& ecran = ecranDe(f);
    const auto& m = f.processeur.releves();
    // The goniometer's peak over the latest 1400 output pairs, read from the processor's rings.
    const auto crete = [&]
    {
        const int pos = m.posStereo.load();
        float c = 0.0f;
        for (int i = 0; i < std::min(pos, 1400); ++i)
        {
            const auto k = static_cast<size_t>((pos - 1 - i) & (Releves::TAILLE_STEREO - 1));
            const float l = m.stereoGauche[k].load(), r = m.stereoDroite[k].load();
            c = std::max({c, 0.70710677f * std::abs(r - l), 0.70710677f * std::abs(l + r)});
        }
        return c;
    };

    f.jouer(24000);
    const float fort = crete();
    ASSERT_GT(fort, 0.1f);
    EXPECT_FLOAT_EQ(ecran.stereo().echelle, fort) << "a louder peak is followed at once";
    EXPECT_EQ(ecran.stereo().points.size(), 1400u);
    peindre(ecran);

    // Ten times quieter: 4800 samples replace every pair shown.
    f.jouer(4800, 0.03f);
    const float faible = crete();
    ASSERT_LT(faible, 0.2f * fort);
    float attendue = fort;
    for (int n = 0; n < 3; ++n)
    {
        attendue += 0.08f * (faible - attendue);
        EXPECT_FLOAT_EQ(ecran.stereo().echelle, attendue) << "paint " << n;
        EXPECT_FLOAT_EQ(ecran.stereo().echelle, attendue) << "asking again moved it, paint " << n;
        peindre(ecran);
    }
}
