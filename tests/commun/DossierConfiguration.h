#pragma once

// A configuration folder of the test's own, given as XDG_CONFIG_HOME while it lives.
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

namespace essai
{
struct DossierConfiguration
{
    juce::TemporaryFile temporaire;
    juce::File dossier = temporaire.getFile();
    std::string avant;
    bool avait;

    DossierConfiguration()
    {
        const char* v = std::getenv("XDG_CONFIG_HOME");
        avait = v != nullptr;
        if (avait) avant = v;
        dossier.createDirectory();
        setenv("XDG_CONFIG_HOME", dossier.getFullPathName().toRawUTF8(), 1);
    }
    ~DossierConfiguration()
    {
        if (avait)
            setenv("XDG_CONFIG_HOME", avant.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        dossier.deleteRecursively();
    }
    DossierConfiguration(const DossierConfiguration&) = delete;
    DossierConfiguration& operator=(const DossierConfiguration&) = delete;
};
} // namespace essai
