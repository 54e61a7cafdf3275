/*
 * Turns the command line into one render and an exit status: 0 for success, 1 for an EchecAuto, 2
 * for other reported errors. Options are parsed on the main thread, which then dispatches messages
 * while a worker renders.
 */
#include "tools/OptionsRendu.h"
#include "tools/EcouteAuto.h"
#include "tools/Rendu.h"

#include <cstdio>
#include <juce_events/juce_events.h>
#include <stdexcept>
#include <thread>

int main(int argc, char* argv[])
{
    juce::StringArray arguments;
    try
    {
        arguments = OptionsRendu::lireArguments(argc, argv);
    }
    catch (const std::runtime_error& e)
    {
        std::fprintf(stderr, "ondeval-render: %s\n", e.what());
        return 2;
    }
    if (arguments.contains("--version"))
    {
        std::printf("ondeval-render %s\n", JucePlugin_VersionString);
        return 0;
    }
    if (arguments.contains("--help") || arguments.isEmpty())
    {
        std::fputs(OptionsRendu::usage(), arguments.isEmpty() ? stderr : stdout);
        return arguments.isEmpty() ? 2 : 0;
    }

    // Declared before rendu, so JUCE is running before the renderer exists and shuts down after
    // it.
    juce::ScopedJuceInitialiser_GUI initialisation;
    int statut = 0;
    auto echec = [&statut](const std::exception& e)
    {
        std::fprintf(stderr, "ondeval-render: %s\n", e.what());
        statut = 2;
    };

    std::unique_ptr<Rendu> rendu;
    try
    {
        rendu = std::make_unique<Rendu>(OptionsRendu::analyser(arguments));
    }
    catch (const std::exception& e)
    {
        echec(e);
        return statut;
    }

    // The host's side runs on a worker while this thread is the message thread, as in a host:
    // the plug-in's timers and link callbacks need a running message loop.
    auto* messages = juce::MessageManager::getInstance();
    std::thread travail(
        [&]
        {
            // An exception escaping a thread function ends the process through std::terminate, so
            // failures become a status here.
            try
            {
                rendu->executer();
            }
            catch (const EchecAuto& e)
            {
                std::fprintf(stderr, "%s\n", e.what()); // the controller's own message
                statut = 1;
            }
            catch (const std::exception& e)
            {
                echec(e);
            }
            // Reached after success and after a caught failure alike; without it the main thread
            // would stay in runDispatchLoop.
            messages->stopDispatchLoop();
        });
    messages->runDispatchLoop();
    // Joining first guarantees that statut is final and that the worker has finished with rendu
    // before it is destroyed.
    travail.join();
    rendu.reset();
    return statut;
}
