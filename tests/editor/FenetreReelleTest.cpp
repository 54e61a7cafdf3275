// The Standalone application shows the window in a real X window: started as a user starts it,
// found on the screen, captured with the X server's own dump, then closed as a terminal's ^C does.
#include "tests/commun/BoucleMessages.h"
#include "tests/commun/Lanceur.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <csignal>
#include <cstring>
#include <optional>
#include <set>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
juce::String outil(const char* nom)
{
    for (const char* dossier : {"/usr/bin/", "/usr/local/bin/"})
        if (juce::File(juce::String(dossier) + nom).existsAsFile()) return juce::String(dossier) + nom;
    return {};
}

std::uint32_t grandBoutiste(const juce::MemoryBlock& b, size_t champ)
{
    const auto* o = static_cast<const unsigned char*>(b.getData()) + 4 * champ;
    return (std::uint32_t(o[0]) << 24) | (std::uint32_t(o[1]) << 16) | (std::uint32_t(o[2]) << 8) | o[3];
}

// An X window dump (xwd, 24- or 32-bit TrueColor, Z format) as an image; invalid otherwise.
juce::Image lireXwd(const juce::File& f)
{
    juce::MemoryBlock b;
    if (!f.loadFileAsData(b) || b.getSize() < 100) return {};
    const auto taille = grandBoutiste(b, 0), format = grandBoutiste(b, 2);
    const auto largeur = static_cast<int>(grandBoutiste(b, 4)),
               hauteur = static_cast<int>(grandBoutiste(b, 5));
    const auto ordre = grandBoutiste(b, 7), bits = grandBoutiste(b, 11), ligne = grandBoutiste(b, 12);
    const auto masques =
        std::array<std::uint32_t, 3>{grandBoutiste(b, 14), grandBoutiste(b, 15), grandBoutiste(b, 16)};
    const auto couleurs = grandBoutiste(b, 19);
    const size_t debut = taille + 12u * couleurs;
    if (format != 2 || bits != 32 || largeur < 1 || hauteur < 1 ||
        debut + size_t(ligne) * size_t(hauteur) > b.getSize())
        return {};

    juce::Image image(juce::Image::RGB, largeur, hauteur, false);
    const auto* p = static_cast<const unsigned char*>(b.getData()) + debut;
    const auto composante = [](std::uint32_t v, std::uint32_t masque)
    {
        int decalage = 0;
        while (masque != 0 && (masque & 1u) == 0)
        {
            masque >>= 1;
            ++decalage;
        }
        return static_cast<juce::uint8>((v >> decalage) & 0xFFu);
    };
    for (int y = 0; y < hauteur; ++y)
        for (int x = 0; x < largeur; ++x)
        {
            const auto* o = p + size_t(y) * ligne + size_t(x) * 4;
            const std::uint32_t v = ordre == 0 ? (std::uint32_t(o[3]) << 24 | std::uint32_t(o[2]) << 16 |
                                                  std::uint32_t(o[1]) << 8 | o[0])
                                               : (std::uint32_t(o[0]) << 24 | std::uint32_t(o[1]) << 16 |
                                                  std::uint32_t(o[2]) << 8 | o[3]);
            image.setPixelAt(x, y,
                             juce::Colour(composante(v, masques[0]), composante(v, masques[1]),
                                          composante(v, masques[2])));
        }
    return image;
}

// The window named "Ondeval" on the screen: its id and size, from xwininfo's tree.
struct FenetreX
{
    juce::String id;
    int largeur = 0, hauteur = 0;
};
std::optional<FenetreX> chercher(const juce::String& xwininfo)
{
    const auto r = essai::lancer(xwininfo, {"-root", "-tree"}, essai::Erreurs::aPart, 10000);
    for (const auto& l : juce::StringArray::fromLines(r.sortie))
        if (l.contains("\"Ondeval\":"))
        {
            const auto mots = juce::StringArray::fromTokens(l.trim(), true);
            const auto dimensions =
                l.fromFirstOccurrenceOf(")", false, false).trim().upToFirstOccurrenceOf("+", false, false);
            FenetreX f{mots[0], dimensions.upToFirstOccurrenceOf("x", false, false).getIntValue(),
                       dimensions.fromFirstOccurrenceOf("x", false, false).getIntValue()};
            if (f.largeur > 1 && f.hauteur > 1) return f;
        }
    return std::nullopt;
}
} // namespace

TEST(FenetreReelle, TheStandaloneShowsTheWindowAndClosesCleanly)
{
    const auto xwininfo = outil("xwininfo"), xwd = outil("xwd");
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty() || xwininfo.isEmpty() ||
        xwd.isEmpty())
        GTEST_SKIP() << "needs an X display (xvfb-run), xwininfo (x11-utils) and xwd (x11-apps)";

    // Its own home, so that the application's settings file lands in a scratch folder.
    const juce::File maison = juce::File::createTempFile("ondeval-maison");
    ASSERT_TRUE(maison.createDirectory());
    std::vector<std::string> environnement;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "HOME=", 5) != 0) environnement.emplace_back(*e);
    environnement.push_back("HOME=" + maison.getFullPathName().toStdString());
    std::vector<char*> envp;
    for (auto& e : environnement) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string programme = ONDEVAL_STANDALONE;
    char* argv[] = {programme.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, programme.c_str(), nullptr, nullptr, argv, envp.data()), 0);

    std::optional<FenetreX> fenetre;
    // The window appears small, then takes the editor's size.
    essai::attendreQue([&] { return (fenetre = chercher(xwininfo)).has_value() && fenetre->largeur >= 1080; },
                       30000);
    bool capturee = false;
    juce::Image image;
    if (fenetre)
    {
        // The window is mapped before its first paint lands: give it that paint.
        const auto fichier = maison.getChildFile("fenetre.xwd");
        essai::attendreQue(
            [&]
            {
                essai::lancer(xwd, {"-silent", "-id", fenetre->id, "-out", fichier.getFullPathName()},
                              essai::Erreurs::aPart, 10000);
                image = lireXwd(fichier);
                int clairs = 0;
                for (int y = 0; image.isValid() && y < image.getHeight(); y += 4)
                    for (int x = 0; x < image.getWidth(); x += 4)
                        if (image.getPixelAt(x, y).getPerceivedBrightness() > 0.9f) ++clairs;
                return capturee = clairs > 2000;
            },
            20000);
    }

    ::kill(pid, SIGINT); // the terminal's ^C: the application quits through its own shutdown
    int statut = -1;
    const bool fini = essai::attendreQue([&] { return ::waitpid(pid, &statut, WNOHANG) == pid; }, 20000);
    if (!fini)
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &statut, 0);
    }
    maison.deleteRecursively();

    ASSERT_TRUE(fenetre.has_value()) << "no window named Ondeval appeared";
    EXPECT_GE(fenetre->largeur, 1080);
    EXPECT_GE(fenetre->hauteur, 732);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), fenetre->largeur);
    EXPECT_EQ(image.getHeight(), fenetre->hauteur);
    // Not blank: the white cards and the dark decoration, and many colours between.
    EXPECT_TRUE(capturee) << "the window shows no cards";
    int sombres = 0;
    std::set<juce::uint32> teintes;
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
        {
            const auto c = image.getPixelAt(x, y);
            if (c.getPerceivedBrightness() < 0.15f) ++sombres;
            teintes.insert(c.getARGB());
        }
    EXPECT_GT(sombres, 5000) << "the dark decoration";
    EXPECT_GT(teintes.size(), 2000u);
    EXPECT_TRUE(fini) << "the application did not quit on SIGINT";
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << "status " << statut;
}
