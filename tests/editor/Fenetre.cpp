/*
 * Implements the shared window fixture: it prepares a processor, opens its editor, and lets tests
 * set parameters, run the message loop, play sound and send mouse events. Sound goes through
 * processBlock on the calling thread, and `joues` carries the position from one call to the next.
 * A tempo is announced by playing one silent block under a temporary play head.
 */
#include "tests/editor/Fenetre.h"

#include "tests/plugin/TeteFactice.h"

#include "tests/commun/BoucleMessages.h"
#include "tests/commun/Processeur.h"

#include <algorithm>
#include <cmath>

namespace essai
{
Fenetre::Fenetre(int canaux)
{
    preparer(processeur, 48000.0, canaux, 512);
    editeur.reset(dynamic_cast<ModulationEditor*>(processeur.createEditor()));
}

Fenetre::~Fenetre()
{
    // The editor refers to the processor, so it must go first.
    editeur.reset();
}

void Fenetre::poser(const char* id, float plain)
{
    essai::poser(processeur.arbre(), id, plain);
}

void Fenetre::laisserTourner()
{
    pomper(150);
    if (editeur != nullptr) editeur->rafraichir();
}

void Fenetre::jouer(int n, float amplitude, int bloc)
{
    constexpr double pi = 3.141592653589793;
    const double echantillonnage = processeur.getSampleRate();
    const int canaux = processeur.getTotalNumInputChannels();
    juce::AudioBuffer<float> tampon(canaux, bloc);
    juce::MidiBuffer midi;
    for (int fait = 0; fait < n; fait += bloc)
    {
        const int k = std::min(bloc, n - fait);
        // Shrinks the last block without reallocating: n = 1000 with blocks of 512 gives 512, then
        // 488.
        tampon.setSize(canaux, k, false, false, true);
        for (int i = 0; i < k; ++i)
        {
            const double t = static_cast<double>(joues + i) / echantillonnage;
            // Weights 0.6 and 0.4 add up to 1, so the sum never exceeds `amplitude`.
            const double base = 0.6 * std::sin(2.0 * pi * 220.0 * t);
            tampon.setSample(0, i,
                             static_cast<float>(amplitude * (base + 0.4 * std::sin(2.0 * pi * 330.0 * t))));
            if (canaux > 1)
                tampon.setSample(
                    1, i, static_cast<float>(amplitude * (base + 0.4 * std::sin(2.0 * pi * 277.0 * t))));
        }
        processeur.processBlock(tampon, midi);
        joues += k;
    }
}

juce::MouseEvent souris(juce::Component& c, juce::Point<float> position, int clics,
                        std::optional<juce::Point<float>> appui)
{
    const auto instant = juce::Time::getCurrentTime();
    // Giving `appui` also marks the event as dragged.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, &c, &c, instant, appui.value_or(position), instant, clics,
                            appui.has_value());
}

void Fenetre::annoncerTempo(double bpm, int numerateur, int denominateur)
{
    TeteFactice tete;
    tete.position = TeteFactice::enLecture(bpm, 0.0, numerateur, denominateur);
    processeur.setPlayHead(&tete);
    jouer(512, 0.0f);
    // The play head is a local, so the processor must let go of it before returning.
    processeur.setPlayHead(nullptr);
}

} // namespace essai
