#include "plugin/EtatSauve.h"

#include "services/Protocole.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <optional>
#include <vector>

namespace EtatSauve
{
namespace
{
// A valid state is two levels deep; the framework's parser recurses per level.
constexpr int PROFONDEUR_MAX = 16;
// A state's elements carry two attributes; the bound keeps the check below cheap.
constexpr int ATTRIBUTS_MAX = 64;

// XML forbids an attribute twice in one element, and the framework's parser keeps both: the
// parameters would read the first and the next save write the last. Called within the depth limit.
bool attributsUniques(const juce::XmlElement& e)
{
    const int n = e.getNumAttributes();
    if (n > ATTRIBUTS_MAX) return false;
    std::vector<juce::String> noms;
    for (int i = 0; i < n; ++i) noms.push_back(e.getAttributeName(i));
    std::sort(noms.begin(), noms.end());
    if (std::adjacent_find(noms.begin(), noms.end()) != noms.end()) return false;
    for (const auto* enfant : e.getChildIterator())
        if (!attributsUniques(*enfant)) return false;
    return true;
}
} // namespace

void ecrire(juce::AudioProcessorValueTreeState& parametres, juce::MemoryBlock& destination)
{
    const auto copie = parametres.copyState();
    if (const auto xml = copie.createXml()) juce::AudioProcessor::copyXmlToBinary(*xml, destination);
}

namespace
{
using Curseur = juce::String::CharPointerType;

bool commencePar(Curseur p, const char* motif)
{
    for (; *motif != 0; ++motif, ++p)
        if (*p != static_cast<juce::juce_wchar>(*motif)) return false;
    return true;
}

// Moves past `debut` and then past the next `fin`; false when the text ends first.
bool passerApres(Curseur& p, int debut, const char* fin)
{
    for (p += debut; !p.isEmpty(); ++p)
        if (commencePar(p, fin))
        {
            p += static_cast<int>(std::strlen(fin));
            return true;
        }
    return false;
}

// The parser expands a named entity from the document's DTD, recursively and possibly into
// markup that no scan can see, and reads past the end of a reference left unfinished: only the
// predefined ones and whole character references (digits, then ';') are followed.
bool entiteSure(Curseur p)
{
    ++p;
    if (*p == '#')
    {
        ++p;
        const bool hexa = *p == 'x' || *p == 'X';
        if (hexa) ++p;
        int chiffres = 0;
        for (; hexa ? juce::CharacterFunctions::getHexDigitValue(*p) >= 0 : juce::CharacterFunctions::isDigit(*p);
             ++p)
            ++chiffres;
        return chiffres > 0 && *p == ';';
    }
    for (const char* nom : {"amp;", "lt;", "gt;", "quot;", "apos;"})
        if (p.compareIgnoreCaseUpTo(juce::CharPointer_ASCII(nom), static_cast<int>(std::strlen(nom))) == 0)
            return true;
    return false;
}

// Inside a start tag, after its '<': names, '=', white space and quoted values only, up to '>'
// or '/>'. Anything else (a '<', a comment the parser would skip in there) is not followed.
enum class Balise
{
    ouvrante,
    vide,
    illisible
};
Balise lireBalise(Curseur& p)
{
    while (!p.isEmpty())
    {
        const auto c = p.getAndAdvance();
        if (c == '>') return Balise::ouvrante;
        if (c == '/')
        {
            if (*p != '>') return Balise::illisible;
            ++p;
            return Balise::vide;
        }
        if (c == '"' || c == '\'')
        {
            for (;; ++p)
            {
                if (p.isEmpty()) return Balise::illisible;
                if (*p == c) break;
                if (*p == '<' || (*p == '&' && !entiteSure(p))) return Balise::illisible;
            }
            ++p;
        }
        else if (c == '<' || c == '&')
        {
            return Balise::illisible;
        }
    }
    return Balise::illisible;
}

// After a processing instruction inside an element, the parser skips white space, comments and
// instructions; on anything but markup it steps back to read text from where it began skipping,
// stops at the instruction's '<' and starts again, forever. True when markup or the end follows.
bool balisePuis(Curseur p)
{
    for (;;)
    {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
        if (commencePar(p, "<!--"))
        {
            if (!passerApres(p, 4, "-->")) return true; // unterminated: the parser stops there
        }
        else if (commencePar(p, "<?"))
        {
            if (!passerApres(p, 2, "?>")) return true;
        }
        else
        {
            return p.isEmpty() || *p == '<';
        }
    }
}
} // namespace

int profondeurXml(const juce::String& texte)
{
    constexpr int illisible = std::numeric_limits<int>::max();
    int profondeur = 0, maximum = 0;
    bool prologue = true; // before the first element: the declaration and DOCTYPE may stand there
    auto p = texte.getCharPointer();
    while (!p.isEmpty())
    {
        const auto c = *p;
        if (c != '<')
        {
            // A state holds elements only: text between them is not ours, and the parser's reading
            // of text steps past its end on some unfinished input.
            if (!juce::CharacterFunctions::isWhitespace(c)) return illisible;
            ++p;
            continue;
        }
        if (commencePar(p, "<!--"))
        {
            if (!passerApres(p, 4, "-->")) return illisible;
        }
        else if (commencePar(p, "<![CDATA["))
        {
            if (!passerApres(p, 9, "]]>")) return illisible;
        }
        else if (commencePar(p, "<?"))
        {
            if (!passerApres(p, 2, "?>")) return illisible;
            if (profondeur > 0 && !balisePuis(p)) return illisible;
        }
        else if (prologue && commencePar(p, "<!DOCTYPE"))
        {
            // Skipped the way the parser skips it: up to the '>' that balances the '<'s.
            p += 9;
            for (int n = 1; n > 0; ++p)
            {
                if (p.isEmpty()) return illisible;
                n += *p == '<' ? 1 : *p == '>' ? -1 : 0;
            }
        }
        else if (commencePar(p, "</"))
        {
            // The parser closes an element at the first '>', quotes or not.
            if (!passerApres(p, 2, ">") || --profondeur < 0) return illisible;
        }
        else if (commencePar(p, "<!"))
        {
            return illisible;
        }
        else
        {
            ++p;
            const auto balise = lireBalise(p);
            if (balise == Balise::illisible) return illisible;
            if (balise == Balise::ouvrante)
                maximum = std::max(maximum, ++profondeur);
            else
                maximum = std::max(maximum, profondeur + 1);
            prologue = false;
        }
    }
    return maximum;
}

bool valeurLisible(const juce::String& valeur)
{
    return kerbane::reseau::nombresLisibles(valeur.toRawUTF8(), valeur.getNumBytesAsUTF8(), false) &&
           std::isfinite(valeur.getDoubleValue());
}

std::optional<juce::String> texteDuBloc(const void* donnees, int taille)
{
    if (donnees == nullptr || taille <= 8 || juce::ByteOrder::littleEndianInt(donnees) != MAGIE) return {};
    const auto longueur =
        static_cast<int>(juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(donnees, 4)));
    if (longueur <= 0) return {};

    const auto* debut = static_cast<const char*>(donnees) + 8;
    int octets = std::min(longueur, taille - 8);
    // The framework ends the text with a NUL. Bytes after one are no state of ours, and the parser,
    // unlike the checks here, reads on past it: text hidden there can keep it from ever returning.
    if (const auto* nul = static_cast<const char*>(std::memchr(debut, 0, static_cast<size_t>(octets))))
    {
        const int fin = static_cast<int>(nul - debut);
        for (int i = fin; i < octets; ++i)
            if (debut[i] != 0) return {};
        octets = fin;
    }
    // The framework writes states as UTF-8. Text that is not keeps its stray bytes in the tree, the
    // parameter reads its number up to them, and the state saved next writes another number.
    if (octets <= 0 || !kerbane::reseau::utf8Valide(debut, static_cast<size_t>(octets))) return {};
    // With its NUL inside, as the framework's own loading gives it: the parser reads a character
    // past the end of some unfinished constructs, and finds a NUL there before the string's end.
    std::string texte(debut, static_cast<size_t>(octets));
    texte.push_back('\0');
    return juce::String::fromUTF8(texte.data(), octets + 1);
}

std::unique_ptr<juce::XmlElement> decoder(const void* donnees, int taille)
{
    const auto lu = texteDuBloc(donnees, taille);
    if (!lu) return {};
    const auto& texte = *lu;
    if (profondeurXml(texte) > PROFONDEUR_MAX) return {};

    auto xml = juce::parseXML(texte);
    if (xml == nullptr || !xml->hasTagName(TYPE) || !attributsUniques(*xml)) return {};

    // "nan" and "inf" parse as numbers, and the framework's reading overflows on long exponents:
    // let such parameters take their defaults instead.
    for (auto* param : xml->getChildIterator())
    {
        if (!param->hasAttribute("value")) continue;
        if (!valeurLisible(param->getStringAttribute("value"))) param->removeAttribute("value");
    }
    return xml;
}

bool lire(juce::AudioProcessorValueTreeState& parametres, const void* donnees, int taille)
{
    const auto xml = decoder(donnees, taille);
    if (xml == nullptr) return false;
    parametres.replaceState(juce::ValueTree::fromXml(*xml));
    // The tree sets only the parameters whose value it holds differs from the stored one, so the
    // others go untold. Every one is told again: a host whose own view of a parameter is not the
    // plug-in's (an LV2 host, which hears of values only from the plug-in) takes the restored
    // value too.
    for (auto* q : parametres.processor.getParameters()) q->setValueNotifyingHost(q->getValue());
    return true;
}
} // namespace EtatSauve
