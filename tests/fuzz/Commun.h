#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// What the fuzz targets that use the framework share. The calling thread (libFuzzer's main thread,
// which runs every input) becomes the message thread.
namespace fuzz
{
// Once per process, before anything of the plug-in exists.
void initialiserJuce();

// Called at the end of the initialisation with what destroys the target's objects. At exit, that
// runs first and the framework then shuts down, so that no thread is left running while the
// process's static objects (those of the framework among them) are destroyed.
void detruireALaSortie(std::function<void()> destruction);

// Runs what the message queue holds, at most `maximum` messages, without waiting.
void pomperMessages(int maximum = 1000);

// Six free loopback ports for the link, chosen per process and handed to every member through
// KERBANE_PORT_ESSAI (read once per process); returns the first.
int choisirPorts();

// Each ranged parameter's normalised value finite and within [0, 1], its plain value within its
// range; aborts naming the first that is not.
void verifierParametres(juce::AudioProcessor& processeur, const char* apres);

// One stereo block of a fixed tone through the processor: the output must be finite and bounded.
void verifierSon(juce::AudioProcessor& processeur, int taille, const char* apres);
} // namespace fuzz
