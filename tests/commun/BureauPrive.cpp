#include "tests/commun/BureauPrive.h"

#include "tests/commun/BoucleMessages.h"
#include "tests/commun/Bureau.h"
#include "tests/commun/Lanceur.h"

#include <cstdlib>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace essai
{
namespace
{
// The display number Xvfb chose and wrote on the pipe; empty if it said nothing in time.
juce::String lireAffichage(int fd, int delaiMs)
{
    std::string lu;
    const double fin = maintenant() + delaiMs;
    while (lu.find('\n') == std::string::npos && maintenant() < fin)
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

juce::String BureauPrive::manquants()
{
    juce::StringArray absents;
    for (const char* p : {"Xvfb", "openbox", "xdotool", "xwd", "xwininfo", "xprop"})
        if (outil(p).isEmpty()) absents.add(p);
    return absents.isEmpty() ? juce::String() : "needs " + absents.joinIntoString(", ");
}

BureauPrive::BureauPrive(juce::String e, juce::File d) : ecran(std::move(e)), dossier(std::move(d)) {}

BureauPrive::~BureauPrive()
{
    fermer();
}

void BureauPrive::fermer()
{
    if (x == nullptr) return;
    gestionnaire.reset();
    x.reset();
    if (avant.isEmpty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", avant.toRawUTF8(), 1);
}

bool BureauPrive::ouvrir(juce::String& erreur)
{
    int tube[2];
    if (::pipe(tube) != 0) return (erreur = "no pipe"), false;
    x = std::make_unique<Processus>(juce::StringArray{outil("Xvfb"), "-displayfd", juce::String(tube[1]),
                                                      "-screen", "0", ecran, "-nolisten", "tcp", "-noreset"},
                                    juce::StringArray{}, dossier.getChildFile("xvfb.log"));
    ::close(tube[1]);
    numero = lireAffichage(tube[0], 20000);
    ::close(tube[0]);
    if (numero.isEmpty()) return (erreur = "Xvfb did not start"), false;
    avant = juce::SystemStats::getEnvironmentVariable("DISPLAY", {});
    setenv("DISPLAY", affichage().toRawUTF8(), 1);
    // A home of its own, so that no saved window manager setting is read.
    gestionnaire = std::make_unique<Processus>(
        juce::StringArray{outil("openbox")},
        juce::StringArray{"DISPLAY=" + affichage(), "HOME=" + dossier.getFullPathName()},
        dossier.getChildFile("openbox.log"));
    // Managing the screen before any window is mapped, or that one would go unframed.
    if (!attendreQue(
            [&]
            {
                return lancer(outil("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"}, Erreurs::aPart, 10000)
                    .sortie.contains("window id");
            },
            20000))
        return (erreur = "the window manager did not start"), false;
    return true;
}
} // namespace essai
