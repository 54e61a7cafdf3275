#include "tests/commun/EtatsPieges.h"

#include <cstdint>

namespace essai
{
namespace
{
constexpr int PROFOND = 100000;
constexpr int LIMITE = 16; // deepest nesting a state may have

std::string repeter(const std::string& motif, int fois)
{
    std::string s;
    s.reserve(motif.size() * static_cast<size_t>(fois));
    for (int i = 0; i < fois; ++i) s += motif;
    return s;
}

// `valide` with `interieur` placed just inside its document element.
std::string dedans(const std::string& valide, const std::string& interieur)
{
    const auto apres = valide.find('>', valide.find("<ONDEVAL")) + 1;
    return valide.substr(0, apres) + interieur + valide.substr(apres);
}

// `texte` with a DOCTYPE declaration placed before its document element.
std::string avecDoctype(const std::string& texte, const std::string& declarations)
{
    const auto racine = texte.find("<ONDEVAL");
    return texte.substr(0, racine) + "<!DOCTYPE ONDEVAL [" + declarations + "]>" + texte.substr(racine);
}
} // namespace

std::vector<EtatPiege> etatsPieges(const std::string& valide)
{
    // Opening tags of a form that hides a "/>", so many levels deep, closed again afterwards so
    // that the document itself is well formed.
    const auto niveaux = [&](const std::string& ouvrante, int fois)
    { return dedans(valide, repeter(ouvrante, fois) + repeter("</a>", fois)); };
    // The document element is level 1; a child nested n levels more reaches 1 + n.
    const int sousLimite = LIMITE - 1;

    std::vector<EtatPiege> cas;
    for (const auto& [forme, ouvrante] : std::vector<std::pair<std::string, std::string>>{
             {"double-quoted attribute", R"(<a b="/>">)"},
             {"single-quoted attribute", R"(<a b='/>'>)"},
             {"text", "<a>/>"},
             {"comment", "<!-- /> --><a>"},
             {"CDATA section", "<a><![CDATA[/>]]>"},
             {"processing instruction", "<a><?p />?>"},
         })
    {
        cas.push_back({"deep, '/>' in a " + forme, niveaux(ouvrante, PROFOND), false});
        // Text between elements is no state's, and the parser can read past its end: refused.
        cas.push_back({"at the limit, '/>' in a " + forme, niveaux(ouvrante, sousLimite), forme != "text"});
    }
    cas.push_back({"one level over the limit", niveaux("<a>", sousLimite + 1), false});
    cas.push_back({"deep after a DOCTYPE", avecDoctype(niveaux("<a>", PROFOND), "<!ELEMENT a ANY>"), false});
    cas.push_back({"a DOCTYPE", avecDoctype(valide, "<!ELEMENT a ANY>"), true});
    // The parser expands entities from the DTD recursively, into markup a scan cannot see.
    cas.push_back({"an entity that refers to itself",
                   avecDoctype(dedans(valide, "<a>&e;</a>"), R"(<!ENTITY e "&e;">)"), false});
    cas.push_back({"an entity that expands to elements",
                   avecDoctype(dedans(valide, "&e;"), R"(<!ENTITY e "<a><a></a></a>">)"), false});
    cas.push_back({"predefined entities and character references",
                   dedans(valide, "<a b=\"&lt;&amp;&#47;&#x3e;\"></a>"), true});
    cas.push_back({"references in text between the elements", dedans(valide, "<a>&gt;/&#62;</a>"), false});
    cas.push_back({"a character reference left unfinished", dedans(valide, "<a b=\"&#x;\"/>"), false});
    cas.push_back({"an unterminated comment", dedans(valide, "<!-- /><a>"), false});
    cas.push_back({"an unterminated attribute", dedans(valide, "<a b=\"/>"), false});
    cas.push_back({"the state as saved", valide, true});
    return cas;
}

std::string blocEtat(const std::string& texte)
{
    std::string b = "VC2!";
    const auto n = static_cast<std::uint32_t>(texte.size());
    for (int i = 0; i < 4; ++i) b += static_cast<char>((n >> (8 * i)) & 0xFFu);
    return b + texte + std::string(1, '\0');
}
} // namespace essai
