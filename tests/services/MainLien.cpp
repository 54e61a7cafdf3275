#include "tests/services/FauxAnalyseur.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The main thread is the message thread (see Boucle.h); the ports are chosen before any member
// reads them.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    FauxAnalyseur::choisirPremierPort();
    juce::ScopedJuceInitialiser_GUI initialisation;
    return RUN_ALL_TESTS();
}
