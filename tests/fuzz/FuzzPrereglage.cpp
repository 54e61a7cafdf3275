// A user's preset file's bytes through the preset reader, and the same bytes as a preset's name.
// A file it accepts holds every parameter once, within its range, and writes back into a file that
// reads as the same preset; a name never makes a file name that leaves or hides in the folder.
#include "plugin/DossierPrereglages.h"
#include "services/Protocole.h"
#include "tests/fuzz/Echec.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille)
{
    if (const auto p = fichierPrereglage::lire(donnees, taille))
    {
        if (p->nom.isEmpty() || p->nom.length() > fichierPrereglage::NOM_MAX) echec("accepted a bad name");
        for (std::size_t i = 0; i < p->valeurs.size(); ++i)
        {
            const auto& d = modulation::PARAMETRES[i];
            const float v = p->valeurs[i];
            if (!std::isfinite(v) || v < static_cast<float>(d.minimum) || v > static_cast<float>(d.maximum))
                echec("accepted %s = %.9g", d.id, static_cast<double>(v));
        }
        const auto texte = fichierPrereglage::ecrire(*p).toStdString();
        const auto relu = fichierPrereglage::lire(texte.data(), texte.size());
        if (!relu || relu->nom != p->nom || relu->valeurs != p->valeurs)
            echec("a preset written again reads otherwise: %s", texte.c_str());
    }

    const auto* octets = reinterpret_cast<const char*>(donnees);
    if (kerbane::reseau::utf8Valide(octets, taille))
    {
        const auto fichier =
            DossierPrereglages::nomDeFichier(juce::String::fromUTF8(octets, static_cast<int>(taille)));
        if (fichier.isEmpty() || fichier.startsWithChar('.') || fichier.containsAnyOf("/\\") ||
            fichier.getNumBytesAsUTF8() > 80 || fichier == "..")
            echec("unsafe file name '%s'", fichier.toRawUTF8());
        for (auto p = fichier.getCharPointer(); !p.isEmpty(); ++p)
            if (*p < 0x20 || *p == 0x7F) echec("a control character in '%s'", fichier.toRawUTF8());
    }
    return 0;
}
