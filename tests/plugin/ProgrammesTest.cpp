// The host's programs: "Default" and the factory presets, as a host lists, selects, saves and
// restores them.
#include "engine/Prereglages.h"
#include "plugin/ModulationProcessor.h"
#include "plugin/Parametres.h"
#include "tests/commun/Processeur.h"

#include <gtest/gtest.h>

namespace
{
namespace P = modulation::parametre;

// What a host hears of the processor: gestures, values and program changes, in order.
struct Journal : juce::AudioProcessorListener
{
    explicit Journal(juce::AudioProcessor& p) : processeur(p) { p.addListener(this); }
    ~Journal() override { processeur.removeListener(this); }
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override { lignes.add("set"); }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& d) override
    {
        if (d.programChanged) lignes.add("program");
    }
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override { lignes.add("begin"); }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override { lignes.add("end"); }

    juce::AudioProcessor& processeur;
    juce::StringArray lignes;
};

modulation::Valeurs valeursDe(ModulationProcessor& p)
{
    modulation::Valeurs v{};
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = essai::brut(p.arbre(), IDS_PARAMETRES[i]);
    return v;
}

juce::MemoryBlock etat(ModulationProcessor& p)
{
    juce::MemoryBlock b;
    p.getStateInformation(b);
    return b;
}
} // namespace

TEST(Programmes, DefaultThenEveryPresetByName)
{
    ModulationProcessor p;
    ASSERT_EQ(p.getNumPrograms(), 1 + modulation::NOMBRE_PREREGLAGES);
    EXPECT_EQ(p.getProgramName(0), "Default");
    for (int k = 0; k < modulation::NOMBRE_PREREGLAGES; ++k)
        EXPECT_EQ(p.getProgramName(k + 1),
                  juce::String::fromUTF8(modulation::PREREGLAGES[static_cast<std::size_t>(k)].nom));
    EXPECT_EQ(p.getProgramName(-1), "");
    EXPECT_EQ(p.getProgramName(p.getNumPrograms()), "");
    EXPECT_EQ(p.getCurrentProgram(), 0) << "a new instance is at its defaults";
}

TEST(Programmes, SelectingOneSetsEveryParameterInOneChangeTheHostRecords)
{
    ModulationProcessor p;
    // From the last preset, so that every program starts from other settings.
    p.setCurrentProgram(p.getNumPrograms() - 1);
    for (int programme = 0; programme < p.getNumPrograms(); ++programme)
    {
        SCOPED_TRACE(p.getProgramName(programme));
        const auto attendues =
            programme == 0 ? modulation::valeursParDefaut()
                           : modulation::PREREGLAGES[static_cast<std::size_t>(programme - 1)].valeurs;
        Journal journal(p);
        p.setCurrentProgram(programme);
        // Every gesture open before the first value, closed after the last: one undo step.
        juce::StringArray attendu;
        for (const char* mot : {"begin", "set", "end"})
            for (int i = 0; i < NOMBRE_PARAMETRES; ++i) attendu.add(mot);
        attendu.add("program");
        EXPECT_EQ(journal.lignes.joinIntoString(","), attendu.joinIntoString(","));
        const auto lues = valeursDe(p);
        for (std::size_t i = 0; i < lues.size(); ++i)
            EXPECT_NEAR(lues[i], attendues[i], modulation::demiPas(static_cast<P::Indice>(i)) / 100)
                << IDS_PARAMETRES[i];
        EXPECT_EQ(p.getCurrentProgram(), programme);
    }

    // Out of range: nothing moves, nothing is told.
    const auto avant = valeursDe(p);
    Journal journal(p);
    p.setCurrentProgram(-1);
    p.setCurrentProgram(p.getNumPrograms());
    EXPECT_TRUE(journal.lignes.isEmpty());
    EXPECT_EQ(valeursDe(p), avant);
}

TEST(Programmes, StateHoldsTheValuesNotTheProgram)
{
    for (int programme : {3, modulation::NOMBRE_PREREGLAGES})
    {
        ModulationProcessor choisi;
        choisi.setCurrentProgram(programme);
        // The same values set one by one, as automation would: the same saved bytes.
        ModulationProcessor regle;
        const auto v = valeursDe(choisi);
        for (std::size_t i = 0; i < v.size(); ++i) essai::poser(regle.arbre(), IDS_PARAMETRES[i], v[i]);
        const auto bloc = etat(choisi);
        EXPECT_EQ(etat(regle), bloc) << programme;

        ModulationProcessor restaure;
        restaure.setStateInformation(bloc.getData(), static_cast<int>(bloc.getSize()));
        EXPECT_EQ(valeursDe(restaure), v) << programme;
        EXPECT_EQ(restaure.getCurrentProgram(), programme) << "restored values show their preset again";

        // One step off on a single knob: no longer that preset; the host keeps the last chosen.
        essai::poser(choisi.arbre(), "depth", v[P::depth] + 1.0f);
        EXPECT_EQ(modulation::prereglageCorrespondant(valeursDe(choisi)), -1);
        EXPECT_EQ(choisi.getCurrentProgram(), programme);
    }
}
