#pragma once

#include "plugin/ModulationProcessor.h"

// Every 300 ms takes the peaks and, while the link is up and the input has sounded within the
// last second, sends them with the stereo statistics, the mode, the LFO rate and the tempo.
class ModulationProcessor::FilReleves : public juce::Thread
{
public:
    explicit FilReleves(ModulationProcessor& processeur);
    ~FilReleves() override;

    // The "mesures" message for the peaks just taken.
    juce::var releves(float creteEntree, float creteSortie) const;

private:
    void run() override;

    ModulationProcessor& processeur;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FilReleves)
};
