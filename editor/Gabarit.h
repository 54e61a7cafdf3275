#pragma once

#include <juce_graphics/juce_graphics.h>

// The window's geometry, in one place: its size, its five zones, the corner radius of everything
// that casts a shadow on the background, the knob panel's rows and separators, and where the Sync
// and Auto buttons sit. Layout, painting, the shadow cards and the tests all read it.
namespace gabarit
{
inline constexpr int LARGEUR = 1080, HAUTEUR = 732;
inline constexpr int MARGE = 16; // of the four upper zones, on both sides

// A horizontal band of the window, spanning it less a margin on both sides.
struct Bande
{
    int marge, y, hauteur;
    juce::Rectangle<int> dans(int largeurFenetre) const
    {
        return {marge, y, largeurFenetre - 2 * marge, hauteur};
    }
};
inline constexpr Bande ENTETE{MARGE, 12, 36};    // logo, subtitle, Auto button
inline constexpr Bande MODES{MARGE, 56, 60};     // the four mode cards
inline constexpr Bande ECRAN{MARGE, 124, 230};   // the movement display
inline constexpr Bande BOUTONS{MARGE, 364, 300}; // the knob panel
inline constexpr Bande STATUT{22, 670, 18};      // the status line

// Corner radii, the same for a card and for its shadow.
inline constexpr float RAYON_MODE = 9.0f;
inline constexpr float RAYON_ECRAN = 10.0f;
inline constexpr float RAYON_PANNEAU = 10.0f;
inline constexpr float RAYON_AUTO = 7.0f;
inline constexpr float RAYON_INFOBULLE = 9.0f; // a help text's card, as the mode cards

// The mode cards: four across the zone, this far apart.
inline constexpr float ECART_MODES = 10.0f;

// The Auto button, at the header's right, centred on its height.
inline constexpr int AUTO_LARGEUR = 196, AUTO_HAUTEUR = 32;

// The preset button, left of the Auto button and centred on the header's height, and between the
// two the window's size pill, as high.
inline constexpr int PREREGLAGES_LARGEUR = 176, PREREGLAGES_HAUTEUR = 24, PREREGLAGES_ECART = 12;
inline constexpr int TAILLE_LARGEUR = 20, TAILLE_ECART = 4;
// The sizes the size menu offers.
inline constexpr double ECHELLES[] = {0.75, 1.0, 1.25, 1.5, 1.75, 2.0};
// Left of it, from right to left and as high: the previous/next arrows, the "A | B" switch and
// the copy button, each this wide and this far from the next.
inline constexpr int FLECHE_LARGEUR = 20, FLECHE_ECART = 2, FLECHES_ECART = 4;
inline constexpr int AB_LARGEUR = 48, AB_ECART = 10;
inline constexpr int COPIE_LARGEUR = 76, COPIE_ECART = 6;

// The knob panel, from its top left corner: the Mix knob, then rows of knobs past the vertical
// separator, the second under the horizontal one, and the Sync pill under the Rate knob.
inline constexpr int MIX_X = 24, MIX_Y = 28, MIX_LARGEUR = 226, MIX_HAUTEUR = 236;
inline constexpr int SEPARATEUR_X = 276, SEPARATEUR_Y = 160, SEPARATEUR_MARGE = 20;
inline constexpr int RANGEES_X = 300, RANGEES_MARGE_DROITE = 16;
inline constexpr int RANGEE_MOUVEMENT_Y = 12, RANGEE_SON_Y = 166;
inline constexpr int BOUTON_LARGEUR = 160, BOUTON_HAUTEUR = 128;
inline constexpr int SYNC_DX = 18, SYNC_Y = 138, SYNC_LARGEUR = 124, SYNC_HAUTEUR = 20;

// Text heights in pixels, one per kind of text (the knobs' own are in TailleBouton).
inline constexpr float TEXTE_SOUS_TITRE = 12.0f;       // the header's line beside the logo
inline constexpr float TEXTE_MODE = 15.0f;             // a mode card's name
inline constexpr float TEXTE_AIDE = 11.5f;             // a mode card's line, a knob's subtitle
inline constexpr float TEXTE_AUTO = 11.5f;             // the Auto button
inline constexpr float TEXTE_PILULE = 10.0f;           // the Sync and preset buttons
inline constexpr float TEXTE_PASTILLE = 9.5f;          // the preset arrows, A/B and its copy
inline constexpr float TEXTE_SAISIE = 12.5f;           // the typed-value field
inline constexpr float TEXTE_TITRE_PANNEAU = 8.5f;     // the knob panel's section titles
inline constexpr float TEXTE_TITRE_ECRAN = 9.5f;       // the display's titles
inline constexpr float TEXTE_LEGENDE = 11.0f;          // the display's legend chips
inline constexpr float TEXTE_LECTURE = 10.5f;          // the display's monospaced readout
inline constexpr float TEXTE_ECHELLE = 10.0f;          // the display's scale labels
inline constexpr float TEXTE_CONSIGNE = 12.0f;         // the takes view's hint
inline constexpr float TEXTE_ETIQUETTE_STEREO = 8.5f;  // the stereo view's small capitals
inline constexpr float TEXTE_MESURE_STEREO = 15.0f;    // its width and correlation figures
inline constexpr float TEXTE_NOTE_STEREO = 10.5f;      // its line under them
inline constexpr float TEXTE_ECHELLE_STEREO = 9.0f;    // its balance scale
inline constexpr float TEXTE_STATUT = 11.0f;           // the status line
inline constexpr float TEXTE_ETIQUETTE_STATUT = 10.5f; // its spaced label
inline constexpr float TEXTE_ETAT_STATUT = 11.5f;      // its state
inline constexpr float TEXTE_INFOBULLE = 12.5f;        // a help text

// Everything that differs between the large knob and the small ones, in the knob's own pixels.
struct TailleBouton
{
    float cy;                                        // the knob's centre, below the top
    float rayonArc, rayonCorps;                      // the arc and the body
    float carreReglage;                              // the slider's square, centred on the knob
    float hauteurNom;                                // the label's box
    float epaisseurArc;                              // the track and the value arc
    int graduations;                                 // intervals between ticks
    float graduationDebut;                           // ticks start this far beyond the arc
    float graduationFinBout;                         // the end ticks stop this far beyond it
    float graduationFin;                             // the others this far
    float distanceBouts;                             // the end labels from the centre
    int stries;                                      // knurl lines
    float baseValeur, decalageValeur, hauteurValeur; // the value's box: centre at base + offset
    float policeNom, policeBouts, policeValeur;      // font heights
    float epaisseurOmbreIndex, epaisseurIndex;       // the pointer's shadow and line
    float arcY1, arcY2;                              // the value arc's gradient, from its start to its end
    float corpsY1, corpsY2;                          // the body's gradient
    // The focus ring's top and bottom edges: under the label, since the section titles run just
    // above it, and clear of the Sync button under Rate.
    float anneauHaut, anneauBas;
};

constexpr TailleBouton boutonGrand()
{
    TailleBouton g{};
    g.cy = 104;
    g.rayonArc = 58;
    g.rayonCorps = 44;
    g.carreReglage = 126;
    g.hauteurNom = 20;
    g.epaisseurArc = 7;
    g.graduations = 20;
    g.graduationDebut = 9;
    g.graduationFinBout = 16;
    g.graduationFin = 13;
    g.distanceBouts = 58 + 20;
    g.stries = 72;
    g.baseValeur = 162;
    g.decalageValeur = 28;
    g.hauteurValeur = 24;
    g.policeNom = 15;
    g.policeBouts = 11;
    g.policeValeur = 21;
    g.epaisseurOmbreIndex = 3.6f;
    g.epaisseurIndex = 3.2f;
    g.arcY1 = 162;
    g.arcY2 = 46;
    g.corpsY1 = 60;
    g.corpsY2 = 148;
    g.anneauHaut = 21.5f;
    g.anneauBas = 234.5f;
    return g;
}

constexpr TailleBouton boutonPetit()
{
    TailleBouton g{};
    g.cy = 58;
    g.rayonArc = 28;
    g.rayonCorps = 20;
    g.carreReglage = 66;
    g.hauteurNom = 16;
    g.epaisseurArc = 4.5f;
    g.graduations = 10;
    g.graduationDebut = 6;
    g.graduationFinBout = 11;
    g.graduationFin = 9;
    g.distanceBouts = 28 + 13;
    g.stries = 40;
    g.baseValeur = 86;
    g.decalageValeur = 18;
    g.hauteurValeur = 15;
    g.policeNom = 11.5f;
    g.policeBouts = 9.5f;
    g.policeValeur = 12.5f;
    g.epaisseurOmbreIndex = 2.6f;
    g.epaisseurIndex = 2.4f;
    g.arcY1 = 86;
    g.arcY2 = 30;
    g.corpsY1 = 38;
    g.corpsY2 = 78;
    g.anneauHaut = 14.5f;
    g.anneauBas = 123.5f;
    return g;
}

inline constexpr TailleBouton BOUTON_GRAND = boutonGrand(); // Mix
inline constexpr TailleBouton BOUTON_PETIT = boutonPetit();
} // namespace gabarit
