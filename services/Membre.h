#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace kerbane::reseau
{
// One plug-in instance's link to the analyser: a thread that searches the local ports, announces
// the instance, publishes its parameter list when it changes and relays the analyser's settings.
class Membre : public juce::Thread
{
public:
    class Connexion;

    Membre(const juce::String& nomFil, juce::String nomPlugin, juce::String role, juce::String version,
           bool surFilMessages);
    ~Membre() override;

    // Shared by each link while it opens a socket; taken alone by the window while it creates the
    // framework's Desktop, whose first instance (7.0.5, Linux) closes a pipe twice: a descriptor
    // opened between the two closes would be closed under its owner.
    static std::shared_mutex& ouvertures();

    // Sends one message while connected, from any thread; drops it otherwise. A frame that cannot
    // be written within the connection's time limit ends the connection.
    void envoyer(const juce::var& message);

    // The track name, under `verrou`. changerPiste returns false when the name is the stored one.
    bool changerPiste(const juce::String& nom);
    juce::String nomPiste();

    std::function<juce::var()> fournirParametres;
    std::function<void(const juce::String&, float)> reglerValeur;
    std::function<void(const juce::String&, float)> reglerBrut;
    std::function<void(const juce::var&)> surMessage;

    juce::String logiciel;
    const juce::String nomPlugin;
    const juce::String role;
    const juce::String version;
    const bool surFilMessages;
    const juce::String identifiant;

    std::unique_ptr<Connexion> connexion;
    std::mutex verrou;
    juce::String piste;
    juce::String derniersParametres;
    std::atomic<bool> connecte{false};

private:
    void run() override;
    // True when a connection was found; it has then been announced.
    bool chercher();
    // Under `verrou`, on the connection just installed.
    void annoncerSousVerrou(const juce::var& liste);
    void publierParametres();
    // Under `verrou`: writes one frame on the current connection; a failed write ends it.
    void envoyerSousVerrou(const juce::MemoryBlock& trame);
    // Called by a connection that has ended; only the current one may clear `connecte`.
    void connexionPerdue(const Connexion* perdue);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Membre)
};
} // namespace kerbane::reseau
