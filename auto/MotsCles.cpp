/*
 * Sorts a mixing track into an instrument category by searching its name for keywords. categorie
 * trims the name, tries the guitar keywords, then lower-cases the ASCII letters once and walks an
 * ordered chain of tests, where the first success returns. The helpers compare raw bytes, case
 * included, so they need the lower-cased name and lower-case keywords.
 */
#include "auto/MotsCles.h"

#include <cstring>

namespace kerbane::mixauto
{

namespace
{
// The default C locale's isalpha, independent of whatever locale the host has set.
bool lettre(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A name shorter than a prefix cannot match it: compare takes the bytes there are and the lengths
// then differ, so "out" fails against "out ".
bool commencePar(const std::string& nom, std::initializer_list<const char*> debuts)
{
    for (const char* debut : debuts)
        if (nom.compare(0, std::strlen(debut), debut) == 0) return true;
    return false;
}

// "rim" counts at the start of the name or after a byte that is not a letter, so "Rim Shot" is a
// snare and "Trim" is not.
bool rimIsole(const std::string& nom)
{
    // The search resumes one byte after a rejected hit: "trim rim" is refused at 1, after a t, and
    // accepted at 5, after the space.
    for (auto pos = nom.find("rim"); pos != std::string::npos; pos = nom.find("rim", pos + 1))
        if (pos == 0 || !lettre(nom[pos - 1])) return true;
    return false;
}
} // namespace

bool contient(const std::string& nom, std::initializer_list<const char*> motsCles)
{
    for (const char* mot : motsCles)
    {
        const auto longueur = std::strlen(mot);
        if (longueur > nom.size()) continue;
        if (nom.find(mot) != std::string::npos) return true;
    }
    return false;
}

std::string minusculesAscii(const juce::String& nom)
{
    std::string octets = nom.toStdString();
    for (auto& c : octets)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return octets;
}

Categorie categorie(const juce::String& nom)
{
    const auto propre = nom.trim();
    if (propre.isEmpty()) return Categorie::aucune;
    // Tested ahead of the buses, so "Gtr Bus" is a guitar while "Snare Bus" is a bus.
    if (propre.indexOfIgnoreCase("gtr") >= 0 || propre.indexOfIgnoreCase("guit") >= 0 ||
        propre.indexOfIgnoreCase("gtar") >= 0)
        return Categorie::guitare;

    const auto n = minusculesAscii(propre);
    if (contient(n,
                 {"st out", "stereo out", "master", "/", "bus", "aux", "somme", "sum", "stack", "group"}) ||
        commencePar(n, {"out ", "out1", "output", "grp", "fx bus"}))
        return Categorie::bus;
    // The single drums precede the kit and the sub: "Kick Drum" and "808 Kick" both stop here.
    if (contient(n, {"kick", "kck", "kic"}) || commencePar(n, {"bd"})) return Categorie::grosseCaisse;
    if (contient(n, {"snare", "snr", "clap", "clp", "snap"}) || rimIsole(n) || commencePar(n, {"sn"}))
        return Categorie::caisseClaire;
    if (contient(n, {"kit", "drum", "drm", "batterie", "loop", "break"})) return Categorie::kitBatterie;
    if (contient(n, {"hh", "h-h", "hat", "cym", "ride", "crash", "shak", "shk", "tamb", "perc", "conga",
                     "bongo", "toms"}))
        return Categorie::percussions;
    if (contient(n, {"sub", "808"})) return Categorie::sub;
    if (contient(n, {"bass", "bss"})) return Categorie::basse;
    // Must stay ahead of the voices, since "Back Vox" holds keywords of both. The escapes are the
    // UTF-8 bytes of the lower-case ligature œ.
    if (contient(n, {"choir", "choeur", "ch\xc5\x93ur", "bvox", "bgv", "back", "adlib", "ad lib", "harmo"}))
        return Categorie::choeurs;
    if (contient(n, {"vox", "voc", "voix", "vocal", "chant", "rap"})) return Categorie::voix;
    if (contient(n,
                 {"fx", "riser", "sweep", "impact", "noise", "uplift", "downlift", "whoosh", "atmo", "amb"}))
        return Categorie::effets;
    if (contient(n, {"pad", "string", "str", "violin", "viol", "cello", "chord", "piano", "pno", "keys",
                     "organ", "orgue", "harp", "glsp", "glock", "bell", "orch", "rhodes"}))
        return Categorie::nappe;
    if (contient(n, {"lead", "trmpt", "trump", "trp", "sax", "flute", "flsolo", "solo", "gtr", "guit",
                     "pluck", "brass", "brs", "horn", "tbn", "trombone", "melo", "arp"}))
        return Categorie::lead;
    return Categorie::aucune;
}

} // namespace kerbane::mixauto
