#pragma once

// What the window tests share: an instance with its window open, mouse events, an eye on repaint
// requests, and sound played through the processor as a host's audio thread would.
#include "editor/ModulationEditor.h"
#include "plugin/ModulationProcessor.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace essai
{
// An instance with its window open, as a host holds them: prepared at 48 kHz in blocks of 512.
struct Fenetre
{
    explicit Fenetre(int canaux = 2);
    ~Fenetre();

    template <typename T = ModulationEditor::Bouton>
    T& enfant(const char* id) const
    {
        auto* c = dynamic_cast<T*>(editeur->findChildWithID(id));
        if (c == nullptr) throw std::runtime_error(std::string("no child ") + id);
        return *c;
    }
    void poser(const char* id, float plain);
    // Runs the message loop long enough for several ticks of the window's timer, then one tick
    // more, so that a loaded machine whose timer fell behind still shows what a tick does.
    void laisserTourner();

    // `n` samples through processBlock in blocks of at most `bloc`: a steady chord of two partials
    // per channel, a little different on the right, peaking at `amplitude` (0: silence). The chord
    // goes on from where the last call left it.
    void jouer(int n, float amplitude = 0.3f, int bloc = 512);
    // One silent block under a playing host at that tempo and time signature, which the
    // processor then publishes as the host's.
    void annoncerTempo(double bpm, int numerateur = 4, int denominateur = 4);

    ModulationProcessor processeur;
    std::unique_ptr<ModulationEditor> editeur;
    long long joues = 0;
};

// Records the host-visible gestures and values of a processor's parameters, in order.
struct Journal : juce::AudioProcessorListener
{
    explicit Journal(juce::AudioProcessor& p) : processeur(p) { p.addListener(this); }
    ~Journal() override { processeur.removeListener(this); }
    void audioProcessorParameterChanged(juce::AudioProcessor* p, int i, float) override
    {
        lignes.add("set " +
                   dynamic_cast<juce::RangedAudioParameter*>(p->getParameters()[i])->getParameterID());
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override
    {
        lignes.add("begin");
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override { lignes.add("end"); }

    juce::AudioProcessor& processeur;
    juce::StringArray lignes;
};

// A left-button event at a point of a component, as the mouse would deliver it; `appui` is where
// the button went down (the point itself when not given).
juce::MouseEvent souris(juce::Component& c, juce::Point<float> position, int clics = 1,
                        std::optional<juce::Point<float>> appui = {});

// Stands in for a component's cached image to see every repaint request it receives; draws nothing.
struct Espion : juce::CachedComponentImage
{
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++tout;
        return true;
    }
    bool invalidate(const juce::Rectangle<int>& zone) override
    {
        zones.add(zone);
        return true;
    }
    void releaseResources() override {}
    int tout = 0;
    juce::RectangleList<int> zones;
    bool rien() const { return tout == 0 && zones.isEmpty(); }
    void oublier()
    {
        tout = 0;
        zones.clear();
    }
};
} // namespace essai
