// Runs the built renderer as a user would and checks its files, messages and exit statuses.
#include "tests/commun/Lanceur.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
// The helpers write into `dossier` under the name they are given, so a second call with the same
// name targets the same path and the tests can reuse in.wav.
class Rendu : public essai::DossierEssai
{
protected:
    Rendu() : DossierEssai("ondeval-rendu") {}

    // A sine with peaks of 0.5 whose frequency grows with the channel: the second runs twice as
    // fast as the first, so swapped or duplicated channels fail a sample comparison. Counting from
    // i + 1 keeps the first sample from being zero.
    static juce::AudioBuffer<float> signal(int canaux, int longueur)
    {
        juce::AudioBuffer<float> b(canaux, longueur);
        for (int c = 0; c < canaux; ++c)
            for (int i = 0; i < longueur; ++i)
                b.setSample(c, i, static_cast<float>(0.5 * std::sin(0.01 * (i + 1) * (c + 1))));
        return b;
    }

    // A failed write is recorded with EXPECT because gtest's fatal assertions need a function that
    // returns void; the path comes back either way and the test carries on.
    juce::File ecrireWav(const juce::String& nom, int canaux, int longueur, double echantillonnage = 48000.0)
    {
        const auto f = dossier.getChildFile(nom);
        EXPECT_TRUE(essai::ecrireWav(f, signal(canaux, longueur), echantillonnage));
        return f;
    }

    // In the format its extension names, `bits` deep.
    juce::File ecrireAudio(const juce::String& nom, int canaux, int longueur, int bits)
    {
        const auto f = dossier.getChildFile(nom);
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        auto* format = formats.findFormatForFileExtension(f.getFileExtension());
        auto flux = f.createOutputStream();
        // The writer is built on the raw stream while `flux` still owns it, since ownership passes
        // only if the creation succeeds. An unknown extension or an unopened file gives a null
        // writer.
        std::unique_ptr<juce::AudioFormatWriter> w(
            format != nullptr && flux != nullptr
                ? format->createWriterFor(flux.get(), 48000.0, static_cast<unsigned>(canaux), bits, {}, 0)
                : nullptr);
        EXPECT_NE(w, nullptr) << nom;
        // This return comes before the release, so that without a writer `flux` still deletes the
        // stream.
        if (w == nullptr) return f;
        flux.release(); // the writer owns it now
        // The writer is destroyed as the function returns, which completes the file before the
        // caller reads its bytes.
        EXPECT_TRUE(w->writeFromAudioSampleBuffer(signal(canaux, longueur), 0, longueur));
        return f;
    }
};

// An AIFF file whose COMM chunk declares these, at 48 kHz, followed unless `octetsSon` is negative
// by an SSND chunk of that many bytes of samples.
juce::MemoryBlock aiff(int canaux, juce::int32 trames, int bits, int octetsSon)
{
    juce::MemoryOutputStream corps;
    corps.write("AIFFCOMM", 8);
    corps.writeIntBigEndian(18);
    corps.writeShortBigEndian(static_cast<short>(canaux));
    corps.writeIntBigEndian(trames);
    corps.writeShortBigEndian(static_cast<short>(bits));
    const juce::uint8 frequence[10] = {0x40, 0x0E, 0xBB, 0x80}; // 48000 as an 80-bit float
    corps.write(frequence, sizeof(frequence));
    if (octetsSon >= 0)
    {
        corps.write("SSND", 4);
        corps.writeIntBigEndian(8 + octetsSon);
        corps.writeRepeatedByte(0, static_cast<size_t>(8 + octetsSon)); // offset, block size, samples
    }
    juce::MemoryOutputStream fichier;
    fichier.write("FORM", 4);
    fichier.writeIntBigEndian(static_cast<int>(corps.getDataSize()));
    fichier << corps.getMemoryBlock();
    return fichier.getMemoryBlock();
}

// A mono WAV file `bits` deep holding `octetsSon` bytes of samples.
juce::MemoryBlock wav(int bits, int octetsSon)
{
    const int octetsParTrame = std::max(1, bits / 8);
    juce::MemoryOutputStream f;
    f.write("RIFF", 4);
    f.writeInt(36 + octetsSon);
    f.write("WAVEfmt ", 8);
    f.writeInt(16);
    f.writeShort(1); // integer samples
    f.writeShort(1);
    f.writeInt(48000);
    f.writeInt(48000 * octetsParTrame);
    f.writeShort(static_cast<short>(octetsParTrame));
    f.writeShort(static_cast<short>(bits));
    f.write("data", 4);
    f.writeInt(octetsSon);
    f.writeRepeatedByte(0, static_cast<size_t>(octetsSon));
    return f.getMemoryBlock();
}

// An Ogg page's checksum: CRC-32 of polynomial 0x04C11DB7, most significant bit first, from 0.
juce::uint32 sommeOgg(const juce::uint8* octets, size_t n)
{
    juce::uint32 somme = 0;
    for (size_t i = 0; i < n; ++i)
    {
        somme ^= static_cast<juce::uint32>(octets[i]) << 24;
        for (int b = 0; b < 8; ++b)
            somme = (somme & 0x80000000u) != 0 ? (somme << 1) ^ 0x04C11DB7u : somme << 1;
    }
    return somme;
}

// The Ogg stream with its last page placed at `position` frames, its checksum made again: the length
// the reader then takes.
void placerFinOgg(juce::MemoryBlock& ogg, juce::int64 position)
{
    auto* octets = static_cast<juce::uint8*>(ogg.getData());
    size_t page = 0;
    for (size_t i = 0; i + 4 <= ogg.getSize(); ++i)
        if (std::memcmp(octets + i, "OggS", 4) == 0) page = i;
    ASSERT_GT(page, 0u);
    for (int k = 0; k < 8; ++k)
        octets[page + 6 + static_cast<size_t>(k)] = static_cast<juce::uint8>(position >> (8 * k));
    std::memset(octets + page + 22, 0, 4);
    const auto somme = sommeOgg(octets + page, ogg.getSize() - page);
    for (int k = 0; k < 4; ++k)
        octets[page + 22 + static_cast<size_t>(k)] = static_cast<juce::uint8>(somme >> (8 * k));
}

// One word for a POSIX shell.
juce::String citer(const juce::String& mot)
{
    // Nothing is special to the shell between single quotes except the quote itself, so each one
    // closes the word, adds an escaped quote and opens it again: l'eau becomes 'l'\''eau'.
    return "'" + mot.replace("'", "'\\''") + "'";
}
} // namespace

TEST_F(Rendu, BadInputFailsWithOneLineAndNoFile)
{
    const auto stereo = ecrireWav("in.wav", 2, 4800).getFullPathName();
    const auto troisCanaux = ecrireWav("trois.wav", 3, 480).getFullPathName();
    const auto texte = dossier.getChildFile("texte.wav");
    texte.replaceWithText("not audio");
    const auto sortie = dossier.getChildFile("out.wav").getFullPathName();

    struct Cas
    {
        juce::StringArray arguments;
        const char* attendu;
    };
    const Cas cas[] = {
        {{dossier.getChildFile("absent.wav").getFullPathName(), sortie}, "no such file"},
        {{texte.getFullPathName(), sortie}, "not a readable audio file"},
        {{troisCanaux, sortie}, "3 channels"},
        {{"--set", "profondeur=50", stereo, sortie}, "valid: mode, sync, rate"},
        {{"--set", "mix=150", stereo, sortie}, "range 0 to 100"},
        {{"--set", "mode=Vibrato", stereo, sortie}, "valid: Chorus, Flanger, Phaser, Doubler"},
        {{"--signature", "7-8", stereo, sortie}, "--signature"},
        {{"--signature", "0/4", stereo, sortie}, "--signature"},
        {{"--at", "soon", "mix=10", stereo, sortie}, "--at"},
        {{"--at", "-1", "mix=10", stereo, sortie}, "--at"},
        {{"--at", "1", "mix=101", stereo, sortie}, "range 0 to 100"},
        {{"--block", "0", stereo, sortie}, "--block"},
        {{stereo, dossier.getChildFile("absent/out.wav").getFullPathName()}, "cannot write"},
        {{stereo}, "IN and OUT"},
        {{"--capture-editor", "window.jpg", stereo, sortie}, "--capture-editor"},
        {{"--capture-editor", dossier.getChildFile("absent/w.png").getFullPathName(), stereo, sortie},
         "no such directory"},
        {{"--capture-editor", "w.png", "--scale", "3", stereo, sortie}, "--scale"},
        {{"--capture-editor", "w.png", "--scale", "0.7", stereo, sortie}, "--scale"},
        {{"--capture-editor", "w.png", "--scale", "1,5", stereo, sortie}, "--scale"},
        {{"--scale", "2", stereo, sortie}, "--scale only goes with --capture-editor"},
    };
    for (const auto& c : cas)
    {
        const auto r = essai::lancerRendu(c.arguments);
        EXPECT_EQ(r.statut, 2) << c.arguments.joinIntoString(" ");
        EXPECT_TRUE(r.sortie.contains(c.attendu)) << r.sortie;
        EXPECT_EQ(r.sortie.trim().indexOfChar('\n'), -1) << r.sortie;
        EXPECT_FALSE(juce::File(sortie).exists()) << c.arguments.joinIntoString(" ");
    }
    EXPECT_EQ(dossier.findChildFiles(juce::File::findFiles, false, "*out*").size(), 0);
}

TEST_F(Rendu, MixZeroRendersTheInputUnchanged)
{
    // Both passes use the same file names, so the stereo pass renders over the mono result; the
    // channel count checked below shows that the old file was replaced.
    for (const int canaux : {1, 2})
    {
        const auto entree = ecrireWav("in.wav", canaux, 10000, 44100.0);
        const auto sortie = dossier.getChildFile("out.wav");
        // Blocks of 333 do not divide the 10000 input samples: 30 of them make 9990, so the end of
        // the input falls inside a block.
        const auto r =
            essai::lancerRendu({"--set", "mix=0", "--set", "mode=Flanger", "--block", "333", "--tail", "0.5",
                                entree.getFullPathName(), sortie.getFullPathName()});
        ASSERT_EQ(r.statut, 0) << r.sortie;
        double echantillonnage = 0;
        const auto a = essai::lireAudio(entree), b = essai::lireAudio(sortie, &echantillonnage);
        EXPECT_EQ(echantillonnage, 44100.0);
        ASSERT_EQ(b.getNumChannels(), canaux);
        // Half a second of tail at 44100 Hz is 22050 samples, added after the input.
        ASSERT_EQ(b.getNumSamples(), 10000 + 22050);
        for (int c = 0; c < canaux; ++c)
        {
            // The equality is exact: with the mix at zero, the effect may add neither delay nor
            // rounding to the dry sound.
            for (int i = 0; i < 10000; ++i) ASSERT_EQ(a.getSample(c, i), b.getSample(c, i)) << c << " " << i;
            // The tail holds exact zeros, since the input is over and none of the effect's own
            // ringing may come through.
            EXPECT_EQ(b.getMagnitude(c, 10000, 22050), 0.0f);
        }
    }
}

// Without --tail the renderer works the length out from the settings, and --bypass does not
// shorten it. Here 3.435 s is 164880 samples, which makes 169680 with the input; one sample either
// way allows for rounding.
TEST_F(Rendu, DefaultTailFollowsTheSettings)
{
    const auto entree = ecrireWav("in.wav", 2, 4800);
    const auto sortie = dossier.getChildFile("out.wav");
    // Phaser at -95 % feedback rings for 3.435 s.
    const auto r = essai::lancerRendu({"--set", "mode=Phaser", "--set", "feedback=-95", "--bypass",
                                       entree.getFullPathName(), sortie.getFullPathName()});
    ASSERT_EQ(r.statut, 0) << r.sortie;
    EXPECT_NEAR(essai::lireAudio(sortie).getNumSamples(), 4800 + 3.435 * 48000, 1.0);
}

TEST_F(Rendu, ListsTheParametersWithHostTexts)
{
    // No file is named: the list needs none, and the values given by --set show in it. "note=1
    // bar" has to stay a single argument despite its space.
    const auto r = essai::lancerRendu({"--list-params", "--set", "sortie=1.5", "--set", "note=1 bar"});
    ASSERT_EQ(r.statut, 0) << r.sortie;
    juce::StringArray lignes;
    lignes.addLines(r.sortie.trim());
    // The parameters start at index 1: rate is third in the order mode, sync, rate and is found at
    // index 3.
    ASSERT_EQ(lignes.size(), 16);
    EXPECT_TRUE(lignes[3].startsWith("rate") && lignes[3].contains("0.80 Hz")) << lignes[3];
    EXPECT_TRUE(lignes[15].contains("+1.5 dB")) << lignes[15];
    EXPECT_TRUE(lignes[4].contains("1 bar")) << lignes[4];
    EXPECT_TRUE(lignes[12].contains("12000 Hz")) << lignes[12];
}

TEST_F(Rendu, AutomationAppliesAtTheFirstBlockAtOrAfterItsTime)
{
    // Output gain jumps from 0 dB to -12 dB at 0.1 s = 4800 samples, i.e. at the block starting at 5000.
    const auto entree = ecrireWav("in.wav", 2, 9600);
    const auto sortie = dossier.getChildFile("out.wav");
    // With the mix at zero and no tail, the output gain is the only thing that can make the output
    // differ from the input.
    const auto r = essai::lancerRendu({"--set", "mix=0", "--block", "1000", "--tail", "0", "--at", "0.1",
                                       "sortie=-12", entree.getFullPathName(), sortie.getFullPathName()});
    ASSERT_EQ(r.statut, 0) << r.sortie;
    // A gain of -12 dB is a factor of about 0.25. The check at sample 9000, 4000 samples or 83 ms
    // into the change, asks for less than 0.5, so the glide need not be quite over.
    const auto a = essai::lireAudio(entree), b = essai::lireAudio(sortie);
    // Sample 4999 is the last of the block that starts at 4000. The time 4800 falls within that
    // block, which must still play at the old gain.
    EXPECT_EQ(b.getSample(0, 4999), a.getSample(0, 4999));
    // The gain then glides down (smoothed), so it has left unity right after the block start.
    EXPECT_LT(std::abs(b.getSample(0, 9000)), std::abs(a.getSample(0, 9000)) * 0.5f);
}

// Headers declaring what no file of their format and size holds, refused before a frame is read,
// whether rendered or only listened to by Auto. Readers that believed them looped for ever, divided
// by zero, read from a start never set or rendered hours of silence. (A hang ends in this test's
// CTest timeout.)
TEST_F(Rendu, ImpossibleHeadersAreRefusedAtOnce)
{
    // A fuzzed AIFF file: one channel, 122 frames of 65040 bits, no SSND chunk.
    juce::MemoryOutputStream trouve;
    ASSERT_TRUE(juce::Base64::convertFromBase64(
        trouve,
        "Rk9STQAAAPZBSUZGQ09NTQAAABIAAQAAAHr+EEAO/0QAAAAAAAAATgBTRABT0AAAAAAAAAADohgB//2u//kBRAKPA9r9Vf6g"
        "/+sBNgKBA8z9R/6S/90BKAJzA779Of6E/zf+5f1lA7D9K/52/8EBDAKp/F0C4jT86PwDzP1H/pL/3QEoAnMD/S//GQ=="));
    // Four seconds: two pages of sound, the first of which gives the stream's start.
    const auto ogg = ecrireAudio("court.ogg", 1, 4 * 48000, 16);
    juce::MemoryBlock oggLong;
    ASSERT_TRUE(ogg.loadFileAsData(oggLong));
    placerFinOgg(oggLong, juce::int64{1} << 31);
    struct Cas
    {
        const char* nom; // its extension picks the format
        juce::MemoryBlock octets;
        juce::String attendu;
    };
    const Cas cas[] = {
        {"trouve.aif", trouve.getMemoryBlock(), "bad sample size (65040 bits)"},
        {"zero-bit.aif", aiff(1, 100, 0, 200), "bad sample size (0 bits)"},
        {"douze-bits.aif", aiff(2, 100, 12, 300), "bad sample size (12 bits)"},
        {"vingt-bits.wav", wav(20, 300), "bad sample size (20 bits)"},
        {"negatif.aif", aiff(1, -100, 16, 200), "bad length (-100 frames)"},
        {"sans-son.aif", aiff(1, 100, 16, -1), "no sound data"},
        {"long.ogg", oggLong, "2147483648 frames declared in " + juce::String(oggLong.getSize()) + " bytes"},
    };
    const auto sortie = dossier.getChildFile("out.wav");
    for (const auto& c : cas)
    {
        const auto entree = dossier.getChildFile(c.nom);
        ASSERT_TRUE(entree.replaceWithData(c.octets.getData(), c.octets.getSize()));
        for (const bool autoSeul : {false, true})
        {
            sortie.deleteFile();
            const auto r =
                essai::lancerRendu(autoSeul ? juce::StringArray{"--auto-only", entree.getFullPathName()}
                                            : juce::StringArray{"--tail", "0", entree.getFullPathName(),
                                                                sortie.getFullPathName()});
            EXPECT_EQ(r.statut, 2) << c.nom << (autoSeul ? " (Auto)" : "") << ": " << r.sortie;
            EXPECT_EQ(r.sortie,
                      "ondeval-render: cannot read '" + entree.getFullPathName() + "': " + c.attendu + "\n")
                << c.nom;
            EXPECT_FALSE(sortie.exists()) << c.nom;
        }
    }
}

TEST_F(Rendu, ACutShortFileRendersWhatItHoldsWithOneWarning)
{
    struct Cas
    {
        const char* nom; // its extension picks the format
        int canaux, bits, octetsCoupes;
    };
    // The sizes are written as frames times bytes per frame, 8 for 32-bit stereo and 4 for 32-bit
    // mono or 16-bit stereo; the odd bytes added to two of them cut through a frame. The first
    // row, uncut, checks that a whole file brings no warning.
    const Cas cas[] = {
        {"entier.wav", 2, 32, 0},
        {"stereo.wav", 2, 32, 1000 * 8},   // whole frames
        {"mono.wav", 1, 32, 1000 * 4 + 3}, // and part of one more
        {"vide.wav", 2, 32, 4800 * 8},     // nothing left after the header
        {"stereo.aiff", 2, 16, 700 * 4 + 1},
    };
    constexpr int declarees = 4800;
    const auto sortie = dossier.getChildFile("out.wav");
    for (const auto& c : cas)
    {
        // The header keeps its sizes; the bytes cut are the last samples, which end these files.
        const auto entree = ecrireAudio(c.nom, c.canaux, declarees, c.bits);
        juce::MemoryBlock octets;
        ASSERT_TRUE(entree.loadFileAsData(octets));
        // Shrinking the block keeps its beginning, so the header still declares 4800 frames.
        octets.setSize(octets.getSize() - static_cast<size_t>(c.octetsCoupes));
        ASSERT_TRUE(entree.replaceWithData(octets.getData(), octets.getSize()));
        const int octetsParTrame = c.canaux * c.bits / 8;
        // The division rounds up because a frame that has lost even one byte is lost whole. For
        // mono.wav, 4003 bytes at 4 per frame count as 1001 frames, leaving 3799; for stereo.aiff,
        // 2801 bytes count as 701, leaving 4099.
        const int presentes = declarees - (c.octetsCoupes + octetsParTrame - 1) / octetsParTrame;

        // The error output is kept apart so that it can be compared whole. A truncated input is a
        // warning and not a failure: the status stays 0.
        const auto r = essai::lancerRendu(
            {"--set", "mix=0", "--tail", "0", entree.getFullPathName(), sortie.getFullPathName()},
            essai::Erreurs::aPart);
        ASSERT_EQ(r.statut, 0) << c.nom << ": " << r.erreurs;
        // The text is compared to its last line break, which rules out a second warning; a
        // complete file must give an empty text.
        EXPECT_EQ(r.erreurs, presentes < declarees
                                 ? "ondeval-render: warning: '" + entree.getFullPathName() +
                                       "' is truncated: " + juce::String(declarees) + " frames declared, " +
                                       juce::String(presentes) + " read\n"
                                 : juce::String())
            << c.nom;
        // The output is compared with the input as read back and not with signal(), because 16-bit
        // storage has already rounded the samples. Only the frames present are compared; for
        // vide.wav there are none, and the two size checks do the work.
        const auto a = essai::lireAudio(entree), b = essai::lireAudio(sortie);
        ASSERT_EQ(b.getNumSamples(), presentes) << c.nom;
        ASSERT_EQ(b.getNumChannels(), c.canaux) << c.nom;
        for (int k = 0; k < c.canaux; ++k)
            for (int i = 0; i < presentes; ++i)
                ASSERT_EQ(a.getSample(k, i), b.getSample(k, i)) << c.nom << " " << i;
    }
}

TEST_F(Rendu, VersionAndHelpGoToTheStandardOutput)
{
    const auto version = essai::lancerRendu({"--version"}, essai::Erreurs::aPart);
    EXPECT_EQ(version.statut, 0);
    // The whole output must be this one line, so that a script can read the version from it.
    EXPECT_EQ(version.sortie, juce::String("ondeval-render ") + ONDEVAL_VERSION + "\n");
    EXPECT_EQ(version.erreurs, "");

    const auto aide = essai::lancerRendu({"--help"}, essai::Erreurs::aPart);
    EXPECT_EQ(aide.statut, 0);
    // The line break and the two spaces tie the match to the start of an option's own line, not to
    // a mention of --version inside another text.
    EXPECT_TRUE(aide.sortie.contains("\n  --version ")) << aide.sortie;
}

TEST_F(Rendu, ProgressShowsOnATerminalOnlyAndIsErasedBeforeTheSummary)
{
    // Paced at real time, 1.2 s of input outlasts the first second, before which nothing shows.
    const auto entree = ecrireWav("in.wav", 2, 57600);
    const auto sortie = dossier.getChildFile("out.wav");
    const juce::StringArray arguments{"--realtime", "--tail", "0", entree.getFullPathName(),
                                      sortie.getFullPathName()};

    // Neither output is a terminal here: the error output stays empty and the standard output
    // starts straight with the summary, so the progress line has gone to neither.
    const auto r = essai::lancerRendu(arguments, essai::Erreurs::aPart);
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_EQ(r.erreurs, "") << "nothing but errors and warnings off a terminal";
    EXPECT_TRUE(r.sortie.startsWith("out.wav: 1.20 s, ")) << r.sortie;

    // script(1) gives the renderer a terminal for both its outputs and copies what it shows.
    const juce::File script("/usr/bin/script");
    // The checks off a terminal have already run by now; only the second half is skipped.
    if (!script.existsAsFile()) GTEST_SKIP() << "no script(1) to give the renderer a terminal";
    // script takes the command as one string and passes it to a shell, so the program's path and
    // each argument are quoted separately.
    juce::String commande = citer(ONDEVAL_RENDER);
    for (const auto& a : arguments) commande << " " << citer(a);
    // Here q silences script's own messages, e returns the renderer's status as its own, f flushes
    // as it goes and c gives the command. The typescript file goes to /dev/null, as the copy on
    // the standard output is enough.
    const auto t = essai::lancer(script.getFullPathName(), {"-qefc", commande, "/dev/null"},
                                 essai::Erreurs::aPart, 60000);
    ASSERT_EQ(t.statut, 0) << t.sortie << t.erreurs;
    // The line is drawn over itself, and erased just before the summary.
    const auto fin = t.sortie.lastIndexOf("x real time\033[K");
    ASSERT_GE(fin, 0) << t.sortie;
    // What was last drawn lies between the carriage return before `fin` and `fin` itself. With no
    // carriage return the search gives -1, and the + 1 then starts at the beginning of the text.
    const auto ligne = t.sortie.substring(t.sortie.substring(0, fin).lastIndexOfChar('\r') + 1, fin);
    EXPECT_TRUE(ligne.startsWith("ondeval-render: ") && ligne.contains("%, ")) << ligne;
    // After the last drawing come a carriage return, an erase and the summary with nothing between
    // them, so no remains of the progress line can show beside it.
    EXPECT_TRUE(t.sortie.substring(fin).startsWith("x real time\033[K\r\033[Kout.wav: 1.20 s, ")) << t.sortie;
}

// The window's picture after the input has played: the mode's card selected, the knobs of that
// mode where the layout puts them, at the pixel scale asked for.
TEST_F(Rendu, CapturesTheWindowAfterTheInputHasPlayed)
{
    // Three seconds: three hundred columns of the takes' history.
    const auto entree = ecrireWav("in.wav", 2, 3 * 48000);
    const struct
    {
        const char* mode;
        int carte;
        const char* echelle;
        bool rangeeDeQuatre; // Chorus and Doubler fill the second row from x = 362
    } cas[] = {{"Chorus", 0, "1", true},
               {"Flanger", 1, "2", false},
               {"Doubler", 3, "0.75", true},
               {"Phaser", 2, "1.5", false}};
    for (const auto& c : cas)
    {
        const auto image = dossier.getChildFile(juce::String(c.mode) + ".png");
        const auto r = essai::lancerRendu(
            {"--set", juce::String("mode=") + c.mode, "--capture-editor", image.getFullPathName(), "--scale",
             c.echelle, entree.getFullPathName(), dossier.getChildFile("out.wav").getFullPathName()});
        ASSERT_EQ(r.statut, 0) << r.sortie;
        const auto png = juce::ImageFileFormat::loadFrom(image);
        ASSERT_TRUE(png.isValid()) << c.mode;
        const double k = juce::String(c.echelle).getDoubleValue();
        const auto f = static_cast<float>(k);
        ASSERT_EQ(png.getWidth(), juce::roundToInt(1080 * k)) << c.mode;
        ASSERT_EQ(png.getHeight(), juce::roundToInt(732 * k)) << c.mode;
        const auto px = [&](float x, float y)
        { return png.getPixelAt(juce::roundToInt(x * f), juce::roundToInt(y * f)); };

        // Card centres, right of their texts: the selected one is the dark indigo of its gradient.
        const float largeurCarte = (1048.0f - 30.0f) * 0.25f;
        for (int i = 0; i < 4; ++i)
        {
            const float x = 16 + static_cast<float>(i) * (largeurCarte + 10) + largeurCarte - 12;
            const float lum = px(x, 56 + 50).getPerceivedBrightness();
            if (i == c.carte)
                EXPECT_LT(lum, 0.6f) << c.mode << " card " << i;
            else
                EXPECT_GT(lum, 0.9f) << c.mode << " card " << i;
        }
        // The first knob of the sound row has its cap where its row starts: 362 for four, 522 for two.
        const float x0 = c.rangeeDeQuatre ? 362.0f : 522.0f;
        EXPECT_GT(px(x0 + 80, 530 + 58).getPerceivedBrightness(), 0.8f) << c.mode << " knob cap";
        // The display after real audio: coloured curves (or takes) in the movement view, the
        // goniometer's indigo points, the readouts' coloured values.
        const auto colores = [&](juce::Rectangle<int> zone, float saturation)
        {
            int n = 0;
            const auto z = (zone.toDouble() * k).toNearestInt();
            for (int y = z.getY(); y < z.getBottom(); ++y)
                for (int x = z.getX(); x < z.getRight(); ++x)
                    if (png.getPixelAt(x, y).getSaturation() > saturation) ++n;
            return static_cast<int>(n / (k * k));
        };
        EXPECT_GT(colores({68, 158, 606, 168}, 0.3f), 1200) << c.mode << " curves";
        EXPECT_GT(colores({710, 158, 178, 178}, 0.15f), 300) << c.mode << " goniometer";
        EXPECT_GT(colores({902, 170, 140, 120}, 0.4f), 60) << c.mode << " readouts";
        // The status line's light text over the dark band: its ink, which a smaller text spreads
        // over fewer pixels of partial brightness.
        double encre = 0;
        for (int y = juce::roundToInt(672 * k); y < juce::roundToInt(688 * k); ++y)
            for (int x = juce::roundToInt(22 * k); x < juce::roundToInt(400 * k); ++x)
                encre += std::max(0.0f, png.getPixelAt(x, y).getPerceivedBrightness() - 0.25f);
        EXPECT_GT(encre, 100 * k * k) << c.mode << " status line";
    }
}
