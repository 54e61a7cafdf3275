#include "services/Protocole.h"

#include <algorithm>
#include <cstdlib>

namespace kerbane::reseau
{
juce::var objet(std::initializer_list<std::pair<const char*, juce::var>> proprietes)
{
    auto* o = new juce::DynamicObject();
    for (const auto& [cle, valeur] : proprietes) o->setProperty(cle, valeur);
    return juce::var(o);
}

int portDepuisTexte(const char* texte)
{
    const int port = texte != nullptr ? std::atoi(texte) : 0;
    // The six ports must all be valid TCP ports.
    return port < 1025 || port > 65535 - (NOMBRE_PORTS - 1) ? PORT_DEFAUT : port;
}

int premierPort()
{
    static const int port = portDepuisTexte(std::getenv("KERBANE_PORT_ESSAI"));
    return port;
}

namespace
{
// Where a JSON text's strings are, one character at a time: their brackets and digits are text.
struct Chaines
{
    // True when c belongs to a string, its quotes included.
    bool dedans(char c)
    {
        if (!ouverte) return ouverte = c == '"';
        if (echappe)
            echappe = false;
        else if (c == '\\')
            echappe = true;
        else if (c == '"')
            ouverte = false;
        return true;
    }

    bool ouverte = false, echappe = false;
};
} // namespace

int profondeurJson(const char* texte, size_t taille)
{
    int profondeur = 0, maximum = 0;
    Chaines chaines;
    for (size_t i = 0; i < taille; ++i)
    {
        const char c = texte[i];
        if (chaines.dedans(c)) continue;
        if (c == '[' || c == '{')
            maximum = std::max(maximum, ++profondeur);
        else if (c == ']' || c == '}')
            --profondeur;
    }
    return maximum;
}

bool utf8Valide(const char* texte, size_t taille)
{
    const auto* o = reinterpret_cast<const unsigned char*>(texte);
    for (size_t i = 0; i < taille && o[i] != 0;)
    {
        const unsigned char c = o[i];
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        // The sequence's length and the range of its second byte, which rules out overlong forms,
        // surrogates and code points above U+10FFFF.
        size_t n = 0;
        unsigned char bas = 0x80, haut = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            n = 2;
        else if (c >= 0xE0 && c <= 0xEF)
        {
            n = 3;
            if (c == 0xE0) bas = 0xA0;
            if (c == 0xED) haut = 0x9F;
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            n = 4;
            if (c == 0xF0) bas = 0x90;
            if (c == 0xF4) haut = 0x8F;
        }
        if (n == 0 || taille - i < n || o[i + 1] < bas || o[i + 1] > haut) return false;
        for (size_t k = 2; k < n; ++k)
            if ((o[i + k] & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

bool nombresLisibles(const char* texte, size_t taille, bool json)
{
    const auto chiffre = [&](size_t i) { return i < taille && texte[i] >= '0' && texte[i] <= '9'; };
    // The significant digits of the run starting at i, which ends up past it.
    const auto significatifs = [&](size_t& i)
    {
        int n = 0;
        for (; chiffre(i); ++i)
            if (n > 0 || texte[i] != '0') ++n;
        return n;
    };
    Chaines chaines;
    for (size_t i = 0; i < taille;)
    {
        const char c = texte[i];
        if (json && chaines.dedans(c))
            ++i;
        else if (chiffre(i))
        {
            if (significatifs(i) > 18) return false;
        }
        else if (c == 'e' || c == 'E')
        {
            ++i;
            if (i < taille && (texte[i] == '+' || texte[i] == '-')) ++i;
            if (significatifs(i) > 9) return false;
        }
        else
        {
            ++i;
        }
    }
    return true;
}
} // namespace kerbane::reseau
