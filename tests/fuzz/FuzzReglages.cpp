// A user's settings file's bytes through its reader: what it accepts is a scale in the window's
// range or none, and one of the themes, and it writes back into a file that reads the same.
#include "plugin/EchelleSauvee.h"
#include "plugin/ReglagesUtilisateur.h"
#include "tests/fuzz/Echec.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille)
{
    const auto r = ReglagesUtilisateur::lire(donnees, taille);
    if (r.echelle != 0.0 &&
        (!std::isfinite(r.echelle) || r.echelle < EchelleSauvee::MINIMUM || r.echelle > EchelleSauvee::MAXIMUM))
        echec("accepted the scale %.17g", r.echelle);
    if (r.theme < ReglagesUtilisateur::automatique || r.theme > ReglagesUtilisateur::sombre)
        echec("accepted the theme %d", static_cast<int>(r.theme));
    const auto texte = r.ecrire().toStdString();
    if (!(ReglagesUtilisateur::lire(texte.data(), texte.size()) == r))
        echec("settings written again read otherwise: %s", texte.c_str());
    return 0;
}
