#include "tools/EntreeAudio.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace
{
constexpr double ECHANTILLONNAGE_MAX = 768000.0;

[[noreturn]] void erreur(const juce::String& texte)
{
    throw std::runtime_error(texte.toStdString());
}

// Where the frames start in a WAV (RIFF or RF64) or AIFF stream, found as the framework's readers
// find them; nullopt when there is no such chunk. The AIFF reader, which has no start of its own
// without one, stops at its FORM chunk's end and at a version chunk it does not know.
std::optional<juce::int64> debutDesTrames(juce::InputStream& flux)
{
    const auto nom = [](const char* quatre)
    { return static_cast<int>(juce::ByteOrder::littleEndianInt(quatre)); };
    const int forme = flux.readInt();
    const bool riff = forme == nom("RIFF") || forme == nom("RF64");
    if (!riff && forme != nom("FORM")) return std::nullopt;
    const juce::int64 finForme = riff ? flux.getTotalLength() : 8 + flux.readIntBigEndian();
    if (riff) flux.skipNextBytes(4);
    const int type = flux.readInt();
    if (riff ? type != nom("WAVE") : type != nom("AIFF") && type != nom("AIFC")) return std::nullopt;
    const auto fin = std::min(flux.getTotalLength(), finForme);
    while (flux.getPosition() + 8 <= fin)
    {
        const int id = flux.readInt();
        const auto longueur = static_cast<juce::uint32>(riff ? flux.readInt() : flux.readIntBigEndian());
        const auto debut = flux.getPosition();
        if (riff && id == nom("data")) return debut;
        if (!riff && id == nom("SSND")) return debut + 8 + flux.readIntBigEndian(); // offset, block size
        if (!riff && id == nom("FVER"))
            if (const auto version = static_cast<juce::uint32>(flux.readIntBigEndian());
                version != 0 && version != 0xa2805140)
                return std::nullopt;
        const auto suivant = debut + longueur;
        flux.setPosition(riff ? suivant + (longueur & 1) : suivant + (suivant & 1));
    }
    return std::nullopt;
}

// At most the frames a FLAC stream of this file can hold. Each FLAC frame starts at a byte with the
// sync code (0xFFF8 or 0xFFF9) and holds at most 65535 samples; its stream header's total, which
// the reader takes as the length, may be anything.
juce::int64 tramesFlacPossibles(juce::InputStream& flux)
{
    juce::int64 synchros = 0;
    juce::uint8 bloc[65536];
    bool precedentFF = false;
    for (juce::int64 lus; (lus = flux.read(bloc, sizeof(bloc))) > 0;)
        for (juce::int64 i = 0; i < lus; ++i)
        {
            if (precedentFF && (bloc[i] & 0xFE) == 0xF8) ++synchros;
            precedentFF = bloc[i] == 0xFF;
        }
    return synchros * 65535;
}

enum class Sorte
{
    wav,
    aiff,
    flac,
    ogg,
    autre
};

Sorte sorteDe(const juce::AudioFormatReader& lecteur)
{
    const auto format = lecteur.getFormatName();
    if (format == juce::WavAudioFormat().getFormatName()) return Sorte::wav;
    if (format == juce::AiffAudioFormat().getFormatName()) return Sorte::aiff;
    if (format == juce::FlacAudioFormat().getFormatName()) return Sorte::flac;
    if (format == juce::OggVorbisAudioFormat().getFormatName()) return Sorte::ogg;
    return Sorte::autre;
}

// The sample sizes a format has. The WAV and AIFF readers decode 8, 16, 24 and 32 bits; any other
// they read as nothing, and once a frame outgrows their read buffer they loop for ever. An Ogg
// Vorbis stream is decoded to floats whatever size its reader gives.
bool tailleAdmise(Sorte sorte, unsigned bits)
{
    if (sorte == Sorte::wav || sorte == Sorte::aiff)
        return bits == 8 || bits == 16 || bits == 24 || bits == 32;
    return sorte != Sorte::flac || (bits >= 4 && bits <= 32);
}

// An Ogg Vorbis packet decodes to at most 4096 frames (half its longest block) and takes at least
// two bytes of the file: one of its own, one of its page's lacing.
constexpr juce::int64 TRAMES_OGG_PAR_OCTET = 2048;

} // namespace

std::unique_ptr<juce::AudioFormatReader> ouvrirEntree(const juce::File& fichier, const juce::String& nom)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // Buffered: the reader asks for one block at a time, and a file stream makes a system call for
    // each, which at small blocks cost more than the block's processing. The formats tried are those
    // the file's name claims, as the framework does for a file: a stream alone would be tried as any.
    std::unique_ptr<juce::AudioFormatReader> lecteur;
    for (int i = 0; i < formats.getNumKnownFormats() && lecteur == nullptr; ++i)
        if (auto* format = formats.getKnownFormat(i); format->canHandleFile(fichier))
            lecteur.reset(format->createReaderFor(
                new juce::BufferedInputStream(new juce::FileInputStream(fichier), 1 << 16, true), true));
    if (lecteur == nullptr) erreur("cannot read '" + nom + "': not a readable audio file");
    const auto canaux = static_cast<int>(lecteur->numChannels);
    if (canaux < 1 || canaux > 2)
        erreur("'" + nom + "' has " + juce::String(canaux) + " channels: only mono and stereo are supported");
    // A header may give any rate; beyond the highest in use, the engine's delay lines and the output
    // file's header (bytes per second in 32 bits) no longer hold it.
    const double echantillonnage = lecteur->sampleRate;
    if (!(echantillonnage > 0.0 && echantillonnage <= ECHANTILLONNAGE_MAX))
        erreur("cannot read '" + nom + "': bad sample rate (" + juce::String(echantillonnage) + " Hz)");
    // What else the header declares, checked before a frame is read: the readers trust it.
    const auto sorte = sorteDe(*lecteur);
    if (!tailleAdmise(sorte, lecteur->bitsPerSample))
        // As the header gives it: the WAV and AIFF readers widen its 16 bits with their sign.
        erreur("cannot read '" + nom + "': bad sample size (" +
               juce::String(lecteur->bitsPerSample & 0xFFFF) + " bits)");
    const auto trames = lecteur->lengthInSamples;
    if (trames < 0) erreur("cannot read '" + nom + "': bad length (" + juce::String(trames) + " frames)");
    juce::FileInputStream flux(fichier);
    if (!flux.openedOk()) erreur("cannot read '" + nom + "'");
    // Without its sound chunk the AIFF reader reads from a start it never set. (A file cut short
    // after that chunk's header is a truncated one: rendered as far as it goes.)
    if ((sorte == Sorte::wav || sorte == Sorte::aiff) && !debutDesTrames(flux))
        erreur("cannot read '" + nom + "': no sound data");
    // The Ogg reader takes the last page's position as the length, and renders silence up to it.
    if (sorte == Sorte::ogg && trames > TRAMES_OGG_PAR_OCTET * flux.getTotalLength())
        erreur("cannot read '" + nom + "': " + juce::String(trames) + " frames declared in " +
               juce::String(flux.getTotalLength()) + " bytes");
    return lecteur;
}

// The frames really in the file. The WAV and AIFF readers take the header's count and read past
// the end of a file cut short (a crashed recording, a half copy) as silence; the FLAC reader takes
// its stream header's, which a file cut short or damaged may put far beyond what it holds.
juce::int64 tramesPresentes(const juce::AudioFormatReader& lecteur, const juce::File& fichier)
{
    const auto sorte = sorteDe(lecteur);
    if (sorte == Sorte::flac)
    {
        juce::FileInputStream flux(fichier);
        if (!flux.openedOk()) return lecteur.lengthInSamples;
        return std::min(lecteur.lengthInSamples, tramesFlacPossibles(flux));
    }
    const auto octetsParTrame = static_cast<juce::int64>(lecteur.numChannels * lecteur.bitsPerSample / 8);
    if ((sorte != Sorte::wav && sorte != Sorte::aiff) || octetsParTrame <= 0) return lecteur.lengthInSamples;
    juce::FileInputStream flux(fichier);
    if (!flux.openedOk()) return lecteur.lengthInSamples;
    const auto debut = debutDesTrames(flux);
    if (!debut) return lecteur.lengthInSamples;
    return std::clamp<juce::int64>((flux.getTotalLength() - *debut) / octetsParTrame, 0,
                                   lecteur.lengthInSamples);
}
