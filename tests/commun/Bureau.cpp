#include "tests/commun/Bureau.h"

#include "editor/Palette.h"
#include "tests/commun/Lanceur.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace essai
{
namespace
{
std::uint32_t grandBoutiste(const juce::MemoryBlock& b, size_t champ)
{
    const auto* o = static_cast<const unsigned char*>(b.getData()) + 4 * champ;
    return (std::uint32_t(o[0]) << 24) | (std::uint32_t(o[1]) << 16) | (std::uint32_t(o[2]) << 8) | o[3];
}

juce::StringArray lignesXwininfo(const char* option)
{
    return juce::StringArray::fromLines(
        lancer(outil("xwininfo"), {"-root", option}, Erreurs::aPart, 10000).sortie);
}
} // namespace

juce::String outil(const char* nom)
{
    for (const char* dossier : {"/usr/bin/", "/usr/local/bin/"})
        if (juce::File(juce::String(dossier) + nom).existsAsFile()) return juce::String(dossier) + nom;
    return {};
}

juce::Image lireXwd(const juce::File& f)
{
    juce::MemoryBlock b;
    if (!f.loadFileAsData(b) || b.getSize() < 100) return {};
    const auto taille = grandBoutiste(b, 0), format = grandBoutiste(b, 2);
    const auto largeur = static_cast<int>(grandBoutiste(b, 4)),
               hauteur = static_cast<int>(grandBoutiste(b, 5));
    const auto ordre = grandBoutiste(b, 7), bits = grandBoutiste(b, 11), ligne = grandBoutiste(b, 12);
    const auto masques =
        std::array<std::uint32_t, 3>{grandBoutiste(b, 14), grandBoutiste(b, 15), grandBoutiste(b, 16)};
    const auto couleurs = grandBoutiste(b, 19);
    const size_t debut = taille + 12u * couleurs;
    // A window's dump has 32 bits a pixel; the root's of a 24-bit screen packs them in three bytes.
    const size_t octets = bits / 8;
    if (format != 2 || (bits != 32 && bits != 24) || largeur < 1 || hauteur < 1 ||
        size_t(ligne) < octets * size_t(largeur) || debut + size_t(ligne) * size_t(hauteur) > b.getSize())
        return {};

    juce::Image image(juce::Image::RGB, largeur, hauteur, false);
    const auto* p = static_cast<const unsigned char*>(b.getData()) + debut;
    const auto composante = [](std::uint32_t v, std::uint32_t masque)
    {
        int decalage = 0;
        while (masque != 0 && (masque & 1u) == 0)
        {
            masque >>= 1;
            ++decalage;
        }
        return static_cast<juce::uint8>((v >> decalage) & 0xFFu);
    };
    for (int y = 0; y < hauteur; ++y)
        for (int x = 0; x < largeur; ++x)
        {
            const auto* o = p + size_t(y) * ligne + size_t(x) * octets;
            std::uint32_t v = 0;
            for (size_t k = 0; k < octets; ++k)
                v |= std::uint32_t(o[ordre == 0 ? k : octets - 1 - k]) << (8 * k);
            image.setPixelAt(x, y,
                             juce::Colour(composante(v, masques[0]), composante(v, masques[1]),
                                          composante(v, masques[2])));
        }
    return image;
}

juce::Rectangle<int> geometrie(const juce::String& ligne)
{
    // The first corner is relative to the parent (a window manager's frame), the second absolute.
    int l = 0, h = 0, x = 0, y = 0, ax = 0, ay = 0;
    const int n = std::sscanf(ligne.fromLastOccurrenceOf(")", false, false).toRawUTF8(), " %dx%d%d%d %d%d", &l,
                              &h, &x, &y, &ax, &ay);
    if (n == 6) return {ax, ay, l, h};
    if (n != 4) return {};
    return {x, y, l, h};
}

std::optional<FenetreX> chercherFenetre(const juce::String& motif)
{
    for (const auto& l : lignesXwininfo("-tree"))
        if (l.contains(motif))
        {
            FenetreX f{juce::StringArray::fromTokens(l.trim(), true)[0], geometrie(l)};
            if (f.zone.getWidth() > 1 && f.zone.getHeight() > 1) return f;
        }
    return std::nullopt;
}

std::optional<juce::Rectangle<int>> cadre(const juce::String& id)
{
    auto courante = id;
    for (int niveau = 0; niveau < 20; ++niveau)
    {
        const auto lignes = juce::StringArray::fromLines(
            lancer(outil("xwininfo"), {"-id", courante, "-tree"}, Erreurs::aPart, 10000).sortie);
        // "  Root window id: 0x… (the root window) …", "  Parent window id: 0x… …".
        const auto idDe = [&](const char* quoi)
        {
            for (const auto& l : lignes)
                if (l.contains(quoi))
                    return l.fromFirstOccurrenceOf("id:", false, false).trim().upToFirstOccurrenceOf(" ", false, false);
            return juce::String();
        };
        const auto racine = idDe("Root window id:"), parent = idDe("Parent window id:");
        if (parent.isEmpty()) return std::nullopt;
        if (parent == racine)
        {
            int ax = 0, ay = 0, l = 0, h = 0;
            for (const auto& ligne : juce::StringArray::fromLines(
                     lancer(outil("xwininfo"), {"-id", courante}, Erreurs::aPart, 10000).sortie))
            {
                const auto valeur = ligne.fromLastOccurrenceOf(":", false, false).trim().getIntValue();
                if (ligne.contains("Absolute upper-left X:")) ax = valeur;
                if (ligne.contains("Absolute upper-left Y:")) ay = valeur;
                if (ligne.contains("Width:")) l = valeur;
                if (ligne.contains("Height:")) h = valeur;
            }
            return juce::Rectangle<int>(ax, ay, l, h);
        }
        courante = parent;
    }
    return std::nullopt;
}

juce::StringArray fenetresPresentes()
{
    juce::StringArray ids;
    for (const auto& l : lignesXwininfo("-children"))
        if (l.trim().startsWith("0x")) ids.add(juce::StringArray::fromTokens(l.trim(), true)[0]);
    return ids;
}

std::vector<juce::Rectangle<int>> fenetresEnPlus(const juce::StringArray& avant)
{
    std::vector<juce::Rectangle<int>> liste;
    for (const auto& l : lignesXwininfo("-children"))
    {
        const auto mots = juce::StringArray::fromTokens(l.trim(), true);
        if (mots.isEmpty() || !mots[0].startsWith("0x") || avant.contains(mots[0])) continue;
        if (const auto b = geometrie(l); b.getWidth() > 20 && b.getHeight() > 20) liste.push_back(b);
    }
    return liste;
}

bool Personne::disponible() const
{
    return outil("xdotool").isNotEmpty() && outil("xwd").isNotEmpty() && outil("xwininfo").isNotEmpty();
}

void Personne::x(const juce::StringArray& arguments) const
{
    lancer(outil("xdotool"), arguments, Erreurs::aPart, 10000);
}

void Personne::pointer(juce::Point<int> ecran) const
{
    const auto ici = juce::StringArray::fromTokens(
        lancer(outil("xdotool"), {"getmouselocation", "--shell"}, Erreurs::aPart, 10000).sortie, "\n", "");
    if (ici.contains("X=" + juce::String(ecran.x)) && ici.contains("Y=" + juce::String(ecran.y))) return;
    x({"mousemove", "--sync", juce::String(ecran.x), juce::String(ecran.y)});
}

void Personne::survoler(juce::Point<int> p) const
{
    pointer(origine + p);
}

void Personne::cliquer(juce::Point<int> p, int bouton) const
{
    survoler(p);
    x({"click", juce::String(bouton)});
}

void Personne::touches(const juce::StringArray& noms) const
{
    for (const auto& n : noms) x({"key", "--delay", "60", n});
}

void Personne::taper(const juce::String& texte) const
{
    x({"type", "--delay", "60", texte});
}

juce::Image Personne::ecran() const
{
    const auto f = dossier.getChildFile("ecran.xwd");
    lancer(outil("xwd"), {"-silent", "-root", "-out", f.getFullPathName()}, Erreurs::aPart, 10000);
    return lireXwd(f);
}

std::optional<juce::Point<int>> origineEditeur(const juce::Image& ecran, juce::Rectangle<int> fenetre)
{
    const juce::Colour separateur = CLAIR.separateur;
    for (int y = fenetre.getY(); y <= fenetre.getBottom() - 732; ++y)
        for (int x = fenetre.getX(); x <= fenetre.getRight() - 1080; ++x)
            if (ecran.getPixelAt(x + 292, y + 384) == separateur &&
                ecran.getPixelAt(x + 292, y + 383) != separateur &&
                ecran.getPixelAt(x + 292, y + 400) == separateur &&
                ecran.getPixelAt(x + 291, y + 400) != separateur)
                return juce::Point<int>(x, y);
    return std::nullopt;
}

std::optional<EditeurVu> editeurAEchelle(const juce::Image& ecran, juce::Rectangle<int> fenetre)
{
    // A card's light, neutral pixels: not the dark decoration, nor a notice's yellow.
    const auto clair = [](juce::Colour c)
    {
        const int bas = std::min({c.getRed(), c.getGreen(), c.getBlue()}),
                  haut = std::max({c.getRed(), c.getGreen(), c.getBlue()});
        return bas >= 200 && haut - bas <= 24;
    };
    // Rows crossed by a light run as long as a card at 75 % less its corners: the longest gives
    // the cards' width, the first and the last their height.
    const auto zone = fenetre.getIntersection(ecran.getBounds());
    const int longue = juce::roundToInt(1048 * 0.75) - 20;
    juce::Range<int> cartes;
    int haut = -1, bas = -1;
    for (int y = zone.getY(); y < zone.getBottom(); ++y)
    {
        // Runs with the dark decoration a few pixels past both ends: not a host's light bar across
        // its window.
        const auto sombre = [&](int x)
        {
            const auto c = ecran.getPixelAt(x, y);
            return x >= zone.getX() && x < zone.getRight() &&
                   std::max({c.getRed(), c.getGreen(), c.getBlue()}) < 128;
        };
        juce::Range<int> plusLongue, run;
        const auto fermer = [&]
        {
            if (run.getLength() > plusLongue.getLength() && sombre(run.getStart() - 3) && sombre(run.getEnd() + 2))
                plusLongue = run;
        };
        for (int x = zone.getX(); x < zone.getRight(); ++x)
        {
            if (!clair(ecran.getPixelAt(x, y))) continue;
            if (run.isEmpty() || run.getEnd() != x)
            {
                fermer();
                run = {x, x + 1};
            }
            else
                run.setEnd(x + 1);
        }
        fermer();
        if (plusLongue.getLength() < longue) continue;
        if (haut < 0) haut = y;
        bas = y;
        if (plusLongue.getLength() > cartes.getLength()) cartes = plusLongue;
    }
    if (haut < 0) return std::nullopt;
    const double e = cartes.getLength() / 1048.0;
    if (std::abs((bas - haut + 1) - 540.0 * e) > 3.0) return std::nullopt;
    return EditeurVu{{juce::roundToInt(cartes.getStart() - 16 * e), juce::roundToInt(haut - 124 * e)}, e};
}

int differents(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> zone, juce::Point<int> o)
{
    int n = 0;
    for (int y = zone.getY(); y < zone.getBottom(); ++y)
        for (int x = zone.getX(); x < zone.getRight(); ++x)
            if (a.getPixelAt(o.x + x, o.y + y) != b.getPixelAt(o.x + x, o.y + y)) ++n;
    return n;
}

int proches(const juce::Image& i, juce::Rectangle<int> zone, juce::Colour c, int tolerance)
{
    int n = 0;
    for (int y = zone.getY(); y < zone.getBottom(); ++y)
        for (int x = zone.getX(); x < zone.getRight(); ++x)
        {
            const auto p = i.getPixelAt(x, y);
            if (std::abs(p.getRed() - c.getRed()) + std::abs(p.getGreen() - c.getGreen()) +
                    std::abs(p.getBlue() - c.getBlue()) <=
                tolerance)
                ++n;
        }
    return n;
}

std::vector<juce::Range<int>> lignesDeTexte(const juce::Image& ecran, juce::Rectangle<int> menu)
{
    std::vector<juce::Range<int>> lignes;
    for (int y = menu.getY(); y < menu.getBottom(); ++y)
        if (proches(ecran, {menu.getX(), y, menu.getWidth(), 1}, CLAIR.texte, 60) > 0)
        {
            if (!lignes.empty() && y - lignes.back().getEnd() < 6)
                lignes.back().setEnd(y + 1);
            else
                lignes.push_back({y, y + 1});
        }
    return lignes;
}
} // namespace essai
