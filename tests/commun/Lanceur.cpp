/*
 * Runs external programs and captures what they print, and moves audio between buffers and files.
 * Failures show in the returned value: a Resultat left at its defaults, false, or an empty buffer.
 */
#include "tests/commun/Lanceur.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace essai
{
Resultat lancer(const juce::String& programme, const juce::StringArray& arguments, Erreurs erreurs,
                int delaiMs)
{
    // Apart, the error output goes to a file so that the standard output can be read on its own.
    const juce::TemporaryFile journal;
    juce::StringArray commande;
    // The shell takes the journal's path as $1, drops it, and redirects the error output there.
    // Passing "$@" keeps arguments with spaces whole, and exec puts the program in the shell's
    // place, so the exit status and kill apply to it directly.
    if (erreurs == Erreurs::aPart)
        commande.addArray({"/bin/sh", "-c", "f=$1; shift; exec \"$@\" 2>\"$f\"", "sh",
                           journal.getFile().getFullPathName()});
    commande.add(programme);
    commande.addArray(arguments);
    const int flux = erreurs == Erreurs::aPart
                         ? juce::ChildProcess::wantStdOut
                         : juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr;
    juce::ChildProcess processus;
    Resultat r;
    if (!processus.start(commande, flux)) return r;
    // Reading comes before waiting, because a program that fills the pipe would stall and never
    // finish. The delay counts from the end of the output; past it the program is killed, and the
    // result has its output but no status.
    r.sortie = processus.readAllProcessOutput();
    if (!processus.waitForProcessToFinish(delaiMs))
    {
        processus.kill();
        return r;
    }
    r.statut = static_cast<int>(processus.getExitCode());
    if (erreurs == Erreurs::aPart) r.erreurs = journal.getFile().loadFileAsString();
    return r;
}

bool ecrireWav(const juce::File& f, const juce::AudioBuffer<float>& b, double echantillonnage)
{
    // An output stream appends to an existing file.
    f.deleteFile();
    auto flux = f.createOutputStream();
    if (flux == nullptr) return false;
    juce::WavAudioFormat wav;
    // At 32 bits JUCE writes WAV samples as floats, so values beyond ±1 are not clipped. Until the
    // writer exists, flux still owns the stream and frees it on failure.
    std::unique_ptr<juce::AudioFormatWriter> w(wav.createWriterFor(
        flux.get(), echantillonnage, static_cast<unsigned>(b.getNumChannels()), 32, {}, 0));
    if (w == nullptr) return false;
    flux.release(); // the writer owns it now
    return w->writeFromAudioSampleBuffer(b, 0, b.getNumSamples());
}

juce::AudioBuffer<float> lireAudio(const juce::File& f, double* echantillonnage)
{
    juce::AudioFormatManager m;
    m.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> r(m.createReaderFor(f));
    // An unreadable file gives a buffer without channels and leaves echantillonnage untouched.
    if (r == nullptr) return {};
    juce::AudioBuffer<float> b(static_cast<int>(r->numChannels), static_cast<int>(r->lengthInSamples));
    r->read(&b, 0, b.getNumSamples(), 0, true, true);
    if (echantillonnage != nullptr) *echantillonnage = r->sampleRate;
    return b;
}
} // namespace essai
