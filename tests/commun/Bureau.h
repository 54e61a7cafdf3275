#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

// A person at an X server, for the tests that drive real windows: the pointer and keys through
// xdotool (the server's test extension), the screen through xwd, the windows through xwininfo.
namespace essai
{
// The path of a system tool, empty when it is not installed.
juce::String outil(const char* nom);

// An X window dump (xwd, 24- or 32-bit TrueColor, Z format) as an image; invalid otherwise.
juce::Image lireXwd(const juce::File& f);

// The screen bounds in a line of xwininfo's listing: "0x… "name": (…)  WxH+X+Y  +X+Y", from the
// absolute corner.
juce::Rectangle<int> geometrie(const juce::String& ligne);

// A window of xwininfo's tree: its id and screen bounds.
struct FenetreX
{
    juce::String id;
    juce::Rectangle<int> zone;
};
// The first window of the tree whose line contains `motif` and that is larger than a pixel.
std::optional<FenetreX> chercherFenetre(const juce::String& motif);
// The bounds of the window's top-level ancestor: the window manager's frame, title bar included,
// or the window itself when it is unframed.
std::optional<juce::Rectangle<int>> cadre(const juce::String& id);
// The ids of the root's children, and the bounds of those that were not in `avant` (a menu).
juce::StringArray fenetresPresentes();
std::vector<juce::Rectangle<int>> fenetresEnPlus(const juce::StringArray& avant);

struct Personne
{
    juce::File dossier;       // where the screen dumps go
    juce::Point<int> origine; // the editor's top left corner on the screen

    bool disponible() const; // xdotool, xwd and xwininfo are installed
    void x(const juce::StringArray& arguments) const;
    // Moves the pointer to a screen position and waits until it is there. xdotool's --sync alone
    // waits for a move, so a pointer already there would keep it waiting for its timeout.
    void pointer(juce::Point<int> ecran) const;
    // Positions in the editor's coordinates.
    void survoler(juce::Point<int> p) const;
    void cliquer(juce::Point<int> p, int bouton = 1) const;
    void touches(const juce::StringArray& noms) const;
    void taper(const juce::String& texte) const;
    juce::Image ecran() const; // the whole screen
};

// The editor's top left corner on a screen, inside `fenetre`: found by the knob panel's vertical
// separator, 292 pixels from the editor's left and 384 from its top.
std::optional<juce::Point<int>> origineEditeur(const juce::Image& ecran, juce::Rectangle<int> fenetre);

// The editor on a screen at any scale, inside `fenetre`: found by its display and knob panel, the
// light cards that span the editor less 16 pixels a side at 1× (1048 wide) and run together from
// 124 to 664 pixels down (540). Its origin and its scale (the cards' width / 1048); none when no
// cards of the right ratio are found.
struct EditeurVu
{
    juce::Point<int> origine;
    double echelle = 0;
};
std::optional<EditeurVu> editeurAEchelle(const juce::Image& ecran, juce::Rectangle<int> fenetre);

// Pixels of `zone` (editor coordinates) that differ between two screens.
int differents(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> zone, juce::Point<int> o);
// Pixels of `zone` (screen coordinates) close to a colour.
int proches(const juce::Image& i, juce::Rectangle<int> zone, juce::Colour c, int tolerance = 24);
// A menu's text lines in the window's text colour, top to bottom: rows with text pixels, a gap of
// a few pixels joining the parts of one line.
std::vector<juce::Range<int>> lignesDeTexte(const juce::Image& ecran, juce::Rectangle<int> menu);
} // namespace essai
