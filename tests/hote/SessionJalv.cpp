#include "tests/hote/SessionJalv.h"

#include "tests/commun/BoucleMessages.h"
#include "tests/commun/Lanceur.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{
// The display number Xvfb chose and wrote on the pipe; empty if it said nothing in time.
juce::String lireAffichage(int fd, int delaiMs)
{
    std::string lu;
    const double fin = essai::maintenant() + delaiMs;
    while (lu.find('\n') == std::string::npos && essai::maintenant() < fin)
    {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char c[16];
        const auto n = ::read(fd, c, sizeof(c));
        if (n <= 0) break;
        lu.append(c, static_cast<size_t>(n));
    }
    return juce::String(lu).trim();
}
} // namespace

juce::String SessionJalv::manquants()
{
#ifdef ONDEVAL_HOTE_INSTRUMENTE
    return "an uninstrumented build: the host cannot start with a sanitizer's runtime loaded first";
#else
    juce::StringArray absents;
    for (const char* p : {"Xvfb", "openbox", "jackd", "jack_wait", "jalv.gtk3", "xdotool", "xwd", "xwininfo"})
        if (essai::outil(p).isEmpty()) absents.add(p);
    return absents.isEmpty() ? juce::String() : "needs " + absents.joinIntoString(", ");
#endif
}

SessionJalv::SessionJalv(juce::String e)
    : ecran(std::move(e)), dossier(juce::File::createTempFile("ondeval-jalv")),
      serveurJack("ondeval" + juce::String(static_cast<int>(::getpid())))
{
    dossier.createDirectory();
    moi.dossier = dossier;
}

SessionJalv::~SessionJalv()
{
    // The host first, while its servers are still there to see it go.
    for (auto* p : {&hote, &jack, &gestionnaire, &x}) p->reset();
    dossier.deleteRecursively();
}

juce::StringArray SessionJalv::environnement() const
{
    // A home of its own, so that no installed copy of the plug-in and no saved host setting is read.
    return {"DISPLAY=:" + affichage, "JACK_DEFAULT_SERVER=" + serveurJack, "JACK_NO_AUDIO_RESERVATION=1",
            "HOME=" + dossier.getFullPathName(),
            "LV2_PATH=" + juce::File(ONDEVAL_LV2_DIR).getParentDirectory().getFullPathName(), "GDK_BACKEND=x11",
            "NO_AT_BRIDGE=1"};
}

bool SessionJalv::ouvrir(juce::String& erreur, bool a1x)
{
    int tube[2];
    if (::pipe(tube) != 0) return (erreur = "no pipe"), false;
    x = std::make_unique<essai::Processus>(
        juce::StringArray{essai::outil("Xvfb"), "-displayfd", juce::String(tube[1]), "-screen", "0",
                          ecran, "-nolisten", "tcp", "-noreset"},
        juce::StringArray{}, dossier.getChildFile("xvfb.log"));
    ::close(tube[1]);
    affichage = lireAffichage(tube[0], 20000);
    ::close(tube[0]);
    if (affichage.isEmpty()) return (erreur = "Xvfb did not start"), false;
    // This process's own X calls (xdotool, xwd, xwininfo) go to that display.
    setenv("DISPLAY", (":" + affichage).toRawUTF8(), 1);

    const auto env = environnement();
    gestionnaire = std::make_unique<essai::Processus>(juce::StringArray{essai::outil("openbox")}, env,
                                                      dossier.getChildFile("openbox.log"));
    jack = std::make_unique<essai::Processus>(
        juce::StringArray{essai::outil("jackd"), "-n", serveurJack, "-d", "dummy", "-r", "48000", "-p", "256"},
        env, dossier.getChildFile("jack.log"));
    const auto attente = essai::lancer("/usr/bin/env",
                                       {"JACK_DEFAULT_SERVER=" + serveurJack, essai::outil("jack_wait"), "-w",
                                        "-t", "20"},
                                       essai::Erreurs::aPart, 30000);
    if (attente.statut != 0) return (erreur = "the JACK server did not start"), false;

    hote = std::make_unique<essai::Processus>(juce::StringArray{essai::outil("jalv.gtk3"), ONDEVAL_LV2_URI},
                                              env, dossier.getChildFile("jalv.log"));
    // An instrumented build starts slowly.
    if (!essai::attendreQue(
            [&]
            {
                return !hote->enVie() || ((fenetre = essai::chercherFenetre("\"Ondeval\":")).has_value() &&
                                          fenetre->zone.getWidth() >= (a1x ? 1080 : 2));
            },
            60000) ||
        !hote->enVie())
        return (erreur = "no host window named Ondeval: " +
                         dossier.getChildFile("jalv.log").loadFileAsString().trim()),
               false;
    // The pointer off the window: a tooltip would hide what the editor is found by.
    moi.pointer({0, 0});
    if (!a1x) return true;
    std::optional<juce::Point<int>> origine;
    // The window manager may still move the window it has just framed: looked for again each time.
    if (!essai::attendreQue(
            [&]
            {
                fenetre = essai::chercherFenetre("\"Ondeval\":");
                return fenetre && (origine = essai::origineEditeur(moi.ecran(), fenetre->zone)).has_value();
            },
            60000))
        return (erreur = "the plug-in's window was never painted"), false;
    moi.origine = *origine;
    return true;
}
