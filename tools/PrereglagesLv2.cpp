// Prints the host's programs for the build's LV2 correction (scripts/corriger_lv2.cmake), one line
// each: its number, a tab, its label, a tab, then ID=VALUE for every parameter in plain units, each
// value in the fewest decimals (one at least: a Turtle decimal) that read back as the same float.
#include "engine/Prereglages.h"

#include <cstdio>
#include <cstdlib>

namespace
{
void ecrire(int numero, const char* nom, const modulation::Valeurs& v)
{
    std::printf("%d\t%s\t", numero, nom);
    for (std::size_t i = 0; i < v.size(); ++i)
    {
        char texte[32] = "";
        for (int decimales = 1; decimales <= 9; ++decimales)
        {
            std::snprintf(texte, sizeof texte, "%.*f", decimales, static_cast<double>(v[i]));
            if (std::strtof(texte, nullptr) == v[i]) break;
        }
        std::printf("%s%s=%s", i == 0 ? "" : " ", modulation::PARAMETRES[i].id, texte);
    }
    std::printf("\n");
}
} // namespace

int main()
{
    ecrire(0, modulation::NOM_DEFAUT, modulation::valeursParDefaut());
    for (std::size_t k = 0; k < modulation::PREREGLAGES.size(); ++k)
        ecrire(static_cast<int>(k) + 1, modulation::PREREGLAGES[k].nom, modulation::PREREGLAGES[k].valeurs);
    return 0;
}
