// The capture changing hands between the audio thread, the message thread and a host preparing on
// a thread of its own, all at once. Meant to run under ThreadSanitizer as well.
#include "auto/Auto.h"
#include "tests/commun/BoucleMessages.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using kerbane::autoreglage::Auto;
using kerbane::autoreglage::Resultat;

namespace
{
constexpr int BLOC = 32;
// The audio thread writes sample k as 1 + k % TOUR on the left, its opposite on the right: exact
// in float, never silent, and a block starts where (value - 1) is a multiple of BLOC.
constexpr std::int64_t TOUR = 1 << 20;
constexpr std::array<double, 2> ECHANTILLONNAGES{8000.0, 12000.0};
constexpr int DELAI_MS = 20000;

// Empty when `b` is what one listening can have recorded from that audio thread: a run of
// consecutive samples from the start of a block, both channels, at most six seconds.
std::string defaut(const juce::AudioBuffer<float>& b, double echantillonnage)
{
    if (echantillonnage != ECHANTILLONNAGES[0] && echantillonnage != ECHANTILLONNAGES[1])
        return "rate " + std::to_string(echantillonnage);
    if (b.getNumChannels() != 2) return std::to_string(b.getNumChannels()) + " channels";
    const int n = b.getNumSamples();
    if (n > static_cast<int>(6.0 * echantillonnage))
        return std::to_string(n) + " samples at " + std::to_string(echantillonnage);
    for (int i = 0; i < n; ++i)
    {
        const float g = b.getSample(0, i);
        if (b.getSample(1, i) != -g) return "channels differ at " + std::to_string(i);
        if (i == 0 && (static_cast<std::int64_t>(g) - 1) % BLOC != 0)
            return "starts inside a block: " + std::to_string(g);
        const float precedent = i > 0 ? b.getSample(0, i - 1) : 0.0f;
        if (i > 0 && g != (precedent == static_cast<float>(TOUR) ? 1.0f : precedent + 1.0f))
            return "after " + std::to_string(precedent) + " comes " + std::to_string(g) + " at " +
                   std::to_string(i);
    }
    return {};
}
} // namespace

// Listenings end at varied points, by the message thread or by a full capture, while blocks keep
// arriving; preparations for the same rate come all the time and some for another rate resize the
// capture. Every recording handed to the worker must hold only samples really written in its own
// listening, in order, with no block torn or missing.
TEST(CaptureConcurrente, EveryRecordingIsARunOfWrittenBlocks)
{
    Auto a;
    a.preparerCapture(ECHANTILLONNAGES[0], 2);

    std::mutex verrou; // what the worker found
    std::vector<std::string> defauts;
    int pleins = 0, vides = 0;
    a.fonctionCalcul = [&](const juce::AudioBuffer<float>& b, double echantillonnage)
    {
        const auto d = defaut(b, echantillonnage);
        const std::lock_guard<std::mutex> garde(verrou);
        if (!d.empty()) defauts.push_back(d);
        ++(b.getNumSamples() > 0 ? pleins : vides);
        return Resultat{};
    };

    std::atomic<bool> fin{false};
    std::atomic<int> rang{0}; // index into ECHANTILLONNAGES of the rate the host prepares for
    std::atomic<int> preparations{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> bloc(2, BLOC);
            for (std::int64_t k = 0; !fin; k += BLOC)
            {
                for (int i = 0; i < BLOC; ++i)
                {
                    const auto v = static_cast<float>(1 + (k + i) % TOUR);
                    bloc.setSample(0, i, v);
                    bloc.setSample(1, i, -v);
                }
                a.ecouter(bloc);
                std::this_thread::yield();
            }
        });
    std::thread hote(
        [&]
        {
            while (!fin)
            {
                a.preparerCapture(ECHANTILLONNAGES[static_cast<size_t>(rang.load())], 2);
                ++preparations;
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });

    constexpr int TOURS = 24;
    for (int t = 0; t < TOURS; ++t)
    {
        ASSERT_TRUE(essai::surMessages(
            [&]
            {
                if (a.etat == Auto::applique) a.remettre();
                a.demarrer();
            }));
        ASSERT_EQ(a.etat, Auto::ecoute);
        // One round in three the host switches rate during the listening.
        if (t % 3 == 2) rang = 1 - rang;
        // Ends after a tenth, half, nine tenths of the capture, or once it is full.
        const double part = std::array<double, 4>{0.1, 0.5, 0.9, 1.0}[static_cast<size_t>(t % 4)];
        const int cible = static_cast<int>(part * a.longueurCapture());
        ASSERT_TRUE(essai::attendreQue([&] { return a.ecrits >= cible || !a.ecouteEnCours(); }, DELAI_MS));
        ASSERT_TRUE(essai::surMessages([&] { a.finirEcoute(); }));
        ASSERT_TRUE(
            essai::attendreQue([&] { return a.etat == Auto::applique || a.etat == Auto::echec; }, DELAI_MS))
            << "round " << t;
    }
    fin = true;
    audio.join();
    hote.join();

    const std::lock_guard<std::mutex> garde(verrou);
    for (const auto& d : defauts) ADD_FAILURE() << d;
    // The rounds that end after half of an undisturbed capture or more compute on it.
    EXPECT_GE(pleins, 1);
    EXPECT_GT(preparations, TOURS);
    std::cout << pleins << " recordings checked, " << vides << " empty, " << TOURS - pleins - vides
              << " listenings that heard too little, " << preparations << " preparations\n";
}
