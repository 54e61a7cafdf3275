#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// A host of our own: the built bundles loaded through the framework's hosting classes, as a host
// application loads them. Creation, preparation, state and editors run on the message thread, as
// hosts do; processing runs on the caller's thread, which plays the audio thread.
namespace hote
{
enum class Format
{
    vst3,
    lv2
};

// The formats are opened once per run on the message thread, after the run's home is set.
void ouvrirFormats();
void fermerFormats();

struct SupprimerSurFil
{
    void operator()(juce::AudioPluginInstance* p) const;
};
using Instance = std::unique_ptr<juce::AudioPluginInstance, SupprimerSurFil>;

// A new instance of the built plug-in in that format; null with the reason in `erreur`.
Instance charger(Format format, juce::PluginDescription& description, juce::String& erreur);

// The same mono or stereo layout in and out (releasing first when it changes), then the host's
// preparation; false when the layout is refused.
bool preparer(juce::AudioPluginInstance& p, double echantillonnage, int blocMax, int canaux);
void liberer(juce::AudioPluginInstance& p);

// One block under the callback lock, as the framework's own player calls it.
void traiter(juce::AudioPluginInstance& p, juce::AudioBuffer<float>& tampon);

// The plug-in's own parameters, without the bypass and the program change a format may add.
std::vector<juce::AudioProcessorParameter*> parametres(juce::AudioPluginInstance& p);

juce::MemoryBlock sauver(juce::AudioPluginInstance& p);
void restaurer(juce::AudioPluginInstance& p, const juce::MemoryBlock& etat);

// Noise or a pair of tones, different on each channel, continuous from one block to the next.
class Source
{
public:
    enum Genre
    {
        bruit,
        sons
    };
    Source(Genre genre, double echantillonnage, int graine);
    void remplir(juce::AudioBuffer<float>& tampon);

private:
    Genre genre;
    double pas1, pas2;
    double phase = 0.0;
    juce::Random aleatoire;
};

// Empty when every sample is finite and either zero or normal; otherwise where the first bad
// sample is, and what it holds.
juce::String defaut(const juce::AudioBuffer<float>& tampon);
} // namespace hote
