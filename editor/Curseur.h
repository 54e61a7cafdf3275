#pragma once

#include "editor/ModulationEditor.h"

#include <functional>
#include <optional>

// The invisible slider inside a knob, with what a person expects of a knob beyond the framework's:
// Shift for a tenth of the speed (drag and wheel), a burst of wheel notches as one host gesture,
// keys (arrows, Page Up/Down, Home/End, Delete for the default) each as one gesture, and the
// right button asking for the knob's menu instead of dragging.
class ModulationEditor::Curseur : public juce::Slider, private juce::Timer
{
public:
    Curseur();
    ~Curseur() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& roue) override;
    bool keyPressed(const juce::KeyPress& touche) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

    // Sets a value as one host gesture; nothing when it is the current one.
    void poser(double valeur);
    // Ends the wheel's gesture now rather than after its pause.
    void finirGeste();

    // Called on a press of the menu button (right button) instead of a drag, and when the slider
    // gains or loses the keyboard focus.
    std::function<void()> surMenu;
    std::function<void()> surFocus;

    // Travel of one key step, as a proportion of the knob's travel (Shift a tenth, Page ten).
    static constexpr double PAS_TOUCHE = 0.01;
    // Pause after which a burst of wheel notches ends its gesture.
    static constexpr int PAUSE_ROUE_MS = 300;

private:
    void timerCallback() override;
    // The value `proportion` of the travel away from the current one, on the parameter's steps and
    // at least one step away unless at an end.
    double valeurApres(double proportion);
    double caler(double valeur) const;

    // The drag as the framework sees it: the pointer's travel, scaled down while Shift is held.
    juce::Point<float> positionVirtuelle, positionReelle;
    std::optional<ScopedDragNotification> gesteRoue;
    juce::Time dernierCran;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Curseur)
};
