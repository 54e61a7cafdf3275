#pragma once

#include <juce_graphics/juce_graphics.h>

// The brand colours (AARRGGBB), which several palette fields take.
namespace modulation::identite
{
inline constexpr juce::uint32 indigoClair = 0xFFC9CCFFu;
inline constexpr juce::uint32 indigo = 0xFF8C8FFFu;
inline constexpr juce::uint32 indigoFonce = 0xFF5B4FF0u;
inline constexpr juce::uint32 menthe = 0xFF6FF2C9u;
inline constexpr juce::uint32 mentheClair = 0xFFBAFBE7u;
} // namespace modulation::identite

// Every colour of the window and its controls. Controls read the current palette at paint time.
struct Palette
{
    juce::Colour fond;                 // window background when no decoration is drawn
    juce::Colour carte;                // tooltip and popup-menu background; Sync button fill when idle
    juce::Colour bordCarte;            // outline of the knob panel and of the display
    juce::Colour contour;              // tooltip outline; idle outline of the Sync button and of mode cards
    juce::Colour survol;               // popup-menu highlighted item; Sync button fill under the mouse
    juce::Colour texte;                // main text
    juce::Colour texteSecondaire;      // secondary text, knob end ticks, idle mode names
    juce::Colour texteDiscret;         // muted text: subtitle, status line, end labels, mode help
    juce::Colour titreEcran;           // display section titles
    juce::Colour titre;                // knob panel section titles
    juce::Colour texteDiscret2;        // display
    juce::Colour texteDiscret3;        // display
    juce::Colour graduation;           // knob intermediate ticks
    juce::Colour arcInactif;           // knob arc when inactive
    juce::Colour vert;                 // good state
    juce::Colour rouge;                // bad state
    juce::Colour ambre;                // warning state
    juce::Colour vertFonce;            // good state, text
    juce::Colour rougeFonce;           // bad state, text
    juce::Colour ambreFonce;           // warning state, text; failed Auto message
    juce::Colour degradeHaut;          // top of the knob panel and idle card gradient
    juce::Colour degradeBas;           // bottom of that gradient
    juce::Colour ecranHaut;            // display background gradient, top
    juce::Colour ecranBas;             // display background gradient, bottom
    juce::Colour grille;               // display grid
    juce::Colour grilleForte;          // display grid, stronger lines
    juce::Colour piste;                // knob arc track
    juce::Colour texteFort;            // display
    juce::Colour accent;               // indigo accent
    juce::Colour accent2;              // display
    juce::Colour accentMenthe;         // mint accent
    juce::Colour accentMenthe2;        // display, Auto button
    juce::Colour accentFonce;          // the status line's Auto tag; display
    juce::Colour valeur;               // knob value text; display
    juce::Colour voile;                // display
    juce::Colour encre;                // display
    juce::Colour ecranSeparateur;      // display
    juce::Colour ecranLisere;          // display
    juce::Colour modeActifHaut;        // selected mode card gradient, first colour
    juce::Colour modeActifBas;         // selected mode card gradient, second colour
    juce::Colour modeActifTexte;       // selected mode card name and icon
    juce::Colour modeActifAide;        // selected mode card help text
    juce::Colour syncActif;            // Sync button fill when on
    juce::Colour syncActifTexte;       // Sync button text when on
    juce::Colour autoMenthe;           // Auto button
    juce::Colour autoIndigo;           // Auto button
    juce::Colour autoNuit;             // Auto button
    juce::Colour autoReflet;           // Auto button
    juce::Colour gris;                 // Auto button dot when idle or failed
    juce::Colour ombreBouton;          // knob drop shadow
    juce::Colour boutonHaut;           // knob body gradient, first colour
    juce::Colour boutonBas;            // knob body gradient, second colour
    juce::Colour strie;                // knob knurl, even lines
    juce::Colour strieLegere;          // knob knurl, odd lines
    juce::Colour bordCapot;            // knob cap outline
    juce::Colour capotHaut;            // knob cap gradient, centre
    juce::Colour capotBas;             // knob cap gradient, outer
    juce::Colour reflet;               // knob cap highlight
    juce::Colour ombreIndex;           // knob pointer shadow
    juce::Colour indexInactif;         // knob pointer when inactive or at the minimum
    juce::Colour indexMelange;         // colour the active pointer is blended toward
    float dosageIndex;                 // proportion of that blend
    juce::Colour lisere;               // highlight along the top inside edge of the knob panel
    juce::Colour separateur;           // vertical separator of the knob panel
    juce::Colour separateurHorizontal; // horizontal separator of the knob panel
    juce::Colour separateurClair;      // second, lighter line of both separators
    juce::Colour logoTexte;            // logo wordmark
    juce::Colour logoDebut;            // logo bars gradient, first colour
    juce::Colour logoFin;              // logo bars gradient, second colour
};

extern const Palette CLAIR;  // light: the window's controls, always current while an editor exists
extern const Palette SOMBRE; // dark: what is drawn straight onto the dark decoration
extern const Palette* paletteActuelle;
