// Saved-state blocks through a real processor's setStateInformation. The first byte chooses the
// framing: the bytes as they come, or the framework's header (magic, length) put in front of them,
// so that most inputs reach the XML scan and parser. After each load: parameters in range, a state
// that saves and loads back the same, finite output; and the nesting scan never undercounts what the
// parser builds.
#include "plugin/EtatSauve.h"
#include "plugin/ModulationProcessor.h"
#include "tests/fuzz/Commun.h"
#include "tests/fuzz/Echec.h"
#include "tests/fuzz/Octets.h"

#include <string>
#include <vector>

namespace
{
// The deepest nesting the state loader lets the parser see (EtatSauve.cpp).
constexpr int PROFONDEUR_MAX = 16;

ModulationProcessor* processeur = nullptr;
juce::MemoryBlock* etatDefaut = nullptr;

// The parsed tree's depth, walked without recursion.
int profondeur(const juce::XmlElement& racine)
{
    int maximum = 0;
    std::vector<std::pair<const juce::XmlElement*, int>> pile{{&racine, 1}};
    while (!pile.empty())
    {
        const auto [e, n] = pile.back();
        pile.pop_back();
        maximum = std::max(maximum, n);
        for (auto* enfant : e->getChildIterator())
            if (!enfant->isTextElement()) pile.push_back({enfant, n + 1});
    }
    return maximum;
}

// The loader parses only what the scan lets through: whatever the parser builds from such a text
// must be no deeper than the scan said.
void verifierProfondeur(const std::string& bloc)
{
    const auto lu = EtatSauve::texteDuBloc(bloc.data(), static_cast<int>(bloc.size()));
    if (!lu) return;
    const auto& texte = *lu;
    const int annoncee = EtatSauve::profondeurXml(texte);
    if (annoncee > PROFONDEUR_MAX) return;
    if (const auto xml = juce::parseXML(texte))
        if (const int reelle = profondeur(*xml); reelle > annoncee)
            echec("the nesting scan counted %d levels, the parser built %d", annoncee, reelle);
}

juce::String texteDe(const juce::MemoryBlock& bloc)
{
    return bloc.getSize() > 8 ? juce::String::fromUTF8(static_cast<const char*>(bloc.getData()) + 8,
                                                       static_cast<int>(bloc.getSize()) - 8)
                              : juce::String();
}

std::vector<float> valeurs(juce::AudioProcessor& p)
{
    std::vector<float> v;
    for (auto* parametre : p.getParameters()) v.push_back(parametre->getValue());
    return v;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialiserJuce();
    fuzz::choisirPorts(); // the processor's link member finds no analyser
    processeur = new ModulationProcessor();
    processeur->prepareToPlay(48000.0, 512);
    etatDefaut = new juce::MemoryBlock();
    processeur->getStateInformation(*etatDefaut);
    fuzz::detruireALaSortie([] { delete processeur; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille)
{
    auto& p = *processeur;
    p.setStateInformation(etatDefaut->getData(), static_cast<int>(etatDefaut->getSize()));
    p.reset();

    Octets o(donnees, taille);
    const auto forme = o.u8();
    std::string bloc;
    if ((forme & 1) != 0)
    {
        // The header of the framework's XML-in-binary block: the length the text has, or any.
        const std::uint32_t annoncee = (forme & 2) != 0 ? o.u32() : 0;
        auto texte = o.texte(o.reste());
        const auto longueur = (forme & 2) != 0 ? annoncee : static_cast<std::uint32_t>(texte.size() + 1);
        bloc = "VC2!";
        for (int i = 0; i < 4; ++i) bloc += static_cast<char>((longueur >> (8 * i)) & 0xFFu);
        bloc += texte;
        if ((forme & 4) == 0) bloc += '\0';
    }
    else
    {
        bloc = o.texte(o.reste());
    }

    verifierProfondeur(bloc);
    p.setStateInformation(bloc.data(), static_cast<int>(bloc.size()));
    fuzz::verifierParametres(p, "loading the state");

    // Whatever was loaded saves into a block that loads again, to the same values.
    const auto avant = valeurs(p);
    juce::MemoryBlock sauve;
    p.getStateInformation(sauve);
    if (EtatSauve::decoder(sauve.getData(), static_cast<int>(sauve.getSize())) == nullptr)
        echec("the state saved after loading is refused: %s", texteDe(sauve).toRawUTF8());
    p.setStateInformation(etatDefaut->getData(), static_cast<int>(etatDefaut->getSize()));
    p.setStateInformation(sauve.getData(), static_cast<int>(sauve.getSize()));
    const auto apres = valeurs(p);
    for (size_t i = 0; i < avant.size(); ++i)
        if (apres[i] != avant[i])
            echec("%s loads back at %.9g instead of %.9g from the saved state %s",
                  p.getParameters()[static_cast<int>(i)]->getName(40).toRawUTF8(), static_cast<double>(apres[i]),
                  static_cast<double>(avant[i]), texteDe(sauve).toRawUTF8());

    fuzz::verifierSon(p, 256, "loading the state");
    fuzz::pomperMessages();
    return 0;
}
