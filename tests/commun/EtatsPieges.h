#pragma once

#include <string>
#include <vector>

namespace essai
{
// A saved-state text shaped to fool a nesting check, or a harmless one of the same shape.
struct EtatPiege
{
    std::string nom;
    std::string texte;
    bool restaure; // a sound loader restores it; otherwise it must be ignored
};

// Built around `valide`, a state text saved by the plug-in: each deep case is that state with
// 100 000 extra levels that hide from a scan which takes every "/>" for the end of an element;
// each shallow case hides the same way a few levels down, and loads.
std::vector<EtatPiege> etatsPieges(const std::string& valide);

// The framework's XML-in-binary block around a text: magic, length, text, a zero byte.
std::string blocEtat(const std::string& texte);
} // namespace essai
