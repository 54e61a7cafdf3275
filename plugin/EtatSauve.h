#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

// The saved state: the parameter tree as single-line XML in the framework's XML-in-binary block.
namespace EtatSauve
{
// The parameter tree's type, the document element of every state.
inline constexpr const char* TYPE = "ONDEVAL";
// The framework's XML-in-binary magic number, the bytes "VC2!".
inline constexpr juce::uint32 MAGIE = 0x21324356;

void ecrire(juce::AudioProcessorValueTreeState& parametres, juce::MemoryBlock& destination);

// The text a block of ours holds, as the parser is given it: after the magic number and the length,
// up to the closing NUL, UTF-8; none for anything else (bytes after a NUL, stray bytes).
std::optional<juce::String> texteDuBloc(const void* donnees, int taille);

// The checked document of a state block of ours, with non-finite values dropped; null for
// anything else (another plug-in's block, text that is not UTF-8 or does not parse, an attribute
// twice in one element, nesting too deep to parse).
std::unique_ptr<juce::XmlElement> decoder(const void* donnees, int taille);

// Whether a state's value text is a number the framework reads as it is written, and finite.
bool valeurLisible(const juce::String& valeur);

// Restores a block that `decoder` accepts, every parameter's value told to the host whether it
// changed or not, and says whether it did; anything else changes nothing.
bool lire(juce::AudioProcessorValueTreeState& parametres, const void* donnees, int taille);

// Deepest element nesting of an XML text, counted without parsing it by XML's lexical rules;
// INT_MAX for a text the scan cannot follow (unterminated constructs, markup inside a tag, an
// entity the parser would expand from a DTD or a reference left unfinished, text other than white
// space between the elements, which no state holds and which the parser can read past its end of,
// or text after a processing instruction inside an element, on which the parser never returns).
int profondeurXml(const juce::String& texte);
} // namespace EtatSauve
