/*
 * Answers position queries with whatever the test last stored in the field: empty until set, like
 * a host that reports nothing, or a playing position built by enLecture.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A host play head whose answers the test sets directly.
struct TeteFactice : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> position;
    juce::Optional<PositionInfo> getPosition() const override { return position; }

    static PositionInfo enLecture(double bpm, double ppq, int num = 4, int den = 4)
    {
        PositionInfo info;
        info.setBpm(bpm);
        info.setPpqPosition(ppq);
        info.setTimeSignature(TimeSignature{num, den});
        info.setIsPlaying(true);
        return info;
    }
};
