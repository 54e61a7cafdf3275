#include "tests/commun/CompteurAllocations.h"
#include "tests/engine/Outils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

TEST(Allocations, ProcessingNeverAllocates)
{
    using namespace essai;
    auto moteur = std::make_unique<modulation::Moteur>();
    moteur->preparer(44100.0, 512, 2);
    Stereo s = sinus(440.0, 0.5, 44100, 44100.0, 660.0);
    modulation::Transport transport;
    transport.positionValide = transport.enLecture = true;

    // Count known allocations first, one through new and one through malloc, so a broken counter
    // cannot pass silently. The volatile pointers keep the compiler from leaving them out.
    {
        Surveillance sonde;
        int* volatile entier = new int(3);
        delete entier;
        void* volatile brut = std::malloc(16);
        std::free(brut);
        ASSERT_EQ(sonde.allocations(), 2u);
    }

    Surveillance surveillance;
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
    EXPECT_EQ(surveillance.allocations(), 0u);
}
