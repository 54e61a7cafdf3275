// The built bundles as a host application sees them: loaded through the framework's hosting
// classes, described, laid out, prepared, played, automated, saved and restored, with editors
// opened and closed, the same checks for each format.
#include "engine/Parametre.h"
#include "engine/Prereglages.h"
#include "tests/commun/BoucleMessages.h"
#include "tests/hote/Hote.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using hote::Format;
using modulation::PARAMETRES;

struct CasFormat
{
    Format format;
    const char* nom;
    std::vector<int> canaux; // the layouts it accepts, the same count in and out
};

// An LV2 bundle's audio ports are fixed: the framework writes them from the default stereo layout
// and marks them required, so a host can connect that layout only.
const CasFormat FORMATS[] = {
    {Format::vst3, "VST3", {2, 1}},
    {Format::lv2, "LV2", {2}},
};

void PrintTo(const CasFormat& cas, std::ostream* flux)
{
    *flux << cas.nom;
}

struct Valeur
{
    double plain;
    const char* texte;
};

struct Attendu
{
    const char* nom;
    std::vector<Valeur> valeurs; // with the text the plug-in shows for each
};

const std::array<Attendu, modulation::parametre::nombre> ATTENDUS{{
    {"Mode", {{0, "Chorus"}, {1, "Flanger"}, {2, "Phaser"}, {3, "Doubler"}}},
    {"Sync", {{0, "Off"}, {1, "On"}}},
    {"Rate",
     {{0.02, "0.02"},
      {0.6, "0.60"},
      {0.8, "0.80"},
      {0.99, "0.99"},
      {1.0, "1.0"},
      {1.5, "1.5"},
      {10.0, "10.0"}}},
    {"Sync Rate", {{0, "1/16"}, {4, "1/4T"}, {7, "1/2"}, {8, "1 bar"}, {10, "4 bars"}}},
    {"Depth", {{0, "0"}, {50, "50"}, {100, "100"}}},
    {"Feedback", {{-95, "-95"}, {-30, "-30"}, {0, "0"}, {50, "+50"}, {95, "+95"}}},
    {"Voices", {{1, "1"}, {2, "2"}, {4, "4"}}},
    {"Detune", {{0, "0.0"}, {9.5, "9.5"}, {12, "12"}, {12.5, "12.5"}, {50, "50"}}},
    {"Chorus Delay", {{3, "3.0"}, {10, "10.0"}, {30, "30.0"}}},
    {"Doubler Delay", {{10, "10.0"}, {22, "22.0"}, {40, "40.0"}}},
    {"Width", {{0, "0"}, {37, "37"}, {100, "100"}}},
    {"High Cut", {{1000, "1000"}, {4472, "4472"}, {12000, "12000"}, {19999, "19999"}, {20000, "Off"}}},
    {"Low Cut", {{20, "20"}, {80, "80"}, {141, "141"}, {1000, "1000"}}},
    {"Mix", {{0, "0"}, {50, "50"}, {100, "100"}}},
    {"Output", {{-12, "-12.0"}, {-3, "-3.0"}, {0, "0.0"}, {0.1, "+0.1"}, {12, "+12.0"}}},
}};

double pasDe(std::size_t i)
{
    return PARAMETRES[i].pas > 0.0 ? PARAMETRES[i].pas : 1.0;
}

// Labelled parameters: every format shows their names.
bool etiquete(std::size_t i)
{
    return PARAMETRES[i].genre == modulation::Genre::choix ||
           PARAMETRES[i].genre == modulation::Genre::bascule;
}

// How the host maps the normalised value: the plug-in's own skewed ranges in VST3; in LV2 the
// host's linear range over the bundle's bounds.
juce::NormalisableRange<float> plageHote(Format format, std::size_t i)
{
    const auto& d = PARAMETRES[i];
    const auto minimum = static_cast<float>(d.minimum), maximum = static_cast<float>(d.maximum);
    if (format == Format::lv2) return {minimum, maximum};
    return {minimum, maximum, static_cast<float>(pasDe(i)), d.biais};
}

double versPlain(Format format, std::size_t i, float normalise)
{
    return static_cast<double>(plageHote(format, i).convertFrom0to1(normalise));
}

float versNormalise(Format format, std::size_t i, double plain)
{
    return plageHote(format, i).convertTo0to1(static_cast<float>(plain));
}

// The value the plug-in keeps for what the host set: on its step.
double surLePas(Format format, std::size_t i, float normalise)
{
    const auto& d = PARAMETRES[i];
    const juce::NormalisableRange<float> plage(static_cast<float>(d.minimum), static_cast<float>(d.maximum),
                                               static_cast<float>(pasDe(i)));
    return static_cast<double>(plage.snapToLegalValue(static_cast<float>(versPlain(format, i, normalise))));
}

class Lecteur;

class HostedPlugin : public ::testing::TestWithParam<CasFormat>
{
protected:
    void SetUp() override { instance = nouvelle(); }

    hote::Instance nouvelle()
    {
        juce::String erreur;
        auto p = hote::charger(GetParam().format, description, erreur);
        EXPECT_NE(p, nullptr) << "cannot load the " << GetParam().nom << " bundle: " << erreur;
        return p;
    }

    Format format() const { return GetParam().format; }

    // In the table's order, empty when one is missing. A VST3 host keeps the plug-in's order; the
    // framework's LV2 host sorts the bundle's parameters by URI, so they are found by URI there.
    std::vector<juce::AudioProcessorParameter*> parametres(juce::AudioPluginInstance& p)
    {
        auto liste = hote::parametres(p);
        EXPECT_EQ(liste.size(), modulation::parametre::nombre);
        if (liste.size() != modulation::parametre::nombre) return {};
        if (format() == Format::vst3) return liste;
        std::vector<juce::AudioProcessorParameter*> parUri;
        for (const auto& d : PARAMETRES)
        {
            const auto uri = juce::String("des:") + ONDEVAL_LV2_URI + ":" + d.id;
            const auto trouve = std::find_if(liste.begin(), liste.end(),
                                             [&](juce::AudioProcessorParameter* q)
                                             {
                                                 auto* h =
                                                     dynamic_cast<juce::HostedAudioProcessorParameter*>(q);
                                                 return h != nullptr && h->getParameterID() == uri;
                                             });
            EXPECT_NE(trouve, liste.end()) << uri;
            if (trouve == liste.end()) return {};
            parUri.push_back(*trouve);
        }
        return parUri;
    }

    // Random normalised values, as a host's automation sets them, then a few blocks so that they
    // reach the plug-in.
    void auHasard(juce::AudioPluginInstance& p, juce::Random& aleatoire)
    {
        for (auto* q : parametres(p)) q->setValue(aleatoire.nextFloat());
        silence(p, 4);
    }

    void silence(juce::AudioPluginInstance& p, int blocs)
    {
        juce::AudioBuffer<float> tampon(2, 256);
        for (int k = 0; k < blocs; ++k)
        {
            tampon.clear();
            hote::traiter(p, tampon);
        }
    }

    // A host and the plug-in trading their parameter values. Stopped, the framework's LV2 host
    // trades them only in a block (its own go in before it, the plug-in's come out after), played
    // here on this thread; its VST3 host needs none: it hands its own to the plug-in when it
    // restores and reads the plug-in's back at once. Playing, the host takes the snapshot an undo
    // history takes after a change (the VST3 host hands its values over first), then two of the
    // player's blocks go by, carrying the plug-in's answer.
    void echanger(juce::AudioPluginInstance& p, const Lecteur* lecteur);

    // Each parameter's value as the plug-in keeps it, and its text.
    std::vector<std::pair<double, juce::String>> valeurs(juce::AudioPluginInstance& p)
    {
        std::vector<std::pair<double, juce::String>> v;
        essai::surMessages(
            [&]
            {
                const auto liste = parametres(p);
                for (std::size_t i = 0; i < liste.size(); ++i)
                    v.emplace_back(surLePas(format(), i, liste[i]->getValue()),
                                   liste[i]->getText(liste[i]->getValue(), 1024));
            });
        return v;
    }

    juce::PluginDescription description;
    hote::Instance instance;
};

// Plays `longueur` samples of the source (silence without one) in pseudo-random blocks of 1 to
// `blocMax` samples, the first two the extremes; the first defect in the output, or empty.
juce::String jouer(juce::AudioPluginInstance& p, juce::AudioBuffer<float>& tampon, hote::Source* source,
                   int longueur, int blocMax, juce::Random& tailles, float& crete)
{
    for (int fait = 0, k = 0; fait < longueur; ++k)
    {
        const int n = std::min(k == 0   ? blocMax
                               : k == 1 ? 1
                                        : tailles.nextInt({1, blocMax + 1}),
                               longueur - fait);
        juce::AudioBuffer<float> bloc(tampon.getArrayOfWritePointers(), tampon.getNumChannels(), n);
        if (source != nullptr)
            source->remplir(bloc);
        else
            bloc.clear();
        hote::traiter(p, bloc);
        const auto defaut = hote::defaut(bloc);
        if (defaut.isNotEmpty())
            return "block " + juce::String(k) + " (" + juce::String(n) + " samples), " + defaut;
        crete = std::max(crete, bloc.getMagnitude(0, n));
        fait += n;
    }
    return {};
}

// An audio thread of the host's: noise in blocks of random size, paced well under the CPU, until
// stopped; keeps the first defect in the output.
class Lecteur
{
public:
    Lecteur(juce::AudioPluginInstance& p, int blocMax)
        : fil(
              [this, &p, blocMax]
              {
                  juce::AudioBuffer<float> tampon(2, blocMax);
                  hote::Source source(hote::Source::bruit, 48000.0, 7);
                  juce::Random tailles(11);
                  while (!fin)
                  {
                      float crete = 0.0f;
                      const auto d = jouer(p, tampon, &source, blocMax, blocMax, tailles, crete);
                      if (d.isNotEmpty() && defaut.isEmpty()) defaut = d;
                      ++blocs;
                      std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  }
              })
    {
    }
    ~Lecteur() { arreter(); }

    // The first defect, once the thread has stopped.
    juce::String arreter()
    {
        fin = true;
        if (fil.joinable()) fil.join();
        return defaut;
    }
    int nombreDeBlocs() const { return blocs; }

private:
    std::atomic<bool> fin{false};
    std::atomic<int> blocs{0};
    juce::String defaut;
    std::thread fil;
};

void attendreBlocs(const Lecteur& lecteur, int nombre)
{
    EXPECT_TRUE(essai::attendreQue([&] { return lecteur.nombreDeBlocs() >= nombre; }, 20000));
}

void HostedPlugin::echanger(juce::AudioPluginInstance& p, const Lecteur* lecteur)
{
    if (lecteur == nullptr)
    {
        if (format() == Format::lv2) silence(p, 1);
        return;
    }
    hote::sauver(p);
    attendreBlocs(*lecteur, lecteur->nombreDeBlocs() + 2);
}

TEST_P(HostedPlugin, DescribesAnEffectWithoutMidi)
{
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(description.name, "Ondeval");
    EXPECT_EQ(description.manufacturerName, "Kerbane");
    EXPECT_EQ(description.pluginFormatName, GetParam().nom);
    EXPECT_FALSE(description.isInstrument);
    EXPECT_EQ(description.numInputChannels, 2);
    EXPECT_EQ(description.numOutputChannels, 2);
    EXPECT_EQ(instance->getName(), "Ondeval");
    EXPECT_FALSE(instance->acceptsMidi());
    EXPECT_FALSE(instance->producesMidi());
    EXPECT_FALSE(instance->isMidiEffect());
    EXPECT_TRUE(instance->hasEditor());
}

TEST_P(HostedPlugin, FifteenParametersWithTheirNamesDefaultsAndTexts)
{
    ASSERT_NE(instance, nullptr);
    // At most two more parameters, the format's own bypass and program change.
    EXPECT_LE(instance->getParameters().size(), static_cast<int>(modulation::parametre::nombre) + 2);
    ASSERT_TRUE(essai::surMessages(
        [&]
        {
            const auto liste = parametres(*instance);
            ASSERT_EQ(liste.size(), modulation::parametre::nombre);
            ASSERT_EQ(liste.size(), modulation::parametre::nombre);
            for (std::size_t i = 0; i < liste.size(); ++i)
            {
                auto* q = liste[i];
                const auto& attendu = ATTENDUS[i];
                SCOPED_TRACE(attendu.nom);
                EXPECT_EQ(q->getName(1024), juce::String(attendu.nom));
                const double pas = pasDe(i);
                EXPECT_NEAR(versPlain(format(), i, q->getDefaultValue()), PARAMETRES[i].defaut, pas / 100);
                EXPECT_NEAR(versPlain(format(), i, q->getValue()), PARAMETRES[i].defaut, pas / 100);
                for (const auto& v : attendu.valeurs)
                {
                    const auto texte = q->getText(versNormalise(format(), i, v.plain), 1024);
                    if (format() == Format::vst3 || etiquete(i))
                    {
                        EXPECT_EQ(texte, juce::String(v.texte)) << "at " << v.plain;
                    }
                    else // the host's own text: the number
                    {
                        EXPECT_NEAR(texte.getDoubleValue(), v.plain, pas / 100) << "'" << texte << "'";
                    }
                    EXPECT_NEAR(versPlain(format(), i, q->getValueForText(texte)), v.plain, pas / 2)
                        << "the text '" << texte << "' of " << v.plain << " reads back elsewhere";
                }
            }
        }));
}

TEST_P(HostedPlugin, AcceptsTheSameMonoOrStereoLayoutInAndOutOnly)
{
    ASSERT_NE(instance, nullptr);
    using Ensemble = juce::AudioChannelSet;
    const struct
    {
        const char* nom;
        Ensemble entree, sortie;
        int canaux; // 0 when refused by every format
    } cas[] = {
        {"mono to mono", Ensemble::mono(), Ensemble::mono(), 1},
        {"stereo to stereo", Ensemble::stereo(), Ensemble::stereo(), 2},
        {"mono to stereo", Ensemble::mono(), Ensemble::stereo(), 0},
        {"stereo to mono", Ensemble::stereo(), Ensemble::mono(), 0},
        {"three channels", Ensemble::createLCR(), Ensemble::createLCR(), 0},
        {"three channels in, stereo out", Ensemble::createLCR(), Ensemble::stereo(), 0},
    };
    ASSERT_TRUE(essai::surMessages(
        [&]
        {
            for (const auto& c : cas)
            {
                SCOPED_TRACE(c.nom);
                const auto& acceptes = GetParam().canaux;
                const bool attendu = std::find(acceptes.begin(), acceptes.end(), c.canaux) != acceptes.end();
                juce::AudioProcessor::BusesLayout disposition;
                disposition.inputBuses.add(c.entree);
                disposition.outputBuses.add(c.sortie);
                const auto avant = instance->getBusesLayout();
                EXPECT_EQ(instance->checkBusesLayoutSupported(disposition), attendu);
                EXPECT_EQ(instance->setBusesLayout(disposition), attendu);
                EXPECT_TRUE(instance->getBusesLayout() == (attendu ? disposition : avant));
            }
        }));
}

TEST_P(HostedPlugin, ReportsNoLatency)
{
    ASSERT_NE(instance, nullptr);
    for (const double echantillonnage : {44100.0, 96000.0})
    {
        ASSERT_TRUE(hote::preparer(*instance, echantillonnage, 512, 2));
        EXPECT_EQ(instance->getLatencySamples(), 0) << echantillonnage;
        silence(*instance, 2);
        EXPECT_EQ(instance->getLatencySamples(), 0) << echantillonnage;
    }
}

TEST_P(HostedPlugin, OutputStaysFiniteAndNormalAtEveryRateBlockSizeAndMode)
{
    ASSERT_NE(instance, nullptr);
    const std::array<double, 4> echantillonnages{44100.0, 48000.0, 96000.0, 192000.0};
    // Each pass meets every maximum once, the largest at the highest rate in one of them.
    const std::array<int, 4> maxima{4096, 1, 97, 512};
    const auto liste = parametres(*instance);
    ASSERT_EQ(liste.size(), modulation::parametre::nombre);
    juce::Random tailles(2024);
    int graine = 1;
    for (const int canaux : GetParam().canaux)
        for (const bool liberation : {true, false})
            for (std::size_t r = 0; r < echantillonnages.size(); ++r)
            {
                const double echantillonnage = echantillonnages[r];
                const int blocMax = maxima[(r + (liberation ? 0 : 3)) % maxima.size()];
                if (liberation) hote::liberer(*instance);
                ASSERT_TRUE(hote::preparer(*instance, echantillonnage, blocMax, canaux));
                juce::AudioBuffer<float> tampon(canaux, blocMax);
                // 100 ms of signal then 50 ms of silence for the tails; fewer with single samples.
                const int signal = std::min(static_cast<int>(echantillonnage / 10), 2000 * blocMax);
                const int queue = signal / 2;
                for (int mode = 0; mode < modulation::NOMBRE_MODES; ++mode)
                    for (const auto genre : {hote::Source::bruit, hote::Source::sons})
                    {
                        SCOPED_TRACE(juce::String(canaux) + " channel(s), " + juce::String(echantillonnage) +
                                     " Hz, blocks of 1 to " + juce::String(blocMax) +
                                     (liberation ? ", released before" : ", not released") + ", mode " +
                                     juce::String(mode) +
                                     (genre == hote::Source::bruit ? ", noise" : ", tones"));
                        liste[modulation::parametre::mode]->setValue(static_cast<float>(mode) / 3.0f);
                        // The extremes: full depth, feedback at one end or the other.
                        liste[modulation::parametre::depth]->setValue(1.0f);
                        liste[modulation::parametre::feedback]->setValue(genre == hote::Source::bruit ? 1.0f
                                                                                                      : 0.0f);
                        hote::Source source(genre, echantillonnage, graine++);
                        float crete = 0.0f;
                        auto defaut = jouer(*instance, tampon, &source, signal, blocMax, tailles, crete);
                        ASSERT_TRUE(defaut.isEmpty()) << defaut;
                        EXPECT_GT(crete, 0.01f) << "the signal does not come through";
                        defaut = jouer(*instance, tampon, nullptr, queue, blocMax, tailles, crete);
                        ASSERT_TRUE(defaut.isEmpty()) << "in the tail, " << defaut;
                    }
            }
}

TEST_P(HostedPlugin, ParametersAutomatedFromAnotherThreadWhileProcessing)
{
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(hote::preparer(*instance, 48000.0, 512, 2));
    const auto liste = parametres(*instance);
    ASSERT_EQ(liste.size(), modulation::parametre::nombre);
    std::atomic<bool> fini{false};
    std::thread automation(
        [&]
        {
            juce::Random aleatoire(5);
            for (int tour = 0; tour < 300; ++tour)
            {
                for (auto* q : liste) q->setValue(aleatoire.nextFloat());
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            fini = true;
        });
    juce::AudioBuffer<float> tampon(2, 512);
    hote::Source source(hote::Source::bruit, 48000.0, 3);
    juce::Random tailles(9);
    juce::String defaut;
    int blocs = 0;
    float crete = 0.0f;
    while (!fini && defaut.isEmpty())
    {
        defaut = jouer(*instance, tampon, &source, 512, 512, tailles, crete);
        ++blocs;
    }
    automation.join();
    EXPECT_TRUE(defaut.isEmpty()) << defaut;
    EXPECT_GE(blocs, 10) << "processing hardly overlapped the automation";
    EXPECT_GT(crete, 0.01f);
}

TEST_P(HostedPlugin, StateRestoresTheSameValuesInANewInstanceThatSavesTheSameBytes)
{
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(hote::preparer(*instance, 48000.0, 256, 2));
    juce::Random aleatoire(77);
    for (int tour = 0; tour < 3; ++tour)
    {
        SCOPED_TRACE(tour);
        auHasard(*instance, aleatoire);
        const auto attendues = valeurs(*instance);
        ASSERT_EQ(attendues.size(), modulation::parametre::nombre);
        const auto etat = hote::sauver(*instance);
        ASSERT_GT(etat.getSize(), 0u);
        EXPECT_EQ(hote::sauver(*instance), etat) << "two saves differ";

        auto autre = nouvelle();
        ASSERT_NE(autre, nullptr);
        ASSERT_TRUE(hote::preparer(*autre, 48000.0, 256, 2));
        hote::restaurer(*autre, etat);
        silence(*autre, 4);
        const auto lues = valeurs(*autre);
        ASSERT_EQ(lues.size(), attendues.size());
        for (std::size_t i = 0; i < lues.size(); ++i)
        {
            EXPECT_NEAR(lues[i].first, attendues[i].first, pasDe(i) / 100) << ATTENDUS[i].nom;
            // An LV2 host writes its own texts of the values it set, off the plug-in's steps.
            if (format() == Format::vst3 || etiquete(i))
            {
                EXPECT_EQ(lues[i].second, attendues[i].second) << ATTENDUS[i].nom;
            }
        }
        EXPECT_EQ(hote::sauver(*autre), etat) << "the restored instance saves other bytes";
    }
}

TEST_P(HostedPlugin, StateSetWhileProcessingTakesEffect)
{
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(hote::preparer(*instance, 48000.0, 256, 2));
    juce::Random aleatoire(31);
    std::vector<juce::MemoryBlock> etats;
    for (int k = 0; k < 6; ++k)
    {
        auHasard(*instance, aleatoire);
        etats.push_back(hote::sauver(*instance));
    }
    const auto attendues = valeurs(*instance);
    ASSERT_EQ(attendues.size(), modulation::parametre::nombre);

    auto autre = nouvelle();
    ASSERT_NE(autre, nullptr);
    ASSERT_TRUE(hote::preparer(*autre, 48000.0, 256, 2));
    {
        Lecteur lecteur(*autre, 256);
        for (std::size_t k = 0; k < etats.size(); ++k)
        {
            const int avant = lecteur.nombreDeBlocs();
            // Hosts restore on the message thread, some on a loading thread of theirs: this one.
            if (k % 2 == 0)
                hote::restaurer(*autre, etats[k]);
            else
                autre->setStateInformation(etats[k].getData(), static_cast<int>(etats[k].getSize()));
            attendreBlocs(lecteur, avant + 3);
        }
        const auto defaut = lecteur.arreter();
        EXPECT_TRUE(defaut.isEmpty()) << defaut;
    }
    silence(*autre, 4);
    const auto lues = valeurs(*autre);
    ASSERT_EQ(lues.size(), attendues.size());
    for (std::size_t i = 0; i < lues.size(); ++i)
        EXPECT_NEAR(lues[i].first, attendues[i].first, pasDe(i) / 100) << ATTENDUS[i].nom;
    EXPECT_EQ(hote::sauver(*autre), etats.back());
}

// Every parameter a host may automate but the bypass, as validators move them: the plug-in's own
// and, in VST3, the wrapper's program change.
std::vector<juce::AudioProcessorParameter*> automatisables(juce::AudioPluginInstance& p)
{
    std::vector<juce::AudioProcessorParameter*> liste;
    for (auto* q : p.getParameters())
        if (q != p.getBypassParameter() && q->isAutomatable()) liste.push_back(q);
    return liste;
}

// A host's undo, a project reloaded over an open instance, an A/B compare: the state saved a
// moment ago restored over one parameter just moved, each in turn from the host's thread, as a
// validator does. The VST3 program change sets a whole program, which the restore must not let
// come back later. Every value the host reads comes back, and the plug-in saves the same bytes.
TEST_P(HostedPlugin, StateRestoredOverAMovedParameterBringsItBack)
{
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(hote::preparer(*instance, 48000.0, 256, 2));
    const auto propres = parametres(*instance);
    ASSERT_EQ(propres.size(), modulation::parametre::nombre);
    const auto bouges = automatisables(*instance);
    ASSERT_EQ(bouges.size(), propres.size() + (format() == Format::vst3 ? 1 : 0));
    const auto lues = [&]
    {
        std::vector<float> v;
        for (auto* q : propres) v.push_back(q->getValue());
        return v;
    };
    juce::Random aleatoire(25);
    for (const bool enLecture : {false, true})
    {
        std::unique_ptr<Lecteur> lecteur;
        if (enLecture) lecteur = std::make_unique<Lecteur>(*instance, 256);
        const auto echange = [&] { echanger(*instance, lecteur.get()); };
        int restaurations = 0, valeursPerdues = 0, etatsPerdus = 0;
        juce::String premier;
        for (int tour = 0; tour < 200; ++tour)
        {
            for (auto* q : propres) q->setValue(aleatoire.nextFloat());
            echange();
            const auto etat = hote::sauver(*instance);
            // From here the host reads the plug-in's values, not its own writes between steps.
            hote::restaurer(*instance, etat);
            echange();
            for (auto* bouge : bouges)
            {
                const auto avant = lues();
                const float hasard = aleatoire.nextFloat();
                bouge->setValue(hasard);
                echange();
                hote::restaurer(*instance, etat);
                echange();
                ++restaurations;
                const auto apres = lues();
                bool perdue = false;
                for (std::size_t i = 0; i < apres.size(); ++i)
                    if (std::abs(apres[i] - avant[i]) > 1e-6f)
                    {
                        perdue = true;
                        if (premier.isEmpty())
                            premier = "round " + juce::String(tour) + ", " + bouge->getName(64) + " set to " +
                                      juce::String(hasard) + ": " + ATTENDUS[i].nom + " read " +
                                      juce::String(apres[i]) + " where " + juce::String(avant[i]) + " was";
                    }
                valeursPerdues += perdue ? 1 : 0;
                etatsPerdus += hote::sauver(*instance) == etat ? 0 : 1;
            }
        }
        EXPECT_EQ(valeursPerdues, 0) << (enLecture ? "playing: " : "stopped: ") << valeursPerdues << " of "
                                     << restaurations << " restores left a value elsewhere; first, "
                                     << premier;
        EXPECT_EQ(etatsPerdus, 0) << (enLecture ? "playing: " : "stopped: ") << etatsPerdus << " of "
                                  << restaurations << " restores left the plug-in saving other bytes";
        if (lecteur != nullptr)
        {
            const auto defaut = lecteur->arreter();
            EXPECT_TRUE(defaut.isEmpty()) << defaut;
        }
    }
}

// A host may write a switch or a list between its steps (0.34): the plug-in takes the step, saves
// it, and a restore shows the host that step, in the same instance as in a new one.
TEST_P(HostedPlugin, ASwitchOrAChoiceSetBetweenItsStepsComesBackOnItsStep)
{
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(hote::preparer(*instance, 48000.0, 256, 2));
    namespace P = modulation::parametre;
    const struct
    {
        P::Indice indice;
        float normalise;
    } cas[] = {{P::sync, 0.34f}, {P::sync, 0.7f},  {P::mode, 0.34f},
               {P::mode, 0.9f},  {P::note, 0.34f}, {P::voix, 0.34f}};
    const auto liste = parametres(*instance);
    ASSERT_EQ(liste.size(), modulation::parametre::nombre);
    auto autre = nouvelle();
    ASSERT_NE(autre, nullptr);
    ASSERT_TRUE(hote::preparer(*autre, 48000.0, 256, 2));
    const auto listeAutre = parametres(*autre);
    ASSERT_EQ(listeAutre.size(), modulation::parametre::nombre);
    for (const auto& c : cas)
    {
        SCOPED_TRACE(juce::String(ATTENDUS[c.indice].nom) + " at " + juce::String(c.normalise));
        const float attendu = versNormalise(format(), c.indice, surLePas(format(), c.indice, c.normalise));
        EXPECT_NE(attendu, c.normalise) << "the case is on a step";
        liste[c.indice]->setValue(c.normalise);
        echanger(*instance, nullptr);
        const auto etat = hote::sauver(*instance);
        hote::restaurer(*instance, etat);
        echanger(*instance, nullptr);
        EXPECT_EQ(liste[c.indice]->getValue(), attendu) << "restored in the same instance";
        hote::restaurer(*autre, etat);
        echanger(*autre, nullptr);
        EXPECT_EQ(listeAutre[c.indice]->getValue(), attendu) << "restored in a new instance";
    }
}

// Where a host keeps the plug-in's own state block: VST3 in its component's chunk, LV2 in a string
// property, both in the framework's base-64 form.
const juce::String CHAINE_LV2 = "<urn:kerbane:ondeval:StateString> \"";

juce::String codeDans(Format format, const juce::MemoryBlock& hote)
{
    if (format == Format::vst3)
    {
        const auto xml =
            juce::AudioProcessor::getXmlFromBinary(hote.getData(), static_cast<int>(hote.getSize()));
        const auto* composant = xml != nullptr ? xml->getChildByName("IComponent") : nullptr;
        return composant != nullptr ? composant->getAllSubText().trim() : juce::String();
    }
    return hote.toString()
        .fromFirstOccurrenceOf(CHAINE_LV2, false, false)
        .upToFirstOccurrenceOf("\"", false, false);
}

// The plug-in's state block, and what the host keeps after it.
std::pair<juce::MemoryBlock, juce::MemoryBlock> blocDans(Format format, const juce::MemoryBlock& hote)
{
    juce::MemoryBlock m;
    EXPECT_TRUE(m.fromBase64Encoding(codeDans(format, hote)));
    if (m.getSize() < 9) return {};
    const auto taille = std::min<size_t>(
        9 + juce::ByteOrder::littleEndianInt(static_cast<char*>(m.getData()) + 4), m.getSize());
    return {juce::MemoryBlock(m.getData(), taille),
            juce::MemoryBlock(static_cast<char*>(m.getData()) + taille, m.getSize() - taille)};
}

// The document of the plug-in's state inside a host's state.
juce::String notreTexte(Format format, const juce::MemoryBlock& hote)
{
    const auto bloc = blocDans(format, hote).first;
    return bloc.getSize() > 9 ? juce::String::fromUTF8(static_cast<const char*>(bloc.getData()) + 8,
                                                       static_cast<int>(bloc.getSize()) - 9)
                              : juce::String();
}

// The host's state with another document of the plug-in's in it, as a project saved elsewhere.
juce::MemoryBlock avecNotreTexte(Format format, const juce::MemoryBlock& hote, const juce::String& xml)
{
    juce::MemoryBlock nouveau;
    const auto document = juce::parseXML(xml);
    EXPECT_NE(document, nullptr) << xml;
    if (document == nullptr) return {};
    juce::AudioProcessor::copyXmlToBinary(*document, nouveau);
    nouveau.append(blocDans(format, hote).second.getData(), blocDans(format, hote).second.getSize());
    const auto code = nouveau.toBase64Encoding();
    if (format == Format::vst3)
    {
        auto etat = juce::AudioProcessor::getXmlFromBinary(hote.getData(), static_cast<int>(hote.getSize()));
        auto* composant = etat->getChildByName("IComponent");
        composant->deleteAllTextElements();
        composant->addTextElement(code);
        juce::MemoryBlock b;
        juce::AudioProcessor::copyXmlToBinary(*etat, b);
        return b;
    }
    const auto texte =
        hote.toString().replace(CHAINE_LV2 + codeDans(format, hote) + "\"", CHAINE_LV2 + code + "\"");
    return juce::MemoryBlock(texte.toRawUTF8(), texte.getNumBytesAsUTF8());
}

TEST_P(HostedPlugin, TheABSlotNotHeardTravelsWithTheStateAndEqualSlotsKeepTheBytes)
{
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(hote::preparer(*instance, 48000.0, 256, 2));
    juce::Random aleatoire(401);
    auHasard(*instance, aleatoire);
    const auto etatA = hote::sauver(*instance);
    auHasard(*instance, aleatoire);
    const auto etatB = hote::sauver(*instance);
    const auto attendues = valeurs(*instance);
    ASSERT_EQ(attendues.size(), modulation::parametre::nombre);

    // A project saved with B heard and A in the other slot, as the window's switch leaves it.
    const auto parametresDe = [this](const juce::MemoryBlock& b)
    {
        const auto t = notreTexte(format(), b);
        EXPECT_TRUE(t.contains("<ONDEVAL><PARAM")) << t;
        return t.fromFirstOccurrenceOf("<ONDEVAL>", false, false)
            .upToLastOccurrenceOf("</ONDEVAL>", false, false);
    };
    const auto avecA =
        avecNotreTexte(format(), etatB,
                       notreTexte(format(), etatB)
                           .replace("</ONDEVAL>", "<EMPLACEMENT nom=\"A\">" + parametresDe(etatA) +
                                                      "</EMPLACEMENT></ONDEVAL>"));
    for (int tour = 0; tour < 2; ++tour)
    {
        auto autre = nouvelle();
        ASSERT_NE(autre, nullptr);
        ASSERT_TRUE(hote::preparer(*autre, 48000.0, 256, 2));
        hote::restaurer(*autre, avecA);
        silence(*autre, 4);
        const auto lues = valeurs(*autre);
        ASSERT_EQ(lues.size(), attendues.size());
        for (std::size_t i = 0; i < lues.size(); ++i)
            EXPECT_NEAR(lues[i].first, attendues[i].first, pasDe(i) / 100) << ATTENDUS[i].nom;
        EXPECT_EQ(notreTexte(format(), hote::sauver(*autre)), notreTexte(format(), avecA))
            << "the slot not heard is saved again as it came";
    }

    // A slot equal to the one heard leaves the bytes a project without A/B has.
    auto autre = nouvelle();
    ASSERT_NE(autre, nullptr);
    hote::restaurer(
        *autre, avecNotreTexte(format(), etatB,
                               notreTexte(format(), etatB)
                                   .replace("</ONDEVAL>", "<EMPLACEMENT nom=\"A\">" + parametresDe(etatB) +
                                                              "</EMPLACEMENT></ONDEVAL>")));
    EXPECT_EQ(notreTexte(format(), hote::sauver(*autre)), notreTexte(format(), etatB));
}

// The size the editor a host opens has, once its view has attached and settled.
juce::Point<int> tailleEditeur(juce::AudioPluginInstance& p)
{
    juce::AudioProcessorEditor* editeur = nullptr;
    juce::Point<int> taille;
    EXPECT_TRUE(essai::surMessages(
        [&]
        {
            editeur = p.createEditorIfNeeded();
            if (editeur == nullptr) return;
            editeur->addToDesktop(0);
            editeur->setVisible(true);
        }));
    if (editeur == nullptr) return {};
    essai::pomper(200);
    EXPECT_TRUE(essai::entreMessages(
        [&]
        {
            taille = {editeur->getWidth(), editeur->getHeight()};
            editeur->setVisible(false);
            essai::pomper(20);
            essai::vider();
            delete editeur;
        }));
    return taille;
}

TEST_P(HostedPlugin, TheWindowsSizeTravelsWithTheStateAndTheDefaultKeepsTheBytes)
{
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(hote::preparer(*instance, 48000.0, 256, 2));
    const auto defaut = hote::sauver(*instance);
    EXPECT_EQ(tailleEditeur(*instance), juce::Point<int>(1080, 732));
    EXPECT_EQ(notreTexte(format(), hote::sauver(*instance)), notreTexte(format(), defaut))
        << "a window opened at 100 %";

    const auto petite = avecNotreTexte(
        format(), defaut,
        notreTexte(format(), defaut).replace("</ONDEVAL>", "<FENETRE echelle=\"0.75\"/></ONDEVAL>"));
    auto autre = nouvelle();
    ASSERT_NE(autre, nullptr);
    ASSERT_TRUE(hote::preparer(*autre, 48000.0, 256, 2));
    hote::restaurer(*autre, petite);
    EXPECT_EQ(tailleEditeur(*autre), juce::Point<int>(810, 549));
    EXPECT_EQ(notreTexte(format(), hote::sauver(*autre)), notreTexte(format(), petite));
    hote::restaurer(*autre, defaut);
    EXPECT_EQ(tailleEditeur(*autre), juce::Point<int>(1080, 732)) << "a state without a size";
    EXPECT_EQ(notreTexte(format(), hote::sauver(*autre)), notreTexte(format(), defaut));
}

// The renderer as a user runs it, in the run's home; its exit status.
int rendre(const juce::StringArray& arguments)
{
    juce::ChildProcess processus;
    juce::StringArray commande{ONDEVAL_RENDER};
    commande.addArray(arguments);
    if (!processus.start(commande)) return -1;
    processus.readAllProcessOutput();
    return static_cast<int>(processus.getExitCode());
}

TEST_P(HostedPlugin, AUserPresetFileRestoredAsAStateSurvivesASaveAndRestore)
{
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(hote::preparer(*instance, 48000.0, 256, 2));
    // A preset saved by a user, then shared as its file: the file holds the state's document.
    const juce::String nom = juce::String("Partage ") + GetParam().nom;
    ASSERT_EQ(rendre({"--save-preset", nom, "--set", "mode=Phaser", "--set", "rate=1.37", "--set",
                      "feedback=-61", "--set", "mix=64", "--set", "sortie=-2.5"}),
              0);
    const auto fichier = juce::File(juce::SystemStats::getEnvironmentVariable("XDG_DATA_HOME", {}))
                             .getChildFile("Ondeval/presets/" + nom + ".xml");
    ASSERT_TRUE(fichier.existsAsFile()) << fichier.getFullPathName();
    const auto document = juce::parseXML(fichier);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->getStringAttribute("nom"), nom);

    hote::restaurer(*instance, avecNotreTexte(format(), hote::sauver(*instance), fichier.loadFileAsString()));
    silence(*instance, 4);
    const auto lues = valeurs(*instance);
    ASSERT_EQ(lues.size(), modulation::parametre::nombre);
    for (std::size_t i = 0; i < lues.size(); ++i)
        EXPECT_NEAR(lues[i].first,
                    document->getChildByAttribute("id", PARAMETRES[i].id)->getDoubleAttribute("value"),
                    pasDe(i) / 100)
            << ATTENDUS[i].nom;

    // The project keeps the values in the state's own form, without the preset's name.
    const auto etat = hote::sauver(*instance);
    EXPECT_TRUE(
        notreTexte(format(), etat).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <ONDEVAL><PARAM"))
        << notreTexte(format(), etat);
    auto autre = nouvelle();
    ASSERT_NE(autre, nullptr);
    ASSERT_TRUE(hote::preparer(*autre, 48000.0, 256, 2));
    hote::restaurer(*autre, etat);
    silence(*autre, 4);
    const auto relues = valeurs(*autre);
    ASSERT_EQ(relues.size(), lues.size());
    for (std::size_t i = 0; i < lues.size(); ++i) EXPECT_EQ(relues[i], lues[i]) << ATTENDUS[i].nom;
    EXPECT_EQ(notreTexte(format(), hote::sauver(*autre)), notreTexte(format(), etat));
}

// The values a program sets, by the name the host lists it under; null for a name of no program.
const modulation::Valeurs* valeursDuProgramme(const juce::String& nom)
{
    static const auto defaut = modulation::valeursParDefaut();
    if (nom == modulation::NOM_DEFAUT) return &defaut;
    for (const auto& pr : modulation::PREREGLAGES)
        if (nom == juce::String::fromUTF8(pr.nom)) return &pr.valeurs;
    return nullptr;
}

TEST_P(HostedPlugin, ListsSelectsAndRestoresEveryProgram)
{
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(hote::preparer(*instance, 48000.0, 256, 2));
    juce::StringArray noms;
    ASSERT_TRUE(essai::surMessages(
        [&]
        {
            for (int i = 0; i < instance->getNumPrograms(); ++i) noms.add(instance->getProgramName(i));
        }));
    // A VST3 host keeps the plug-in's order; the framework's LV2 host lists the bundle's presets by URI.
    juce::StringArray attendus{modulation::NOM_DEFAUT};
    for (const auto& pr : modulation::PREREGLAGES) attendus.add(juce::String::fromUTF8(pr.nom));
    if (format() == Format::lv2)
    {
        noms.sort(false);
        attendus.sort(false);
    }
    ASSERT_EQ(noms.joinIntoString("|"), attendus.joinIntoString("|"));

    juce::MemoryBlock etatChoisi;
    const modulation::Valeurs* valeursChoisies = nullptr;
    // One after another, as a user goes down the host's list.
    for (int i = 0; i < instance->getNumPrograms(); ++i)
    {
        juce::String nom;
        ASSERT_TRUE(essai::surMessages(
            [&]
            {
                instance->setCurrentProgram(i);
                nom = instance->getProgramName(i);
            }));
        SCOPED_TRACE(nom);
        const auto* attendues = valeursDuProgramme(nom);
        ASSERT_NE(attendues, nullptr);
        // Set on the host's thread, a program's values reach the framework's VST3 host through a
        // block's output, which it hands to the plug-in's controller and not to its parameters;
        // it reads them from the controller when it restores, here a save of its own.
        if (format() == Format::vst3) hote::restaurer(*instance, hote::sauver(*instance));
        essai::attendreQue(
            [&]
            {
                silence(*instance, 1);
                const auto v = valeurs(*instance);
                for (std::size_t k = 0; k < v.size(); ++k)
                    if (std::abs(v[k].first - (*attendues)[k]) > pasDe(k) / 100) return false;
                return v.size() == modulation::parametre::nombre;
            },
            5000);
        const auto lues = valeurs(*instance);
        ASSERT_EQ(lues.size(), modulation::parametre::nombre);
        for (std::size_t k = 0; k < lues.size(); ++k)
            EXPECT_NEAR(lues[k].first, (*attendues)[k], pasDe(k) / 100) << ATTENDUS[k].nom;
        if (nom == "Jet lent")
        {
            etatChoisi = hote::sauver(*instance);
            valeursChoisies = attendues;
        }
    }

    // A state saved after choosing a preset gives a new instance the same values.
    ASSERT_NE(valeursChoisies, nullptr);
    auto autre = nouvelle();
    ASSERT_NE(autre, nullptr);
    ASSERT_TRUE(hote::preparer(*autre, 48000.0, 256, 2));
    hote::restaurer(*autre, etatChoisi);
    silence(*autre, 4);
    const auto lues = valeurs(*autre);
    ASSERT_EQ(lues.size(), modulation::parametre::nombre);
    for (std::size_t k = 0; k < lues.size(); ++k)
        EXPECT_NEAR(lues[k].first, (*valeursChoisies)[k], pasDe(k) / 100) << ATTENDUS[k].nom;
}

// Opens the editor in a window of its own, lets the message loop run, and closes it, `fois` times.
void ouvrirEtFermer(juce::AudioPluginInstance& p, int fois)
{
    for (int k = 0; k < fois; ++k)
    {
        juce::AudioProcessorEditor* editeur = nullptr;
        int largeur = 0, hauteur = 0;
        ASSERT_TRUE(essai::surMessages(
            [&]
            {
                editeur = p.createEditorIfNeeded();
                if (editeur == nullptr) return;
                editeur->addToDesktop(0);
                editeur->setVisible(true);
                largeur = editeur->getWidth();
                hauteur = editeur->getHeight();
            }));
        ASSERT_NE(editeur, nullptr) << "opening " << k;
        EXPECT_GT(largeur, 0);
        EXPECT_GT(hauteur, 0);
        essai::pomper(k % 2 == 0 ? 200 : 20); // the loop runs meanwhile: the view attaches and paints
        // The framework's embedding component answers a resize of the plug-in's window with a
        // callback that holds a bare pointer to itself: the window is hidden and every callback
        // already posted runs before the editor goes, as a host's close would let them.
        bool ferme = false, rattrape = false;
        ASSERT_TRUE(essai::entreMessages(
            [&]
            {
                editeur->setVisible(false);
                essai::pomper(20);
                rattrape = essai::vider();
                delete editeur;
                ferme = p.getActiveEditor() == nullptr;
            }));
        EXPECT_TRUE(rattrape) << "closing " << k << ": the queue did not move";
        EXPECT_TRUE(ferme) << "closing " << k;
    }
}

TEST_P(HostedPlugin, EditorOpensAndClosesRepeatedly)
{
    ASSERT_NE(instance, nullptr);
    ouvrirEtFermer(*instance, 6);
}

TEST_P(HostedPlugin, EditorOpensAndClosesWhileAudioRuns)
{
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(hote::preparer(*instance, 48000.0, 512, 2));
    Lecteur lecteur(*instance, 512);
    attendreBlocs(lecteur, 5);
    ouvrirEtFermer(*instance, 6);
    const auto defaut = lecteur.arreter();
    EXPECT_TRUE(defaut.isEmpty()) << defaut;
}

INSTANTIATE_TEST_SUITE_P(Formats, HostedPlugin, ::testing::ValuesIn(FORMATS),
                         [](const ::testing::TestParamInfo<CasFormat>& cas) { return cas.param.nom; });
} // namespace
