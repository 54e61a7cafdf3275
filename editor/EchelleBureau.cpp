// Alone in its file: the framework's X11 declarations bring the X headers' macros with them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/EchelleBureau.h"

#include <juce_gui_basics/juce_gui_basics.h>

double echelleBureau()
{
#if JUCE_LINUX || JUCE_BSD
    // The Standalone's windows are scaled by the framework itself.
    if (juce::JUCEApplicationBase::isStandaloneApp()) return 1.0;
    auto* x = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* reglages = x != nullptr ? x->getXSettings() : nullptr;
    if (reglages == nullptr) return 1.0;
    using Type = juce::XWindowSystemUtilities::XSetting::Type;
    const auto facteur = reglages->getSetting(juce::XWindowSystem::getWindowScalingFactorSettingName());
    if (facteur.type == Type::integer && facteur.integerValue > 0) return facteur.integerValue;
    // In 1024ths of a dot per inch.
    const auto dpi = reglages->getSetting("Xft/DPI");
    if (dpi.type == Type::integer && dpi.integerValue > 0) return dpi.integerValue / 1024.0 / 96.0;
#endif
    return 1.0;
}
