#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <initializer_list>
#include <utility>

// What the link and the analyser agree on, apart from the connection itself.
namespace kerbane::reseau
{
inline constexpr int NOMBRE_PORTS = 6;
inline constexpr int PORT_DEFAUT = 47860;
// The framework's JSON parser recurses per level; deeper payloads are ignored unparsed.
inline constexpr int PROFONDEUR_JSON_MAX = 64;

// A JSON object whose keys keep the order of the list.
juce::var objet(std::initializer_list<std::pair<const char*, juce::var>> proprietes);

// First of the six ports tried, from KERBANE_PORT_ESSAI; computed once per process.
int premierPort();
// The same rule for any text (nullptr when the variable is absent).
int portDepuisTexte(const char* texte);

// Deepest nesting of arrays and objects in a JSON text, counted without parsing it.
int profondeurJson(const char* texte, size_t taille);

// Whether a text is well-formed UTF-8 up to `taille` or its first zero byte: no overlong form, no
// surrogate, nothing above U+10FFFF. The framework's own check lets an overlong zero (C0 80)
// through, which its strings decode as an end and then copy past their buffer; the link, the saved
// state and the renderer's command line check their text with this first.
bool utf8Valide(const char* texte, size_t taille);

// Whether the framework reads every number of a text without overflow: its JSON parser gathers a
// number's digits in 64 bits, its decimal reader an exponent's in 32 bits, and both wrap past that
// (undefined, and 5e4294967296 reads as 5). At most 18 digits in a run and 9 in an exponent,
// leading zeros aside. With `json`, the contents of strings are left out.
bool nombresLisibles(const char* texte, size_t taille, bool json);
} // namespace kerbane::reseau
