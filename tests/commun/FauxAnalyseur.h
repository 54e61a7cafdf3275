#pragma once

#include <juce_core/juce_core.h>

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A stand-in for the analyser: listens on a loopback port with plain POSIX sockets and frames
// by hand (magic, length, little-endian), so the wire format is checked without the framework's
// help. Records every message with its arrival time; can misbehave on demand.
class FauxAnalyseur
{
public:
    static constexpr std::uint32_t MAGIE = 0x4B455242;

    struct Arrivee
    {
        double temps = 0.0; // high-resolution milliseconds
        int connexion = 0;  // 1 for the first connection kept, 2 for the next...
        std::string texte;
        juce::var message;
    };

    explicit FauxAnalyseur(int port);
    ~FauxAnalyseur();

    // Picks six free loopback ports below the ephemeral range and hands the first to the
    // plug-in through KERBANE_PORT_ESSAI. Call once per process, before any member starts.
    static int choisirPremierPort();

    bool ecoute() const { return ecouteFd.load() >= 0; }
    void fermer();  // the analyser quits: client and listener closed
    bool rouvrir(); // and comes back on the same port
    void fermerClient();
    void fermerSitotAcceptees(int nombre); // the next connections are accepted and closed at once
    void suspendreLecture(bool suspendue);

    bool envoyer(const std::string& json);
    bool envoyerTrame(std::uint32_t magie, std::uint32_t longueur, const std::string& charge);
    bool envoyerOctets(const std::string& octets);

    int connexions() const { return nombreConnexions.load(); }
    int fermeesSitot() const { return nombreFermeesSitot.load(); }
    bool clientOuvert() const;
    // Set when the peer closed the connection or broke the framing.
    int finsDuClient() const { return nombreFins.load(); }
    std::vector<Arrivee> recus(const std::string& type = {}) const;
    size_t nombre(const std::string& type) const { return recus(type).size(); }

    // The keys of a received object, in the order they came on the wire.
    static std::vector<std::string> cles(const juce::var& message);

    // The loopback address at `port`, and a frame header's little-endian word: for other fake
    // peers of the same executable.
    static sockaddr_in adresse(int port);
    static std::uint32_t lireLE(const char* p);

private:
    void boucle();
    void accepter();
    void lire(int fd, int generation);
    void fermerClientSousVerrou();
    bool ouvrirEcoute();

    const int port;
    std::atomic<int> ecouteFd{-1};
    mutable std::mutex verrou;
    int client = -1;
    int generation = 0;
    std::string tampon;
    std::vector<Arrivee> arrivees;
    std::atomic<int> nombreConnexions{0}, nombreFermeesSitot{0}, nombreFins{0}, aFermerSitot{0};
    std::atomic<bool> lectureSuspendue{false}, arret{false};
    std::thread fil;
};
