// The renderer's input files: the bytes of an input, after a first byte of options, are written to
// a temporary file that the renderer reads and renders, as `ondeval-render [options] IN OUT` does
// (without its command line). It must finish with success or std::runtime_error; a rendered file
// holds the input's channels at its rate, finite and bounded when the input was within [-1, 1].
#include "plugin/ModulationProcessor.h"
#include "tests/fuzz/Commun.h"
#include "tests/fuzz/Echec.h"
#include "tests/fuzz/Octets.h"
#include "tools/OptionsRendu.h"
#include "tools/Rendu.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace
{
juce::File* dossier = nullptr;

void effacerDossier()
{
    if (dossier != nullptr) dossier->deleteRecursively();
}

// The rendered file against its input: same channels and rate, and, for an input within [-1, 1]
// over the rendered length, an output finite and bounded.
void verifierSortie(const juce::File& entree, const juce::File& sortie)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> lu(formats.createReaderFor(entree));
    const std::unique_ptr<juce::AudioFormatReader> rendu(formats.createReaderFor(sortie));
    if (lu == nullptr || rendu == nullptr) echec("a rendered file, or its input, cannot be read again");
    if (rendu->numChannels != lu->numChannels || rendu->sampleRate != lu->sampleRate)
        echec("rendered %u channels at %g Hz from %u at %g Hz", rendu->numChannels, rendu->sampleRate,
              lu->numChannels, lu->sampleRate);
    const int n = static_cast<int>(std::min<juce::int64>(rendu->lengthInSamples, 1 << 20));
    const int canaux = static_cast<int>(rendu->numChannels);
    juce::AudioBuffer<float> a(canaux, n), b(canaux, n);
    a.clear();
    lu->read(&a, 0, static_cast<int>(std::min<juce::int64>(n, lu->lengthInSamples)), 0, true, canaux > 1);
    rendu->read(&b, 0, n, 0, true, canaux > 1);
    for (int c = 0; c < canaux; ++c)
        for (int i = 0; i < n; ++i)
            if (const float x = a.getSample(c, i); !std::isfinite(x) || std::fabs(x) > 1.0f) return;
    for (int c = 0; c < canaux; ++c)
        for (int i = 0; i < n; ++i)
            if (const float y = b.getSample(c, i); !std::isfinite(y) || std::fabs(y) >= 100.0f)
                echec("rendered sample %d of channel %d is %g for an input within [-1, 1]", i, c,
                      static_cast<double>(y));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialiserJuce();
    fuzz::choisirPorts(); // the processors' link members find no analyser
    dossier = new juce::File(juce::File::getSpecialLocation(juce::File::tempDirectory)
                                 .getChildFile("ondeval-fuzz-entree-" + juce::String(::getpid())));
    dossier->createDirectory();
    {
        // Brings the framework's static objects into being before the exit handler is registered.
        ModulationProcessor processeur;
    }
    fuzz::detruireALaSortie(effacerDossier);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille)
{
    Octets o(donnees, taille);
    const auto choix = o.u8();
    const char* extensions[] = {".wav", ".aif", ".flac", ".ogg"};
    const int blocs[] = {512, 1, 64, 4096};

    OptionsRendu options;
    options.entree = dossier->getChildFile(juce::String("entree") + extensions[choix & 3]).getFullPathName();
    options.sortie = dossier->getChildFile("sortie.wav").getFullPathName();
    options.bloc = blocs[(choix >> 2) & 3];
    options.contourne = (choix & 16) != 0;
    if ((choix & 32) != 0) options.tempo = 120.0;
    if ((choix & 64) == 0) options.queue = 0.0; // otherwise the plug-in's own tail
    const juce::File entree(options.entree), sortie(options.sortie);
    const auto octets = o.texte(o.reste());
    if (!entree.replaceWithData(octets.data(), octets.size())) echec("cannot write %s", options.entree.toRawUTF8());
    sortie.deleteFile();

    bool rendu = false;
    try
    {
        Rendu(options).executer();
        rendu = true;
    }
    catch (const std::runtime_error& e)
    {
        if (std::string(e.what()).empty()) echec("an error without a message");
        if (sortie.exists()) echec("a failed render left its output behind");
    }
    catch (const std::exception& e)
    {
        echec("an exception other than std::runtime_error: %s", e.what());
    }
    if (rendu) verifierSortie(entree, sortie);
    fuzz::pomperMessages();
    return 0;
}
