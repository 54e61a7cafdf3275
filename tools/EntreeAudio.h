#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// The renderer's input file, opened and checked before anything is read from it.

// The reader of the file at `fichier` (`nom` in messages), the formats tried being those its name
// claims; throws std::runtime_error, one line, when it holds nothing the render can read.
std::unique_ptr<juce::AudioFormatReader> ouvrirEntree(const juce::File& fichier, const juce::String& nom);

// The frames really in the file, at most the reader's length.
juce::int64 tramesPresentes(const juce::AudioFormatReader& lecteur, const juce::File& fichier);
