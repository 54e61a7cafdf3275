#include "tests/hote/SessionJalv.h"

#include "tests/commun/BoucleMessages.h"
#include "tests/commun/Lanceur.h"

juce::String SessionJalv::manquants()
{
#ifdef ONDEVAL_HOTE_INSTRUMENTE
    return "an uninstrumented build: the host cannot start with a sanitizer's runtime loaded first";
#else
    juce::StringArray absents;
    if (const auto bureau = essai::BureauPrive::manquants(); bureau.isNotEmpty()) absents.add(bureau);
    for (const char* p : {"jackd", "jack_wait", "jalv.gtk3"})
        if (essai::outil(p).isEmpty()) absents.add("needs " + juce::String(p));
    return absents.joinIntoString(", ");
#endif
}

SessionJalv::SessionJalv(juce::String e)
    : dossier(juce::File::createTempFile("ondeval-jalv")), bureau(std::move(e), dossier),
      serveurJack("ondeval" + juce::String(static_cast<int>(::getpid())))
{
    dossier.createDirectory();
    moi.dossier = dossier;
}

SessionJalv::~SessionJalv()
{
    // The host first, while its servers are still there to see it go.
    for (auto* p : {&hote, &jack}) p->reset();
    bureau.fermer();
    dossier.deleteRecursively();
}

juce::StringArray SessionJalv::environnement() const
{
    // A home of its own, so that no installed copy of the plug-in and no saved host setting is read.
    return {"DISPLAY=" + bureau.affichage(),
            "JACK_DEFAULT_SERVER=" + serveurJack,
            "JACK_NO_AUDIO_RESERVATION=1",
            "HOME=" + dossier.getFullPathName(),
            "LV2_PATH=" + juce::File(ONDEVAL_LV2_DIR).getParentDirectory().getFullPathName(),
            "GDK_BACKEND=x11",
            "NO_AT_BRIDGE=1"};
}

bool SessionJalv::ouvrir(juce::String& erreur, bool a1x)
{
    if (!bureau.ouvrir(erreur)) return false;
    const auto env = environnement();
    jack = std::make_unique<essai::Processus>(juce::StringArray{essai::outil("jackd"), "-n", serveurJack,
                                                                "-d", "dummy", "-r", "48000", "-p", "256"},
                                              env, dossier.getChildFile("jack.log"));
    const auto attente = essai::lancer(
        "/usr/bin/env", {"JACK_DEFAULT_SERVER=" + serveurJack, essai::outil("jack_wait"), "-w", "-t", "20"},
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
