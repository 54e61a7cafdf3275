#pragma once

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

// Running a built program as a user would, on files in a temporary folder.
namespace essai
{
struct Resultat
{
    int statut = -1;      // -1 when it did not start, or did not finish in time and was killed
    juce::String sortie;  // its standard output, with its error output unless asked apart
    juce::String erreurs; // its error output, when asked apart
};

enum class Erreurs
{
    avecLaSortie,
    aPart
};

// Waits at most delaiMs for the program to finish.
Resultat lancer(const juce::String& programme, const juce::StringArray& arguments, Erreurs erreurs,
                int delaiMs);

#ifdef ONDEVAL_RENDER
// The built renderer: each executable that runs it gets its path from its build as ONDEVAL_RENDER.
inline Resultat lancerRendu(const juce::StringArray& arguments, Erreurs erreurs = Erreurs::avecLaSortie,
                            int delaiMs = 60000)
{
    return lancer(ONDEVAL_RENDER, arguments, erreurs, delaiMs);
}
#endif

// A fixture with a fresh folder for each test, removed afterwards.
class DossierEssai : public ::testing::Test
{
protected:
    explicit DossierEssai(const char* nom) : dossier(juce::File::createTempFile(nom)) {}
    void SetUp() override { ASSERT_TRUE(dossier.createDirectory()); }
    void TearDown() override { dossier.deleteRecursively(); }

    const juce::File dossier;
};

// A 32-bit WAV file in place of whatever was there; false when it could not be written whole.
bool ecrireWav(const juce::File& f, const juce::AudioBuffer<float>& b, double echantillonnage);
// The whole of an audio file, empty when unreadable; its sample rate goes to `echantillonnage` if given.
juce::AudioBuffer<float> lireAudio(const juce::File& f, double* echantillonnage = nullptr);
} // namespace essai
