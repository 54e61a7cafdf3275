/*
 * Plays the server end of a framed TCP connection on loopback. One background thread polls the
 * listener and at most one client, cuts the incoming bytes into frames and records each as an
 * Arrivee, while the test's threads send, close or read the records. The mutex guards the client
 * descriptor, its generation, the receive buffer and the records; counters and switches are
 * atomics. A closed listener or client is held as -1, which poll ignores, so the loop keeps
 * running through closures and reopenings.
 */
#include "tests/commun/FauxAnalyseur.h"

#include "tests/commun/BoucleMessages.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

sockaddr_in FauxAnalyseur::adresse(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Goes through unsigned bytes, since a plain char may be negative and would spread its sign bit
// over the word. Bytes 42 52 45 4B give 0x4B455242, which is MAGIE.
std::uint32_t FauxAnalyseur::lireLE(const char* p)
{
    const auto* o = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(o[0]) | static_cast<std::uint32_t>(o[1]) << 8 |
           static_cast<std::uint32_t>(o[2]) << 16 | static_cast<std::uint32_t>(o[3]) << 24;
}

namespace
{
// Probes by binding, with the same SO_REUSEADDR as the real listener, so that both get the same
// answer about a port with old connections in TIME_WAIT. The probe is closed again, so nothing
// reserves the port afterwards.
bool libre(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int oui = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof(oui));
    const auto a = FauxAnalyseur::adresse(port);
    const bool ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) == 0;
    ::close(fd);
    return ok;
}

void ecrireLE(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
} // namespace

// The process id picks the first block of six, so that test processes running side by side tend to
// start apart: pid 1601 gives 20006. If one port of a block is taken, the whole block is skipped.
int FauxAnalyseur::choisirPremierPort()
{
    // Below the ephemeral range, so that no outgoing connection takes one of them meanwhile.
    int base = 20000 + static_cast<int>(::getpid() % 1600) * 6;
    for (int essai = 0; essai < 200; ++essai, base += 6)
    {
        if (base > 32000) base = 20000;
        bool tousLibres = true;
        for (int p = base; p < base + 6 && tousLibres; ++p) tousLibres = libre(p);
        if (!tousLibres) continue;
        ::setenv("KERBANE_PORT_ESSAI", std::to_string(base).c_str(), 1);
        return base;
    }
    std::abort();
}

// The thread starts only once the listener has been tried. If that failed, ecouteFd stays -1,
// ecoute() says so, and rouvrir() can try again.
FauxAnalyseur::FauxAnalyseur(int p) : port(p)
{
    ouvrirEcoute();
    fil = std::thread([this] { boucle(); });
}

// The join comes before the closing, so the loop no longer uses the descriptors when they go. Its
// poll wakes at least every 10 ms to see arret.
FauxAnalyseur::~FauxAnalyseur()
{
    arret = true;
    fil.join();
    fermer();
}

bool FauxAnalyseur::ouvrirEcoute()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int oui = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof(oui));
    // Small buffers: an analyser that stops reading fills them quickly.
    const int taille = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &taille, sizeof(taille));
    const auto a = adresse(port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) != 0 || ::listen(fd, 8) != 0)
    {
        ::close(fd);
        return false;
    }
    ecouteFd = fd;
    return true;
}

void FauxAnalyseur::fermer()
{
    const std::lock_guard<std::mutex> garde(verrou);
    fermerClientSousVerrou();
    const int fd = ecouteFd.exchange(-1);
    if (fd >= 0) ::close(fd);
}

bool FauxAnalyseur::rouvrir()
{
    const std::lock_guard<std::mutex> garde(verrou);
    return ecouteFd.load() >= 0 || ouvrirEcoute();
}

void FauxAnalyseur::fermerClient()
{
    const std::lock_guard<std::mutex> garde(verrou);
    fermerClientSousVerrou();
}

// The caller must hold verrou. The system may give the next connection the same descriptor number,
// so the generation is what tells them apart. Clearing the buffer keeps half a frame of the old
// connection from being joined to the new one's bytes.
void FauxAnalyseur::fermerClientSousVerrou()
{
    if (client >= 0) ::close(client);
    client = -1;
    ++generation;
    tampon.clear();
}

void FauxAnalyseur::fermerSitotAcceptees(int nombre)
{
    aFermerSitot = nombre;
}

// A suspended client is left out of the poll, so its data stays in the small kernel buffers until
// the peer can send no more. Its closing also goes unnoticed until reading resumes.
void FauxAnalyseur::suspendreLecture(bool suspendue)
{
    lectureSuspendue = suspendue;
}

bool FauxAnalyseur::clientOuvert() const
{
    const std::lock_guard<std::mutex> garde(verrou);
    return client >= 0;
}

bool FauxAnalyseur::envoyer(const std::string& json)
{
    return envoyerTrame(MAGIE, static_cast<std::uint32_t>(json.size()), json);
}

// The magic and length go out as given, unchecked against the payload, so a test can send a
// malformed frame.
bool FauxAnalyseur::envoyerTrame(std::uint32_t magie, std::uint32_t longueur, const std::string& charge)
{
    std::string octets;
    ecrireLE(octets, magie);
    ecrireLE(octets, longueur);
    return envoyerOctets(octets + charge);
}

// Keeps the lock until the last byte, so that frames sent from two threads cannot mix. A false
// answer may come after part of the data has left. MSG_NOSIGNAL turns a vanished peer into an
// error instead of a SIGPIPE that would end the process.
bool FauxAnalyseur::envoyerOctets(const std::string& octets)
{
    const std::lock_guard<std::mutex> garde(verrou);
    if (client < 0) return false;
    size_t envoyes = 0;
    while (envoyes < octets.size())
    {
        const auto n = ::send(client, octets.data() + envoyes, octets.size() - envoyes, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        envoyes += static_cast<size_t>(n);
    }
    return true;
}

std::vector<std::string> FauxAnalyseur::cles(const juce::var& message)
{
    std::vector<std::string> noms;
    if (auto* o = message.getDynamicObject())
        for (const auto& p : o->getProperties()) noms.push_back(p.name.toString().toStdString());
    return noms;
}

// Returns copies, so the caller can examine them while the loop records more. An empty type
// selects everything.
std::vector<FauxAnalyseur::Arrivee> FauxAnalyseur::recus(const std::string& type) const
{
    const std::lock_guard<std::mutex> garde(verrou);
    if (type.empty()) return arrivees;
    std::vector<Arrivee> choisies;
    for (const auto& a : arrivees)
        if (a.message["type"].toString().toStdString() == type) choisies.push_back(a);
    return choisies;
}

void FauxAnalyseur::boucle()
{
    while (!arret)
    {
        int fdClient, gen;
        {
            // The lock covers only this snapshot: held during the poll, it would block senders and
            // readers. The client may therefore change before lire, which checks the pair again.
            const std::lock_guard<std::mutex> garde(verrou);
            fdClient = lectureSuspendue ? -1 : client;
            gen = generation;
        }
        pollfd attente[2] = {{ecouteFd.load(), POLLIN, 0}, {fdClient, POLLIN, 0}};
        if (::poll(attente, 2, 10) <= 0) continue;
        if (attente[0].fd >= 0 && (attente[0].revents & POLLIN) != 0) accepter();
        // Any event counts, not just POLLIN, so that hang-ups and errors reach recv and are
        // recorded as an end.
        if (fdClient >= 0 && attente[1].revents != 0) lire(fdClient, gen);
    }
}

void FauxAnalyseur::accepter()
{
    const int fd = ::accept(ecouteFd.load(), nullptr, nullptr);
    if (fd < 0) return;
    if (aFermerSitot.load() > 0)
    {
        --aFermerSitot;
        ::close(fd);
        ++nombreFermeesSitot;
        return;
    }
    // Limits how long a send blocks when the peer stops reading, as envoyerOctets holds the lock
    // meanwhile.
    timeval delai{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof(delai));
    const std::lock_guard<std::mutex> garde(verrou);
    // A new connection replaces the current one, and this closing does not count in nombreFins.
    fermerClientSousVerrou();
    client = fd;
    ++nombreConnexions;
}

void FauxAnalyseur::lire(int fd, int gen)
{
    const std::lock_guard<std::mutex> garde(verrou);
    if (fd != client || gen != generation) return; // closed meanwhile
    char morceau[65536];
    const auto n = ::recv(fd, morceau, sizeof(morceau), MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0)
    {
        ++nombreFins;
        fermerClientSousVerrou();
        return;
    }
    tampon.append(morceau, static_cast<size_t>(n));
    // TCP keeps no message boundaries, so one read may bring part of a frame or several. With 30
    // bytes buffered and a length of 10, the first 18 are taken and the other 12 wait for the rest
    // of their frame.
    while (tampon.size() >= 8)
    {
        if (lireLE(tampon.data()) != MAGIE)
        {
            ++nombreFins; // the plug-in broke the framing
            fermerClientSousVerrou();
            return;
        }
        const auto longueur = lireLE(tampon.data() + 4);
        if (tampon.size() < 8 + static_cast<size_t>(longueur)) return;
        Arrivee a;
        a.temps = essai::maintenant();
        a.connexion = nombreConnexions.load();
        a.texte = tampon.substr(8, longueur);
        // Text that is not valid JSON gives a void message but is still recorded, with its raw
        // form in texte.
        a.message =
            juce::JSON::parse(juce::String::fromUTF8(a.texte.data(), static_cast<int>(a.texte.size())));
        arrivees.push_back(std::move(a));
        tampon.erase(0, 8 + static_cast<size_t>(longueur));
    }
}
