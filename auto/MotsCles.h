#pragma once

#include <initializer_list>
#include <juce_core/juce_core.h>
#include <string>

// Recognises the instrument a mixing track holds from its name.
namespace kerbane::mixauto
{

// True as soon as one keyword is a byte-wise substring of the name; an empty keyword counts as
// found, keywords longer than the name are skipped.
bool contient(const std::string& nom, std::initializer_list<const char*> motsCles);

// The name's UTF-8 bytes with only the ASCII letters A to Z lower-cased.
std::string minusculesAscii(const juce::String& nom);

enum class Categorie
{
    aucune,
    guitare,
    bus,
    grosseCaisse,
    caisseClaire,
    kitBatterie,
    percussions,
    sub,
    basse,
    choeurs,
    voix,
    effets,
    nappe,
    lead
};

// The first category of the keyword table that the trimmed name matches, in the table's order.
Categorie categorie(const juce::String& nom);

} // namespace kerbane::mixauto
