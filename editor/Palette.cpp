/*
 * Builds the light and dark palettes from one table that pairs each colour field with its two
 * values. remplir walks the table once per palette, writing through pointers to members, then sets
 * the one field that is not a colour by hand. Both palettes are filled at start-up, and the
 * current-palette pointer begins on the light one.
 */
#include "editor/Palette.h"

#include <iterator>

namespace
{
namespace identite = modulation::identite;

// Each field with its light and dark values, AARRGGBB, in the palette's order; the brand's own
// colours by their names.
struct Teinte
{
    // A pointer to member names the field without naming a palette, so the same row serves both.
    // Only a juce::Colour field fits, which is why dosageIndex has no row.
    juce::Colour Palette::*champ;
    juce::uint32 clair, sombre;
};
// clang-format off
const Teinte TEINTES[] = {
    {&Palette::fond, 0xFFF4F3F8u, 0xFF06060Cu},
    {&Palette::carte, 0xFFFFFFFFu, 0xFF0D0D18u},
    {&Palette::bordCarte, 0xFFDDDBE6u, 0xFF1B1B2Cu},
    {&Palette::contour, 0xFFD0CDDCu, 0xFF2A2A40u},
    {&Palette::survol, 0xFFEEEDF4u, 0xFF2A2A40u},
    {&Palette::texte, 0xFF17151Fu, 0xFFECEEFAu},
    {&Palette::texteSecondaire, 0xFF4B485Eu, 0xFFC0C3DAu},
    {&Palette::texteDiscret, 0xFF6D6A80u, 0x8CECEEFAu},
    {&Palette::titreEcran, 0xFF6D6A80u, 0xB2ECEEFAu},
    {&Palette::titre, 0xFF6D6A80u, 0x73ECEEFAu},
    {&Palette::texteDiscret2, 0xFF6D6A80u, 0x80ECEEFAu},
    {&Palette::texteDiscret3, 0xFF6D6A80u, 0x8CECEEFAu},
    {&Palette::graduation, 0xFFB7B4C6u, 0x80ECEEFAu},
    {&Palette::arcInactif, 0xFFBDBACBu, 0x73ECEEFAu},
    {&Palette::vert, 0xFF1D8F50u, 0xFF22C55Eu},
    {&Palette::rouge, 0xFFC93A45u, 0xFFEF4444u},
    {&Palette::ambre, 0xFFAD650Au, 0xFFF59E0Bu},
    {&Palette::vertFonce, 0xFF177A45u, 0xFF22C55Eu},
    {&Palette::rougeFonce, 0xFFC93A45u, 0xFFEF4444u},
    {&Palette::ambreFonce, 0xFF985806u, 0xFFF59E0Bu},
    {&Palette::degradeHaut, 0xFFFFFFFFu, 0xFF131325u},
    {&Palette::degradeBas, 0xFFFAF9FCu, 0xFF08080Fu},
    {&Palette::ecranHaut, 0xFFFDFDFFu, 0xFF0C0C1Au},
    {&Palette::ecranBas, 0xFFF6F5FAu, 0xFF04040Au},
    {&Palette::grille, 0x203A32A8u, 0x17A5A8FFu},
    {&Palette::grilleForte, 0x463A32A8u, 0x30A5A8FFu},
    {&Palette::piste, 0xFFE6E4EEu, 0xFF1C1C2Eu},
    {&Palette::texteFort, 0xFF2E2B4Du, 0xFFE2E3FFu},
    {&Palette::accent, identite::indigoFonce, identite::indigo},
    {&Palette::accent2, identite::indigoFonce, identite::indigoClair},
    {&Palette::accentMenthe, 0xFF0F9A76u, identite::menthe},
    {&Palette::accentMenthe2, 0xFF0F9A76u, identite::mentheClair},
    {&Palette::accentFonce, 0xFF4232D6u, identite::indigo},
    {&Palette::valeur, 0xFF4232D6u, identite::indigoClair},
    {&Palette::voile, 0x4C17151Fu, 0x59FFFFFFu},
    {&Palette::encre, 0xFF17151Fu, 0xFFFFFFFFu},
    {&Palette::ecranSeparateur, 0xFFE3E1EAu, 0x80000000u},
    {&Palette::ecranLisere, 0x00FFFFFFu, 0x0AFFFFFFu},
    {&Palette::modeActifHaut, identite::indigoClair, identite::indigoClair},
    {&Palette::modeActifBas, identite::indigoFonce, identite::indigoFonce},
    {&Palette::modeActifTexte, 0xFF0B0930u, 0xFF0B0930u},
    {&Palette::modeActifAide, 0xFF221D66u, 0xFF221D66u},
    {&Palette::syncActif, 0xFFE9E8FFu, 0xFF1D1A4Du},
    {&Palette::syncActifTexte, 0xFF2A2380u, 0xFFECEEFAu},
    {&Palette::autoMenthe, identite::mentheClair, identite::mentheClair},
    {&Palette::autoIndigo, identite::indigo, identite::indigo},
    {&Palette::autoNuit, 0xFF0B0930u, 0xFF0B0930u},
    {&Palette::autoReflet, 0x33FFFFFFu, 0x26FFFFFFu},
    {&Palette::gris, 0xFFD6D4DFu, 0xFF22223Au},
    {&Palette::ombreBouton, 0x332A2640u, 0x73000000u},
    {&Palette::boutonHaut, 0xFFFFFFFFu, 0xFF33334Au},
    {&Palette::boutonBas, 0xFFD3D1DCu, 0xFF050509u},
    {&Palette::strie, 0x1A000000u, 0x1CFFFFFFu},
    {&Palette::strieLegere, 0x08000000u, 0x08FFFFFFu},
    {&Palette::bordCapot, 0x382A2640u, 0xB2000000u},
    {&Palette::capotHaut, 0xFFFFFFFFu, 0xFF3C3C56u},
    {&Palette::capotBas, 0xFFE1DFE9u, 0xFF0A0A12u},
    {&Palette::reflet, 0xBFFFFFFFu, 0x14FFFFFFu},
    {&Palette::ombreIndex, 0x1F000000u, 0x80000000u},
    {&Palette::indexInactif, 0xFF4B485Eu, 0xFFF2F2FAu},
    {&Palette::indexMelange, 0xFF000000u, 0xFFFFFFFFu},
    {&Palette::lisere, 0x00FFFFFFu, 0x0FFFFFFFu},
    {&Palette::separateur, 0xFFE3E1EAu, 0x8C000000u},
    {&Palette::separateurHorizontal, 0xFFE3E1EAu, 0x73000000u},
    {&Palette::separateurClair, 0x00FFFFFFu, 0x0DFFFFFFu},
    {&Palette::logoTexte, 0xFF0B1220u, 0xFFFFFFFFu},
    {&Palette::logoDebut, 0xFF14A982u, identite::menthe},
    {&Palette::logoFin, 0xFF4232D6u, identite::indigoFonce},
};
// clang-format on
static_assert(std::size(TEINTES) * sizeof(juce::Colour) + sizeof(float) == sizeof(Palette),
              "every colour of the palette has its row");

// Rows can be in any order, since each one writes through its own pointer. The size check above
// only counts them: a field listed twice in place of another would still compile and leave the
// other transparent black. A new field that is not a colour needs its own term in that check and
// its own line here.
Palette remplir(bool sombre)
{
    Palette p{};
    // For the first row, false writes 0xFFF4F3F8 into fond and true writes 0xFF06060C.
    for (const auto& t : TEINTES) p.*t.champ = juce::Colour(sombre ? t.sombre : t.clair);
    // The active pointer is blended 45 % toward white in the dark palette, but only 12 % toward
    // black in the light one.
    p.dosageIndex = sombre ? 0.45f : 0.12f;
    return p;
}
} // namespace

// remplir is not constexpr, so static objects in other source files must not read these colours
// while they are being constructed: the order between files is unspecified.
const Palette CLAIR = remplir(false);
const Palette SOMBRE = remplir(true);
// Must hold the address of CLAIR or SOMBRE and not of a copy, because paint compares addresses to
// choose the background and the header's colours.
const Palette* paletteActuelle = &CLAIR;
