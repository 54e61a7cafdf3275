/*
 * Gives a test a juce::AudioProcessor that makes no sound and carries only a parameter tree built
 * from reglages(). The object is its own listener, so a gesture begun or ended on a parameter
 * comes back through the private callbacks, and each raises its counter. Values go in through
 * poser and come out through brut, both working on the same tree.
 */
#pragma once

#include "plugin/Parametres.h"
#include "tests/commun/Processeur.h"

#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's fifteen parameters on a bare processor, without its own link member, and a count
// of the host-visible gestures made on them.
class ProcesseurEssai final : public juce::AudioProcessor, private juce::AudioProcessorListener
{
public:
    // Listening starts in the body, once the tree and both counters are built, so no callback can
    // reach an unbuilt member.
    ProcesseurEssai() : parametres(*this, nullptr, "ONDEVAL", reglages()) { addListener(this); }
    ~ProcesseurEssai() override { removeListener(this); }

    float brut(const char* id) const { return essai::brut(parametres, id); }
    void poser(const char* id, float plain) { essai::poser(parametres, id, plain); }

    juce::AudioProcessorValueTreeState parametres;
    // Atomic, since a gesture callback runs on whichever thread makes the gesture. Nothing here
    // resets them; they are equal when every gesture begun has ended.
    std::atomic<int> debutsGeste{0}, finsGeste{0};

    const juce::String getName() const override { return "Essai"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    // Leaves the buffer as it came. Without the using line below, this override would hide the
    // double-precision overload.
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

private:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*,
                               const juce::AudioProcessorListener::ChangeDetails&) override
    {
    }
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override { ++debutsGeste; }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override { ++finsGeste; }
};
