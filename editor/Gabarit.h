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

// The mode cards: four across the zone, this far apart.
inline constexpr float ECART_MODES = 10.0f;

// The Auto button, at the header's right, centred on its height.
inline constexpr int AUTO_LARGEUR = 196, AUTO_HAUTEUR = 32;

// The preset button, left of the Auto button and centred on the header's height.
inline constexpr int PREREGLAGES_LARGEUR = 200, PREREGLAGES_HAUTEUR = 24, PREREGLAGES_ECART = 12;

// The knob panel, from its top left corner: the Mix knob, then rows of knobs past the vertical
// separator, the second under the horizontal one, and the Sync pill under the Rate knob.
inline constexpr int MIX_X = 24, MIX_Y = 28, MIX_LARGEUR = 226, MIX_HAUTEUR = 236;
inline constexpr int SEPARATEUR_X = 276, SEPARATEUR_Y = 160, SEPARATEUR_MARGE = 20;
inline constexpr int RANGEES_X = 300, RANGEES_MARGE_DROITE = 16;
inline constexpr int RANGEE_MOUVEMENT_Y = 12, RANGEE_SON_Y = 166;
inline constexpr int BOUTON_LARGEUR = 160, BOUTON_HAUTEUR = 128;
inline constexpr int SYNC_DX = 18, SYNC_Y = 138, SYNC_LARGEUR = 124, SYNC_HAUTEUR = 20;
} // namespace gabarit
