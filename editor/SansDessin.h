#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A look-and-feel that draws no rotary slider: the knobs draw themselves around an invisible one.
class SansDessin : public juce::LookAndFeel_V4
{
public:
    void drawRotarySlider(juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override {}
};

// The one instance every knob's slider uses; it outlives every editor. Built on first use: as a
// global it would be built before the framework's own globals it reads.
SansDessin& sansDessin();
