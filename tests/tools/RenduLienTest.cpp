// With --realtime the renderer is a live instance: it finds the analyser, announces itself with the
// host's track name, publishes its measurements while the input sounds and obeys "regler".
#include "tests/commun/BoucleMessages.h"
#include "tests/commun/Lanceur.h"
#include "tests/commun/FauxAnalyseur.h"

#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace
{
constexpr double ECHANTILLONNAGE = 48000.0;
constexpr int DELAI = 10000;

class RenduLien : public essai::DossierEssai
{
protected:
    RenduLien() : DossierEssai("ondeval-lien") {}

    // KERBANE_PORT_ESSAI for this process, which the renderer inherits.
    static int premierPort()
    {
        static const int port = FauxAnalyseur::choisirPremierPort();
        return port;
    }
};

// The plain value of a parameter in a saved state block; NaN when it is not there.
double valeurSauvee(const juce::MemoryBlock& bloc, const char* id)
{
    if (bloc.getSize() <= 9) return std::nan("");
    const auto xml = juce::parseXML(juce::String::fromUTF8(static_cast<const char*>(bloc.getData()) + 8,
                                                           static_cast<int>(bloc.getSize()) - 9));
    if (xml == nullptr) return std::nan("");
    const auto* param = xml->getChildByAttribute("id", id);
    return param != nullptr ? param->getDoubleAttribute("value", std::nan("")) : std::nan("");
}
} // namespace

TEST_F(RenduLien, InRealTimeTheRendererAnnouncesItselfMeasuresAndObeysSetMessages)
{
    FauxAnalyseur faux(premierPort());
    // The analyser is not there when the renderer starts searching for it. It comes back once the
    // host (the renderer) has given the track name, which it does before it creates its output
    // file: whichever search finds it then, the name must come with the announce.
    faux.fermer();

    // 3.5 s of a 440 Hz tone with peaks of 0.5 (-6.02 dBFS).
    juce::AudioBuffer<float> son(2, static_cast<int>(3.5 * ECHANTILLONNAGE));
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < son.getNumSamples(); ++i)
            son.setSample(c, i,
                          static_cast<float>(0.5 * std::sin(2.0 * juce::MathConstants<double>::pi * 440.0 *
                                                            i / ECHANTILLONNAGE)));
    const auto entree = dossier.getChildFile("in.wav");
    ASSERT_TRUE(essai::ecrireWav(entree, son, ECHANTILLONNAGE));
    const auto etat = dossier.getChildFile("etat.bin");

    essai::Resultat resultat;
    std::thread rendu(
        [&]
        {
            resultat = essai::lancerRendu({"--realtime", "--track", "Guitare rythmique", "--tail", "0",
                                           "--save-state", etat.getFullPathName(), entree.getFullPathName(),
                                           dossier.getChildFile("out.wav").getFullPathName()});
        });
    const auto sortieCreee = [&]
    { return !dossier.findChildFiles(juce::File::findFiles, false, "out*").isEmpty(); };
    const bool nomDonne = essai::attendreQue(sortieCreee, 20000);
    const bool rouverte = nomDonne && faux.rouvrir();

    const bool annonce = rouverte && essai::attendreQue([&] { return faux.nombre("bonjour") >= 1; }, DELAI);
    if (annonce) faux.envoyer(R"({"type": "regler", "parametre": "mix", "brut": 30})");
    // The change is published back with the next poll of the parameter list.
    const auto mixPublie = [&]
    {
        for (const auto& a : faux.recus("parametres"))
            if (const auto* liste = a.message["parametres"].getArray())
                for (const auto& p : *liste)
                    if (p["id"] == "mix" && static_cast<double>(p["brut"]) == 30.0) return true;
        return false;
    };
    const bool publie = annonce && essai::attendreQue(mixPublie, DELAI);
    rendu.join();

    ASSERT_TRUE(nomDonne) << "the renderer never created its output: " << resultat.sortie;
    ASSERT_TRUE(rouverte);
    ASSERT_TRUE(annonce) << "the renderer never announced itself: " << resultat.sortie;
    EXPECT_EQ(resultat.statut, 0) << resultat.sortie;
    EXPECT_EQ(faux.connexions(), 1);

    const auto bonjour = faux.recus("bonjour").front().message;
    EXPECT_EQ(bonjour["plugin"].toString(), "Ondeval");
    EXPECT_EQ(bonjour["piste"].toString(), "Guitare rythmique");
    EXPECT_EQ(bonjour["parametres"].size(), 15);
    EXPECT_EQ(faux.nombre("piste"), 0u) << "the name came with the announce";

    // Every 300 ms while the input sounds. A round that comes after its end, before the renderer has
    // quit, rightly reports silence; none comes before the sound's last.
    const auto releves = faux.recus("mesures");
    size_t sonores = 0, silencieuses = 0;
    for (const auto& m : releves)
    {
        EXPECT_EQ(FauxAnalyseur::cles(m.message),
                  (std::vector<std::string>{"type", "entree", "sortie", "mode", "correlation", "mono", "rate",
                                            "tempo"}));
        const auto niveau = static_cast<double>(m.message["entree"]);
        if (niveau == -150.0)
            ++silencieuses;
        else
        {
            EXPECT_NEAR(niveau, -6.02, 0.05) << m.texte;
            EXPECT_EQ(silencieuses, 0u) << "silence reported while the input still sounded: " << m.texte;
            ++sonores;
        }
        EXPECT_EQ(m.message["mode"].toString(), "Chorus") << m.texte;
    }
    EXPECT_GE(sonores, 2u) << "measurements every 300 ms while the input sounds";

    EXPECT_TRUE(publie) << "the live instance publishes the value set by the analyser";
    juce::MemoryBlock bloc;
    ASSERT_TRUE(etat.loadFileAsData(bloc));
    EXPECT_EQ(valeurSauvee(bloc, "mix"), 30.0) << "the renderer obeyed \"regler\" while it played";
    EXPECT_EQ(valeurSauvee(bloc, "depth"), 50.0);
}
