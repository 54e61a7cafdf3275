#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kerbane::theme
{
// The Standalone's own texts in French, like the window: its Options menu, the notice over the
// window, the audio settings dialog. The framework passes most of them through its translation,
// which this installs (the Standalone's process is ours alone); a few it sets as plain English
// literals, which a quarter-second look over the application's windows rewrites through the same
// table. Plug-ins in a host never create it: the host's process and texts are not ours.
class Autonome : private juce::Timer
{
public:
    Autonome();
    ~Autonome() override;

    // The table's text, in the framework's translation-file format.
    static juce::String table();

private:
    void timerCallback() override;
};
} // namespace kerbane::theme
