#include "services/Connexion.h"

#include "services/Protocole.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace kerbane::reseau
{
namespace
{
// Frames read but not yet handled by the message thread; beyond this the reader stops reading and
// the peer waits. Each waiting callback is charged its payload and a fixed cost for itself (the
// queued message, the callback and the payload's own block), so that a flood of tiny frames is
// bounded as well as a few large ones: at most about 32 000 callbacks wait at once.
constexpr size_t ATTENTE_MAX = 8u << 20;
constexpr size_t COUT_RAPPEL = 256;
// A peer that stalls inside a frame for this long is treated as gone.
constexpr int DELAI_LECTURE_S = 5;

// Writes everything or fails once the deadline has passed. MSG_NOSIGNAL: a closed peer must not
// raise SIGPIPE in the host.
bool ecrireTout(int fd, const char* donnees, size_t taille, int delaiMs)
{
    const auto limite = juce::Time::getMillisecondCounterHiRes() + delaiMs;
    while (taille > 0)
    {
        const auto ecrits = ::send(fd, donnees, taille, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (ecrits > 0)
        {
            donnees += ecrits;
            taille -= static_cast<size_t>(ecrits);
            continue;
        }
        if (ecrits < 0 && errno == EINTR) continue;
        if (ecrits == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;

        const auto reste = static_cast<int>(limite - juce::Time::getMillisecondCounterHiRes());
        if (reste <= 0) return false;
        pollfd attente{fd, POLLOUT, 0};
        if (::poll(&attente, 1, reste) < 0 && errno != EINTR) return false;
    }
    return true;
}

// Out-of-range doubles become infinities (which the setters ignore) instead of undefined behaviour.
float enFloat(double v)
{
    constexpr auto maximum = static_cast<double>(std::numeric_limits<float>::max());
    if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
    if (std::abs(v) > maximum)
        return v > 0.0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}
} // namespace

// Outlives the connection in pending callbacks; a callback runs only while its connection lives.
struct Membre::Connexion::Garde
{
    std::mutex verrou;
    Connexion* connexion = nullptr;
    std::atomic<size_t> enAttente{0};
};

Membre::Connexion::Connexion(Membre& m, bool surFil)
    : juce::Thread("Kerbane lecture"), membre(m), surFilMessages(surFil), garde(std::make_shared<Garde>())
{
    garde->connexion = this;
}

Membre::Connexion::~Connexion()
{
    disconnect();
}

bool Membre::Connexion::connectToSocket(const juce::String& hote, int port, int delaiMs)
{
    {
        const std::shared_lock<std::shared_mutex> ouverture(Membre::ouvertures());
        if (!socket.connect(hote, port, delaiMs)) return false;
    }
    const timeval delai{DELAI_LECTURE_S, 0};
    ::setsockopt(socket.getRawSocketHandle(), SOL_SOCKET, SO_RCVTIMEO, &delai, sizeof(delai));
    vivante = true;
    livrer([](Connexion& c) { c.connectionMade(); }, 0);
    startThread();
    return true;
}

void Membre::Connexion::disconnect()
{
    {
        const std::lock_guard<std::mutex> verrouGarde(garde->verrou);
        garde->connexion = nullptr;
    }
    signalThreadShouldExit();
    {
        const std::lock_guard<std::mutex> verrouPrise(verrouSocket);
        socket.close(); // unblocks the reader
    }
    stopThread(4000);
    vivante = false;
}

bool Membre::Connexion::sendMessage(const juce::MemoryBlock& message)
{
    if (!vivante) return false;
    const auto taille = message.getSize();
    juce::MemoryBlock trame(8 + taille);
    auto* octets = static_cast<char*>(trame.getData());
    const juce::uint32 entete[2] = {juce::ByteOrder::swapIfBigEndian(MAGIE),
                                    juce::ByteOrder::swapIfBigEndian(static_cast<juce::uint32>(taille))};
    std::memcpy(octets, entete, sizeof(entete));
    if (taille > 0) std::memcpy(octets + 8, message.getData(), taille);

    const std::lock_guard<std::mutex> verrouPrise(verrouSocket);
    const int fd = socket.getRawSocketHandle();
    if (fd >= 0 && ecrireTout(fd, octets, trame.getSize(), DELAI_ENVOI_MS)) return true;
    // A frame written in part has broken the stream: end the connection.
    vivante = false;
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    return false;
}

void Membre::Connexion::couper()
{
    const std::lock_guard<std::mutex> verrouPrise(verrouSocket);
    const int fd = socket.getRawSocketHandle();
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

void Membre::Connexion::livrer(std::function<void(Connexion&)> rappel, size_t octets)
{
    const size_t charge = octets + COUT_RAPPEL;
    garde->enAttente += charge;
    auto appel = [g = garde, rappel = std::move(rappel), charge]
    {
        {
            const std::lock_guard<std::mutex> verrouGarde(g->verrou);
            if (g->connexion != nullptr) rappel(*g->connexion);
        }
        g->enAttente -= charge;
    };
    if (!surFilMessages)
        appel();
    else if (!juce::MessageManager::callAsync(std::move(appel)))
        garde->enAttente -= charge;
}

Membre::Connexion::Lecture Membre::Connexion::lireTrame(juce::MemoryBlock& donnees)
{
    juce::uint8 entete[8];
    if (socket.read(entete, sizeof(entete), true) != static_cast<int>(sizeof(entete))) return Lecture::fin;
    if (juce::ByteOrder::littleEndianInt(entete) != MAGIE) return Lecture::fin;
    const auto taille = juce::ByteOrder::littleEndianInt(entete + 4);
    if (taille > TAILLE_MAX) return Lecture::fin;
    if (taille == 0) return Lecture::vide;

    donnees.setSize(taille);
    auto* destination = static_cast<char*>(donnees.getData());
    for (juce::uint32 lus = 0; lus < taille;)
    {
        if (threadShouldExit()) return Lecture::fin;
        const auto morceau = static_cast<int>(std::min<juce::uint32>(taille - lus, 65536));
        const int recus = socket.read(destination + lus, morceau, true);
        if (recus <= 0) return Lecture::fin; // cut inside the frame: nothing of it is delivered
        lus += static_cast<juce::uint32>(recus);
    }
    return Lecture::trame;
}

void Membre::Connexion::run()
{
    while (!threadShouldExit())
    {
        const int pret = socket.waitUntilReady(true, 100);
        if (pret < 0) break;
        if (pret == 0) continue;

        juce::MemoryBlock donnees;
        const auto lecture = lireTrame(donnees);
        if (lecture == Lecture::fin) break;
        if (lecture == Lecture::vide) continue;

        while (garde->enAttente.load() > ATTENTE_MAX && !threadShouldExit()) wait(10);
        const auto taille = donnees.getSize();
        livrer([d = std::move(donnees)](Connexion& c) { c.messageReceived(d); }, taille);
    }
    vivante = false;
    couper(); // the peer sees the end too
    livrer([](Connexion& c) { c.connectionLost(); }, 0);
}

void Membre::Connexion::connectionLost()
{
    membre.connexionPerdue(this);
}

void Membre::Connexion::messageReceived(const juce::MemoryBlock& donnees)
{
    const auto* texte = static_cast<const char*>(donnees.getData());
    const auto taille = static_cast<int>(donnees.getSize());
    if (taille > 0 && !utf8Valide(texte, donnees.getSize())) return;
    if (profondeurJson(texte, donnees.getSize()) > PROFONDEUR_JSON_MAX ||
        !nombresLisibles(texte, donnees.getSize(), true))
        return;

    const auto message = taille > 0 ? juce::JSON::parse(juce::String::fromUTF8(texte, taille)) : juce::var();
    auto* objetRecu = message.getDynamicObject();
    const auto type = objetRecu != nullptr ? objetRecu->getProperty("type").toString() : juce::String();

    if (type == "regler")
    {
        const auto parametre = objetRecu->getProperty("parametre").toString();
        const auto& brut = objetRecu->getProperty("brut");
        if (objetRecu->hasProperty("brut") && !brut.isMethod())
        {
            if (membre.reglerBrut) membre.reglerBrut(parametre, enFloat(brut));
        }
        else if (membre.reglerValeur)
        {
            membre.reglerValeur(parametre, enFloat(objetRecu->getProperty("valeur")));
        }
    }
    else if (type != "bienvenue" && membre.surMessage)
    {
        membre.surMessage(message);
    }
}
} // namespace kerbane::reseau
