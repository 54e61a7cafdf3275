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

int profondeurJson(const char* texte, size_t taille)
{
    int profondeur = 0, maximum = 0;
    bool dansChaine = false, echappe = false;
    for (size_t i = 0; i < taille; ++i)
    {
        const char c = texte[i];
        if (dansChaine)
        {
            if (echappe)
                echappe = false;
            else if (c == '\\')
                echappe = true;
            else if (c == '"')
                dansChaine = false;
        }
        else if (c == '"')
            dansChaine = true;
        else if (c == '[' || c == '{')
            maximum = std::max(maximum, ++profondeur);
        else if (c == ']' || c == '}')
            --profondeur;
    }
    return maximum;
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
    bool dansChaine = false, echappe = false;
    for (size_t i = 0; i < taille;)
    {
        const char c = texte[i];
        if (json && dansChaine)
        {
            if (echappe)
                echappe = false;
            else if (c == '\\')
                echappe = true;
            else if (c == '"')
                dansChaine = false;
            ++i;
        }
        else if (json && c == '"')
        {
            dansChaine = true;
            ++i;
        }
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
