#include "plugin/EcritureAtomique.h"

#include <filesystem>

namespace
{
// Where a file is written before it takes its name: hidden, and without the target's extension.
constexpr const char* SUFFIXE_ECRITURE = ".ecriture";
} // namespace

bool ecrireAtomiquement(const juce::File& cible, const juce::String& texte)
{
    const auto ecriture =
        cible.getSiblingFile("." + cible.getFileName() + "." +
                             juce::String::toHexString(juce::Random().nextInt64()) + SUFFIXE_ECRITURE);
    {
        juce::FileOutputStream flux(ecriture);
        if (!flux.openedOk() || !flux.setPosition(0) || !flux.truncate().wasOk() ||
            !flux.writeText(texte, false, false, "\n"))
        {
            ecriture.deleteFile();
            return false;
        }
        flux.flush();
        if (flux.getStatus().failed())
        {
            ecriture.deleteFile();
            return false;
        }
    }
    // One rename, which replaces the old file in a single step where a move would first delete it.
    std::error_code erreur;
    std::filesystem::rename(ecriture.getFullPathName().toStdString(), cible.getFullPathName().toStdString(),
                            erreur);
    if (erreur) ecriture.deleteFile();
    return !erreur;
}
