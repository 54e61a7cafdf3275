#include "tools/EcouteAuto.h"

#include "plugin/ModulationProcessor.h"
#include "tools/FilMessages.h"
#include "tools/TeteLecture.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>

namespace
{
using kerbane::autoreglage::Auto;

constexpr int DELAI_MESSAGES_MS = 10000;
constexpr int DELAI_CALCUL_MS = 120000;

// The calls that ecouterAuto hands over refer to its own stack frame: surFilMessages never lets
// one run after it has given up waiting for it.
void surMessages(std::function<void()> f)
{
    surFilMessages(std::move(f), DELAI_MESSAGES_MS);
}

// The reason inside "Auto : reason.", as the computation would have reported it.
juce::String raison(const juce::String& message)
{
    // "Auto : too quiet." gives "too quiet". The cut is at the last full stop, so a reason may
    // contain others; a message without the prefix gives an empty text.
    return message.fromFirstOccurrenceOf("Auto : ", false, false).upToLastOccurrenceOf(".", false, false);
}

std::string texteJson(const juce::String& s)
{
    std::string sortie = "\"";
    for (const char c : s.toStdString())
    {
        switch (c)
        {
        case '"':
            sortie += "\\\"";
            break;
        case '\\':
            sortie += "\\\\";
            break;
        case '\n':
            sortie += "\\n";
            break;
        case '\r':
            sortie += "\\r";
            break;
        case '\t':
            sortie += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
            {
                char echappe[8];
                std::snprintf(echappe, sizeof echappe, "\\u%04x", static_cast<unsigned>(c));
                sortie += echappe;
            }
            else
                sortie += c; // UTF-8 passes through
        }
    }
    return sortie + "\"";
}

// The shortest text that reads back to the same value: full precision without noise digits.
template <typename T>
std::string nombreJson(T v)
{
    // JSON has no way to write NaN or infinity.
    if (!std::isfinite(v)) return "null";
    char texte[64];
    const auto fin = std::to_chars(texte, texte + sizeof texte, v).ptr;
    // to_chars writes no terminator, so the string is built from the two ends.
    return std::string(texte, fin);
}
} // namespace

IssueAuto ecouterAuto(ModulationProcessor& p, juce::AudioFormatReader& lecteur, int bloc, TeteLecture* tete,
                      bool contourne, bool avecEmpreinte)
{
    auto& controleur = p.autoReglage();
    IssueAuto issue;
    auto empreinte = std::make_shared<std::optional<modulation::automod::Empreinte>>();

    surMessages(
        [&]
        {
            if (avecEmpreinte && controleur.fonctionCalcul)
                controleur.fonctionCalcul = [calcul = controleur.fonctionCalcul, empreinte](
                                                const juce::AudioBuffer<float>& audio, double echantillonnage)
                {
                    *empreinte = modulation::automod::analyser(audio, echantillonnage);
                    return calcul(audio, echantillonnage);
                };
            controleur.demarrer();
        });

    const int canaux = static_cast<int>(lecteur.numChannels);
    juce::AudioBuffer<float> tampon(canaux, bloc);
    juce::MidiBuffer midi;
    for (juce::int64 pos = 0; pos < lecteur.lengthInSamples && controleur.ecouteEnCours(); pos += bloc)
    {
        const int n = static_cast<int>(std::min<juce::int64>(bloc, lecteur.lengthInSamples - pos));
        tampon.setSize(canaux, n, false, false, true);
        lecteur.read(&tampon, 0, n, pos, true, true);
        if (tete != nullptr) tete->placer(pos);
        if (contourne)
            p.processBlockBypassed(tampon, midi);
        else
            p.processBlock(tampon, midi);
    }
    // The input ended before six seconds of sound: no point waiting for the time limit.
    if (controleur.ecouteEnCours()) surMessages([&] { controleur.finirEcoute(); });

    const auto fin = juce::Time::getMillisecondCounterHiRes() + DELAI_CALCUL_MS;
    while (controleur.etat == Auto::ecoute || controleur.etat == Auto::calcul)
    {
        if (juce::Time::getMillisecondCounterHiRes() > fin) throw std::runtime_error("Auto did not finish");
        juce::Thread::sleep(5);
    }

    surMessages(
        [&]
        {
            issue.reussi = controleur.etat == Auto::applique;
            issue.message = controleur.messageActuel();
            if (issue.reussi)
                issue.resultat = controleur.dernierResultat();
            else
                issue.resultat.erreur = raison(issue.message);
            issue.empreinte = *empreinte;
        });
    return issue;
}

std::string enJson(const IssueAuto& issue, bool avecEmpreinte)
{
    // One setting gives "reglages": [["mix", 30]], pairs in an array, which keeps their order.
    std::string json = "{\"resume\": " + texteJson(issue.resultat.resume) +
                       ", \"erreur\": " + texteJson(issue.resultat.erreur) + ", \"reglages\": [";
    for (size_t i = 0; i < issue.resultat.reglages.size(); ++i)
    {
        const auto& [id, valeur] = issue.resultat.reglages[i];
        json += (i > 0 ? ", [" : "[") + texteJson(id) + ", " + nombreJson(valeur) + "]";
    }
    json += "]";
    // The key is left out when the fingerprint was not asked for, and null when it was but there
    // is none.
    if (avecEmpreinte)
    {
        json += ", \"empreinte\": ";
        if (const auto& e = issue.empreinte)
        {
            const std::pair<const char*, double> champs[] = {{"notesParSeconde", e->notesParSeconde},
                                                             {"partActive", e->partActive},
                                                             {"partGrave", e->partGrave},
                                                             {"partMedium", e->partMedium},
                                                             {"partAigu", e->partAigu},
                                                             {"chute", e->chute},
                                                             {"fluxParSeconde", e->fluxParSeconde},
                                                             {"attaquesParSeconde", e->attaquesParSeconde},
                                                             {"secondesActives", e->secondesActives}};
            json += "{";
            for (size_t i = 0; i < std::size(champs); ++i)
                json += (i > 0 ? ", \"" : "\"") + std::string(champs[i].first) +
                        "\": " + nombreJson(champs[i].second);
            json += "}";
        }
        else
            json += "null"; // the listening failed before any analysis
    }
    return json + "}";
}
