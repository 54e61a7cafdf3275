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
} // namespace kerbane::reseau
