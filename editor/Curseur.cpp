#include "editor/Curseur.h"

#include <cmath>

namespace
{
constexpr float FIN = 0.1f;              // Shift's share of the normal speed
constexpr double PROPORTION_CRAN = 0.15; // travel of one wheel unit, as the framework's slider
} // namespace

ModulationEditor::Curseur::Curseur()
{
    setWantsKeyboardFocus(true);
}

ModulationEditor::Curseur::~Curseur()
{
    finirGeste();
}

void ModulationEditor::Curseur::finirGeste()
{
    stopTimer();
    gesteRoue.reset();
}

void ModulationEditor::Curseur::timerCallback()
{
    finirGeste();
}

double ModulationEditor::Curseur::caler(double v) const
{
    // As the slider keeps its values: on the steps from the minimum, within the range.
    const double bas = getMinimum(), pas = getInterval();
    return juce::jlimit(bas, getMaximum(), pas > 0.0 ? bas + pas * std::floor((v - bas) / pas + 0.5) : v);
}

double ModulationEditor::Curseur::valeurApres(double proportion)
{
    const double avant = caler(getValue()), pas = getInterval();
    const double depart = valueToProportionOfLength(avant);
    double cible = caler(proportionOfLengthToValue(juce::jlimit(0.0, 1.0, depart + proportion)));
    if (cible == avant && pas > 0.0 && proportion != 0.0)
        cible = caler(avant + (proportion > 0 ? pas : -pas));
    return cible;
}

void ModulationEditor::Curseur::poser(double valeur)
{
    // Compared on the slider's steps (the parameter may hold a value a float's width off them), so
    // that no empty gesture reaches the host.
    if (caler(valeur) == caler(getValue())) return;
    ScopedDragNotification geste(*this);
    setValue(valeur, juce::sendNotificationSync);
}

void ModulationEditor::Curseur::mouseDown(const juce::MouseEvent& e)
{
    finirGeste();
    if (e.mods.isPopupMenu())
    {
        if (surMenu) surMenu();
        return;
    }
    positionVirtuelle = positionReelle = e.position;
    juce::Slider::mouseDown(e);
}

void ModulationEditor::Curseur::mouseDrag(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu()) return;
    // The framework's drag is absolute from the press; feeding it a position that moves a tenth as
    // far under Shift makes the fine travel continuous when Shift is pressed or let go mid-drag.
    positionVirtuelle += (e.position - positionReelle) * (e.mods.isShiftDown() ? FIN : 1.0f);
    positionReelle = e.position;
    juce::Slider::mouseDrag(e.withNewPosition(positionVirtuelle));
}

void ModulationEditor::Curseur::mouseUp(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu()) return;
    juce::Slider::mouseUp(e.withNewPosition(positionVirtuelle));
}

void ModulationEditor::Curseur::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& roue)
{
    if (!isEnabled() || e.mods.isAnyMouseButtonDown()) return;
    // Some systems deliver one notch twice.
    if (e.eventTime == dernierCran) return;
    dernierCran = e.eventTime;
    const float crans = (std::abs(roue.deltaX) > std::abs(roue.deltaY) ? -roue.deltaX : roue.deltaY) *
                        (roue.isReversed ? -1.0f : 1.0f);
    if (crans == 0.0f) return;
    const double cible =
        valeurApres(static_cast<double>(crans) * PROPORTION_CRAN * (e.mods.isShiftDown() ? FIN : 1.0f));
    // One gesture for the whole burst: hosts make each gesture an undo step.
    if (!gesteRoue) gesteRoue.emplace(*this);
    setValue(cible, juce::sendNotificationSync);
    startTimer(PAUSE_ROUE_MS);
}

bool ModulationEditor::Curseur::keyPressed(const juce::KeyPress& touche)
{
    const auto mods = touche.getModifiers();
    if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown()) return false;
    const double pas = mods.isShiftDown() ? PAS_TOUCHE * FIN : PAS_TOUCHE;
    const int code = touche.getKeyCode();
    double cible = 0.0;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        cible = valeurApres(pas);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        cible = valeurApres(-pas);
    else if (code == juce::KeyPress::pageUpKey)
        cible = valeurApres(10 * pas);
    else if (code == juce::KeyPress::pageDownKey)
        cible = valeurApres(-10 * pas);
    else if (code == juce::KeyPress::homeKey)
        cible = getMinimum();
    else if (code == juce::KeyPress::endKey)
        cible = getMaximum();
    else if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
        cible = getDoubleClickReturnValue();
    else
        return false;
    finirGeste();
    poser(cible);
    return true;
}

void ModulationEditor::Curseur::focusGained(FocusChangeType)
{
    if (surFocus) surFocus();
}

void ModulationEditor::Curseur::focusLost(FocusChangeType)
{
    if (surFocus) surFocus();
}
