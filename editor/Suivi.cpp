#include "editor/Suivi.h"

namespace kerbane::theme
{

namespace
{
// On macOS the framework reads the user default "AppleInterfaceStyle" being "Dark".
bool systemeSombre()
{
    return juce::Desktop::getInstance().isDarkModeActive();
}
} // namespace

Suivi::Suivi(std::function<void(bool)> r) : sombre(systemeSombre()), rappel(std::move(r))
{
    juce::Desktop::getInstance().addDarkModeSettingListener(this);
}

Suivi::~Suivi()
{
    juce::Desktop::getInstance().removeDarkModeSettingListener(this);
}

void Suivi::darkModeSettingChanged()
{
    verifier();
}

void Suivi::verifier()
{
    const bool maintenant = systemeSombre();
    if (maintenant == sombre) return;
    sombre = maintenant;
    if (rappel) rappel(sombre);
}

} // namespace kerbane::theme
