/*
 * Seconds and quarter notes are derived afresh from one stored sample count at each call, so
 * rounding errors don't add up from block to block.
 */
#include "tools/TeteLecture.h"

TeteLecture::TeteLecture(double tempoHote, int num, int den, bool lecture, double echantillonnageHote)
    : tempo(tempoHote), numerateur(num), denominateur(den), enLecture(lecture),
      echantillonnage(echantillonnageHote)
{
}

juce::Optional<juce::AudioPlayHead::PositionInfo> TeteLecture::getPosition() const
{
    PositionInfo info;
    info.setBpm(tempo);
    info.setTimeSignature(TimeSignature{numerateur, denominateur});
    info.setTimeInSamples(position);
    info.setTimeInSeconds(static_cast<double>(position) / echantillonnage);
    // At 120 BPM and 48000 Hz, sample 96000 gives 4.0 quarter notes.
    info.setPpqPosition(static_cast<double>(position) * tempo / 60.0 / echantillonnage);
    info.setIsPlaying(enLecture);
    return info;
}
