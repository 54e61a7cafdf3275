#include "services/Membre.h"

#include "services/Connexion.h"
#include "services/Protocole.h"

namespace kerbane::reseau
{
namespace
{
juce::MemoryBlock enUtf8(const juce::String& texte)
{
    return {texte.toRawUTF8(), texte.getNumBytesAsUTF8()};
}
} // namespace

Membre::Membre(const juce::String& nomFil, juce::String nomPlugin_, juce::String role_, juce::String version_,
               bool surFilMessages_)
    : juce::Thread(nomFil), nomPlugin(std::move(nomPlugin_)), role(std::move(role_)),
      version(std::move(version_)), surFilMessages(surFilMessages_), identifiant(juce::Uuid().toString())
{
}

Membre::~Membre()
{
    signalThreadShouldExit();
    notify();
    stopThread(3000);
    std::unique_ptr<Connexion> derniere;
    {
        const std::lock_guard<std::mutex> garde(verrou);
        derniere = std::move(connexion);
    }
    // Destroyed outside the lock: its pending callbacks take the lock themselves.
    derniere.reset();
}

void Membre::envoyer(const juce::var& message)
{
    const auto trame = enUtf8(juce::JSON::toString(message, true));
    const std::lock_guard<std::mutex> garde(verrou);
    if (connexion != nullptr && connecte) envoyerSousVerrou(trame);
}

void Membre::envoyerSousVerrou(const juce::MemoryBlock& trame)
{
    if (!connexion->sendMessage(trame)) connecte = false;
}

bool Membre::changerPiste(const juce::String& nom)
{
    const std::lock_guard<std::mutex> garde(verrou);
    if (nom == piste) return false;
    piste = nom;
    return true;
}

juce::String Membre::nomPiste()
{
    const std::lock_guard<std::mutex> garde(verrou);
    return piste;
}

void Membre::connexionPerdue(const Connexion* perdue)
{
    const std::lock_guard<std::mutex> garde(verrou);
    if (connexion.get() == perdue) connecte = false;
}

void Membre::run()
{
    while (!threadShouldExit())
    {
        if (connecte)
        {
            {
                // The loss may have been reported before the flag was set, or not at all while the
                // message thread is busy: the connection's own state decides.
                const std::lock_guard<std::mutex> garde(verrou);
                if (connexion == nullptr || !connexion->isConnected()) connecte = false;
            }
            if (connecte)
            {
                publierParametres();
                wait(250);
                continue;
            }
        }

        const bool trouve = chercher();
        if (threadShouldExit()) break;
        if (trouve)
        {
            wait(250);
        }
        else
        {
            std::unique_ptr<Connexion> morte;
            {
                const std::lock_guard<std::mutex> garde(verrou);
                morte = std::move(connexion);
            }
            morte.reset();
            wait(2000);
        }
    }
}

std::shared_mutex& Membre::ouvertures()
{
    static std::shared_mutex verrou;
    return verrou;
}

bool Membre::chercher()
{
    const int premier = premierPort();
    for (int port = premier; port < premier + NOMBRE_PORTS && !threadShouldExit(); ++port)
    {
        auto nouvelle = std::make_unique<Connexion>(*this, surFilMessages);
        if (!nouvelle->connectToSocket("127.0.0.1", port, 250)) continue;

        const auto liste = fournirParametres ? fournirParametres() : juce::var(juce::Array<juce::var>());
        std::unique_ptr<Connexion> ancienne;
        {
            // Installed and announced under one lock: no other sender (the measurement thread, a
            // track name) can reach the new connection before its announce.
            const std::lock_guard<std::mutex> garde(verrou);
            ancienne = std::move(connexion);
            connexion = std::move(nouvelle);
            connecte = true;
            annoncerSousVerrou(liste);
        }
        return true;
    }
    return false;
}

void Membre::annoncerSousVerrou(const juce::var& liste)
{
    derniersParametres = juce::JSON::toString(liste, true);
    // The track name is read under the lock the announce is sent with, so that a "piste" message
    // for a newer name cannot overtake it.
    const auto annonce = objet({{"type", "bonjour"},
                                {"id", identifiant},
                                {"plugin", nomPlugin},
                                {"role", role},
                                {"version", version},
                                {"piste", piste},
                                {"logiciel", logiciel},
                                {"parametres", liste}});
    envoyerSousVerrou(enUtf8(juce::JSON::toString(annonce, true)));
}

void Membre::publierParametres()
{
    if (!fournirParametres) return;
    const auto liste = fournirParametres();
    auto texte = juce::JSON::toString(liste, true);
    if (texte == derniersParametres) return;
    derniersParametres = std::move(texte);
    envoyer(objet({{"type", "parametres"}, {"parametres", liste}}));
}
} // namespace kerbane::reseau
