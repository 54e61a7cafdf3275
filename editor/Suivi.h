#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace kerbane::theme
{

// Follows the system's dark-mode setting and calls `rappel` with the new state when it changes.
class Suivi : public juce::DarkModeSettingListener
{
public:
    explicit Suivi(std::function<void(bool)> rappel);
    ~Suivi() override;

    void darkModeSettingChanged() override;
    // The editor's timer asks too, about once a second: not every system notifies.
    void verifier();

    bool sombre = false;

private:
    std::function<void(bool)> rappel;

    JUCE_DECLARE_NON_COPYABLE(Suivi)
};

} // namespace kerbane::theme
