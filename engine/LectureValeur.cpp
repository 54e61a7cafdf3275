/*
 * Turns typed text into a number in the parameter's own unit. lireValeur trims the text,
 * normalises the comma and minus sign, sets the sign aside and parses the digits, then
 * facteurUnite judges what follows and gives the scale. Text that fails a step yields nothing.
 */
#include "engine/LectureValeur.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace modulation
{
namespace
{
bool espace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view rogner(std::string_view t)
{
    while (!t.empty() && espace(t.front())) t.remove_prefix(1);
    while (!t.empty() && espace(t.back())) t.remove_suffix(1);
    return t;
}

bool egaux(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    // The casts matter: tolower is undefined for negative chars, which UTF-8 bytes can be.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// What may follow the number: nothing, the parameter's unit, "cents" for cents, and for hertz a "k"
// that counts thousands ("12 kHz", "1k").
std::optional<double> facteurUnite(std::string_view reste, std::string_view unite)
{
    reste = rogner(reste);
    if (reste.empty() || egaux(reste, unite)) return 1.0;
    if (egaux(unite, "cent") && egaux(reste, "cents")) return 1.0;
    // "12 kHz" leaves "kHz": what follows the k is "Hz", so the factor is 1000 and the value
    // 12000.
    if (egaux(unite, "Hz") && (reste.front() == 'k' || reste.front() == 'K'))
    {
        const auto apres = rogner(reste.substr(1));
        if (apres.empty() || egaux(apres, "Hz")) return 1000.0;
    }
    return std::nullopt;
}
} // namespace

std::optional<double> lireValeur(std::string_view texte, const Parametre& p)
{
    texte = rogner(texte);
    // The word stands for the top of the range, for this display type only.
    if (p.affichage == Affichage::coupeHaut && egaux(texte, "off")) return p.maximum;

    // The window's decimal comma and true minus sign become what the number reader knows.
    std::string t;
    for (std::size_t i = 0; i < texte.size(); ++i)
    {
        if (texte.substr(i, 3) == "\xE2\x88\x92")
        {
            t += '-';
            // With the loop's own step, this passes the sign's three UTF-8 bytes.
            i += 2;
        }
        else
            t += texte[i] == ',' ? '.' : texte[i];
    }

    std::size_t debut = 0;
    bool negatif = false;
    if (debut < t.size() && (t[debut] == '+' || t[debut] == '-'))
    {
        // Kept aside and applied at the end, because from_chars accepts no leading plus.
        negatif = t[debut] == '-';
        ++debut;
        while (debut < t.size() && espace(t[debut])) ++debut;
    }
    // One sign only: the reader would take a second.
    if (debut < t.size() && !std::isdigit(static_cast<unsigned char>(t[debut])) && t[debut] != '.')
        return std::nullopt;
    double v = 0.0;
    const char* fin = t.data() + t.size();
    // Fixed format takes no exponent: "1e3" reads as 1 and leaves "e3", which facteurUnite
    // rejects.
    const auto [suite, erreur] = std::from_chars(t.data() + debut, fin, v, std::chars_format::fixed);
    if (erreur != std::errc() || suite == t.data() + debut) return std::nullopt;
    const auto facteur =
        facteurUnite(std::string_view(suite, static_cast<std::size_t>(fin - suite)), p.unite);
    if (!facteur) return std::nullopt;
    v *= *facteur;
    if (negatif) v = -v;
    // A huge number can parse and still overflow to infinity when multiplied by 1000.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

} // namespace modulation
