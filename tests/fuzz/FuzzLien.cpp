// Link frames from the analyser's side, through a real loopback socket, to a real processor's link
// member. A fake analyser listens on 127.0.0.1 at ports chosen per process. The first byte of an
// input chooses (modulo 4) how its bytes go out: as frames, split at each 0xFF byte, each framed
// with the right magic and length (with 2, the last one padded with spaces to the size in the next
// two bytes times 16, up to the size limit); or (1) as raw bytes, after which the analyser closes
// the connection unless they were whole frames, so ending any partial frame. After each input a
// probe frame must come through: the member is still connected, or, only when the input broke the
// framing, has connected again. The parameters stay in range and the sound finite. The fake
// analyser keeps what the member sends, a few messages a second: far below -rss_limit_mb for hours.
#include "plugin/ModulationProcessor.h"
#include "services/Connexion.h"
#include "tests/commun/BoucleMessages.h"
#include "tests/fuzz/Commun.h"
#include "tests/fuzz/Echec.h"
#include "tests/fuzz/Octets.h"
#include "tests/commun/FauxAnalyseur.h"

#include <string>

namespace
{
// Every wait is bounded; a member that takes longer is broken.
constexpr int DELAI_MS = 10000;

FauxAnalyseur* faux = nullptr;
ModulationProcessor* processeur = nullptr;
juce::String* jetonAttendu = nullptr;
juce::String* dernierJeton = nullptr;
int sondes = 0;

bool relie()
{
    return processeur->membre().connecte.load() && faux->clientOuvert();
}

void attendreLien(const char* quand)
{
    if (!essai::attendreQue(relie, DELAI_MS))
        echec("%s: the member is not connected to the analyser within %d ms", quand, DELAI_MS);
}

// Whether raw bytes are whole frames of the right magic within the size limit.
bool tramesEntieres(const std::string& octets)
{
    using kerbane::reseau::Membre;
    size_t position = 0;
    while (octets.size() - position >= 8)
    {
        const auto* entete = octets.data() + position;
        const auto longueur = juce::ByteOrder::littleEndianInt(entete + 4);
        if (juce::ByteOrder::littleEndianInt(entete) != Membre::Connexion::MAGIE ||
            longueur > Membre::Connexion::TAILLE_MAX || octets.size() - position - 8 < longueur)
            return false;
        position += 8 + longueur;
    }
    return position == octets.size();
}

// A probe the input cannot forge (a random token); the member handles frames in order, so when it
// has come through, so has everything sent before it.
void sonder(bool rupturePermise)
{
    const int connexionsAvant = faux->connexions();
    *jetonAttendu = juce::String(juce::Random::getSystemRandom().nextInt64()) + "-" + juce::String(++sondes);
    const std::string json = R"({"type": "sonde", "jeton": ")" + jetonAttendu->toStdString() + "\"}";
    for (int tentative = 0; tentative < 3; ++tentative)
    {
        attendreLien("before the probe");
        if (faux->envoyer(json) &&
            essai::attendreQue([] { return *dernierJeton == *jetonAttendu; }, DELAI_MS))
        {
            if (!rupturePermise && faux->connexions() != connexionsAvant)
                echec("the member left a connection whose frames were all well formed");
            return;
        }
        if (!rupturePermise) echec("a probe after well-formed frames did not come through");
    }
    echec("no probe came through in three connections");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialiserJuce();
    faux = new FauxAnalyseur(fuzz::choisirPorts());
    jetonAttendu = new juce::String();
    dernierJeton = new juce::String();
    processeur = new ModulationProcessor();
    processeur->prepareToPlay(48000.0, 512);
    // Runs on the message thread, which is this one.
    processeur->membre().surMessage = [](const juce::var& message)
    {
        if (message["type"].toString() == "sonde") *dernierJeton = message["jeton"].toString();
    };
    attendreLien("at the start");
    fuzz::detruireALaSortie(
        []
        {
            delete processeur;
            delete faux;
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille)
{
    Octets o(donnees, taille);
    const auto forme = o.u8() % 4;
    attendreLien("before the input");
    bool rupturePermise = false;
    if (forme == 1)
    {
        const auto octets = o.texte(o.reste());
        faux->envoyerOctets(octets);
        // Only a broken stream may end the connection; the analyser then ends any partial frame.
        if (!tramesEntieres(octets))
        {
            faux->fermerClient();
            rupturePermise = true;
        }
    }
    else
    {
        // Up to just under the frame size limit (a frame beyond it is a raw input's case).
        const std::uint32_t rembourrage = forme == 2 ? static_cast<std::uint32_t>(o.u16()) << 4 : 0;
        const auto reste = o.texte(o.reste());
        std::vector<std::string> trames;
        size_t debut = 0;
        for (size_t i = 0; i <= reste.size(); ++i)
            if (i == reste.size() || static_cast<unsigned char>(reste[i]) == 0xFF)
            {
                trames.push_back(reste.substr(debut, i - debut));
                debut = i + 1;
            }
        if (rembourrage > trames.back().size()) trames.back().resize(rembourrage, ' ');
        for (const auto& t : trames)
            if (!faux->envoyer(t)) echec("the analyser could not send a frame");
    }
    sonder(rupturePermise);

    fuzz::verifierParametres(*processeur, "the frames");
    fuzz::verifierSon(*processeur, 64, "the frames");
    fuzz::pomperMessages();
    return 0;
}
