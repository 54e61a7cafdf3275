#pragma once

namespace modulation
{

// Host position for one engine call; ppq is the position of the call's first sample.
struct Transport
{
    bool positionValide = false;
    bool enLecture = false;
    double ppq = 0.0;
    double tempsParMesure = 4.0;
};

} // namespace modulation
