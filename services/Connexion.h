#pragma once

#include "services/Membre.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace kerbane::reseau
{
// One TCP connection to the analyser, framed as the framework's inter-process connection (magic
// and payload length, both little-endian, then the payload) but read and written with bounds: a
// peer can neither make it allocate more than TAILLE_MAX per frame nor hold a sender longer than
// DELAI_ENVOI_MS. A wrong magic, an oversized or truncated frame, or a failed write ends it.
class Membre::Connexion : private juce::Thread
{
public:
    static constexpr juce::uint32 MAGIE = 0x4B455242;
    static constexpr juce::uint32 TAILLE_MAX = 1u << 20;
    static constexpr int DELAI_ENVOI_MS = 500;

    Connexion(Membre& membre, bool surFilMessages);
    ~Connexion() override;

    bool connectToSocket(const juce::String& hote, int port, int delaiMs);
    // False when the frame was not written whole in time; the connection has then ended.
    bool sendMessage(const juce::MemoryBlock& message);
    // Open and still reading: false as soon as the reader has seen the end.
    bool isConnected() const { return vivante.load(); }
    void disconnect();

    void connectionMade() {}
    void connectionLost();
    void messageReceived(const juce::MemoryBlock& donnees);

private:
    struct Garde;
    enum class Lecture
    {
        trame,
        vide,
        fin
    };

    void run() override;
    Lecture lireTrame(juce::MemoryBlock& donnees);
    void couper();
    void livrer(std::function<void(Connexion&)> rappel, size_t octets);

    Membre& membre;
    const bool surFilMessages;
    juce::StreamingSocket socket;
    // Guards the socket's handle against closing while it is written to or shut down.
    std::mutex verrouSocket;
    std::atomic<bool> vivante{false};
    std::shared_ptr<Garde> garde;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Connexion)
};
} // namespace kerbane::reseau
