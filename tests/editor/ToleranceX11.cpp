// The X11 declarations stay in this file: their macros (None, Bool, …) clash with other headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "tests/editor/ToleranceX11.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace essai
{
void tolererErreursX11()
{
#if JUCE_LINUX
    juce::XWindowSystem::getInstance();
    if (auto* x11 = juce::X11Symbols::getInstance())
        x11->xSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
#endif
}
} // namespace essai
