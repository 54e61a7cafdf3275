#include "tests/engine/Outils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Every heap allocation of this test binary goes through here and is counted.
namespace
{
std::atomic<long> allocations{0};

void* allouer(std::size_t taille)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(taille == 0 ? 1 : taille)) return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t taille)
{
    return allouer(taille);
}
void* operator new[](std::size_t taille)
{
    return allouer(taille);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

TEST(Allocations, TraiterNAlloueJamais)
{
    using namespace essai;
    auto moteur = std::make_unique<modulation::Moteur>();
    moteur->preparer(44100.0, 512, 2);
    Stereo s = sinus(440.0, 0.5, 44100, 44100.0, 660.0);
    modulation::Transport transport;
    transport.positionValide = transport.enLecture = true;

    // Count a known allocation first, so a broken counter cannot pass silently.
    const long repere = allocations.load();
    auto* sonde = new int(3);
    delete sonde;
    ASSERT_EQ(allocations.load(), repere + 1);

    const long avant = allocations.load();
    for (int k = 0; k < 40; ++k)
    {
        modulation::Reglages r;
        r.mode = k % 4;
        r.voix = 1 + k % 4;
        r.sync = (k % 3) == 0;
        r.mix = static_cast<float>(10 * (k % 10));
        r.feedback = (k % 2) ? 95.0f : -95.0f;
        r.coupeHaut = (k % 5) ? 20000.0f : 3000.0f;
        transport.ppq = 0.37 * k;
        const int debut = (k * 1000) % (s.taille() - 1000);
        float* canaux[2] = {s.g.data() + debut, s.d.data() + debut};
        moteur->traiter(canaux, (k % 7) ? 2 : 1, 1000, r, &transport);
        if (k == 20) moteur->remettreAZero();
    }
    EXPECT_EQ(allocations.load(), avant);
}
