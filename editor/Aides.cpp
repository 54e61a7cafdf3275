#include "editor/Aides.h"

namespace aides
{
// The compiler joins adjacent literals with nothing between them, so each piece carries its own
// space at the cut, here after "sur ".
const char* const MIX =
    "Mix : le mélange entre ton son et l'effet. Chorus / Doubler : à volume constant (sur une voix, 20 à 35 "
    "% ; sur "
    "une nappe, 35 à 50 %). Flanger / Phaser : 50 % = l'effet le plus marqué (les creux les plus profonds).";
const char* const RATE =
    "Rate : la vitesse du LFO, le mouvement (0,02 à 10 Hz). Lent (0,2 à 1 Hz) pour un chorus "
    "ou un flanger qui respire ; vite pour un vibrato. Avec Sync, il suit le tempo du "
    "morceau.";
// The figures agree with each other: 9 / 0.4 = 22.5, about 4.5 octaves, and 5600 / 87 = 64, which
// is 6 octaves.
const char* const DEPTH = "Depth : l'ampleur du mouvement. Chorus : jusqu'à ± 5 ms ; Flanger : le balayage "
                          "(jusqu'à 4,5 octaves, de 0,4 à 9 ms) ; Phaser : jusqu'à 6 octaves (de 87 Hz à 5,6 "
                          "kHz).";
const char* const FEEDBACK =
    "Feedback : l'effet réinjecté en lui-même — le son devient plus métallique, plus "
    "résonant. Négatif : un creux plus « creux ». Le volume ne monte pas et ne s'emballe "
    "jamais.";
const char* const VOIX = "Voices : le nombre de copies. Chorus : 1 à 4 voix, réparties de gauche à droite. "
                         "Doubler : 1 à 4 « 2e prises » (2 = une à gauche, une à droite).";
const char* const DETUNE =
    "Detune : jusqu'où la hauteur de chaque prise s'écarte, au hasard et lentement (en "
    "cents : 100 cents = un demi-ton). 5 à 10 : une vraie 2e prise ; 15 à 25 : des chœurs "
    "épais.";
const char* const DELAI_CHORUS =
    "Delay : le retard des voix du chorus (3 à 30 ms). Court : plus serré, presque "
    "flanger ; long : plus large, plus « ensemble ».";
// With the knob at 25 ms, the first take comes at 0.62 x 25 = 15.5 ms.
const char* const DELAI_DOUBLER =
    "Delay : le retard des prises (10 à 40 ms ; la 1re prise à 62 % de ce temps). "
    "15 à 25 ms : une prise doublée naturelle ; plus : on entend deux chanteurs.";
const char* const LARGEUR =
    "Width : la largeur. 0 % = tout au centre (mono) ; 100 % = les voix (ou les deux "
    "côtés du LFO) tout à gauche et tout à droite. Le mono reste solide : les voix ne "
    "s'annulent pas.";
const char* const COUPE_HAUT =
    "High Cut : adoucit l'aigu de l'effet seulement (pas de ton son) — sur une voix "
    "doublée, les « s » ne claquent pas en double. 8 à 10 kHz sur une voix ; Off : "
    "tout passe.";
const char* const COUPE_BAS =
    "Low Cut : retire le grave de l'effet seulement — le grave de ton son reste net et "
    "centré (basse, kick, voix grave). 150 Hz sur une voix, 250 Hz sur une basse.";
const char* const SORTIE = "Output : le volume de sortie (−12 à +12 dB).";

const char* const ECRAN = "À gauche, LE MOUVEMENT : ce que fait le LFO pendant deux cycles — le temps "
                          "de chaque voix (Chorus, Flanger) ou "
                          "la fréquence des creux (Phaser), la gauche en indigo, la droite en menthe — "
                          "et le curseur qui avance en direct. "
                          "En Doubler : les 6 dernières secondes de chaque prise, qui dérive au hasard. "
                          "À droite, LA STÉRÉO de la sortie : "
                          "le goniomètre (vertical = mono, à plat = très large), la corrélation, ce que "
                          "perd la somme mono, la largeur.";
const char* const AUTO =
    "Auto : lance la lecture et clique. Il écoute ta piste 6 secondes, puis règle les "
    "boutons d'après le son. Clique encore pour revenir aux réglages d'avant."
    " Il reconnaît l'instrument (le nom de la piste, sinon le son), choisit le mode et son "
    "dosage, et suit le tempo du morceau.";
const char* const PRECEDENT = "Le préréglage d'avant : ceux d'usine, puis les tiens.";
const char* const SUIVANT = "Le préréglage d'après : ceux d'usine, puis les tiens.";
const char* const AB =
    "Deux jeux de réglages à comparer : un clic sur l'autre lettre le fait entendre. Celui qu'on "
    "n'entend pas est gardé avec le projet.";
const char* const COPIE = "Recopie les réglages entendus dans l'autre jeu.";
const char* const TAILLE = "La taille de la fenêtre, et son thème.";
} // namespace aides
