#include "tests/commun/Processeur.h"

namespace essai
{
bool preparer(juce::AudioProcessor& p, double echantillonnage, int canaux, int bloc)
{
    // Any count other than 1 means stereo.
    const auto ensemble = canaux == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout disposition;
    disposition.inputBuses.add(ensemble);
    disposition.outputBuses.add(ensemble);
    if (!p.setBusesLayout(disposition)) return false;
    // prepareToPlay does not store these itself; getSampleRate() and getBlockSize() would
    // otherwise return stale values.
    p.setRateAndBufferSizeDetails(echantillonnage, bloc);
    p.prepareToPlay(echantillonnage, bloc);
    return true;
}

void poser(juce::AudioProcessorValueTreeState& etat, const char* id, float plain)
{
    auto* r = etat.getParameter(id);
    // The host-facing setter takes 0 to 1: on a linear 0 to 100 range, 25 goes in as 0.25.
    r->setValueNotifyingHost(r->convertTo0to1(plain));
}

float brut(const juce::AudioProcessorValueTreeState& etat, const char* id)
{
    return etat.getRawParameterValue(id)->load();
}
juce::MemoryBlock sauver(juce::AudioProcessor& p)
{
    juce::MemoryBlock b;
    p.getStateInformation(b);
    return b;
}

void charger(juce::AudioProcessor& p, const juce::MemoryBlock& b)
{
    p.setStateInformation(b.getData(), static_cast<int>(b.getSize()));
}

juce::String texteEtat(const juce::MemoryBlock& b)
{
    return juce::String::fromUTF8(static_cast<const char*>(b.getData()) + 8,
                                  static_cast<int>(b.getSize()) - 9);
}
} // namespace essai
