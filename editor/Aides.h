#pragma once

// The window's help texts, as the tooltips show them (UTF-8): one per knob, the display, Auto, the
// preset arrows and A/B.
namespace aides
{
extern const char* const MIX;
extern const char* const RATE;
extern const char* const DEPTH;
extern const char* const FEEDBACK;
extern const char* const VOIX;
extern const char* const DETUNE;
extern const char* const DELAI_CHORUS;
extern const char* const DELAI_DOUBLER;
extern const char* const LARGEUR;
extern const char* const COUPE_HAUT;
extern const char* const COUPE_BAS;
extern const char* const SORTIE;
extern const char* const ECRAN;
extern const char* const AUTO;
extern const char* const PRECEDENT;
extern const char* const SUIVANT;
extern const char* const AB;
extern const char* const COPIE;
extern const char* const TAILLE;
} // namespace aides
