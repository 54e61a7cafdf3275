#include "auto/CalculInstance.h"

#include "auto/Calcul.h"
#include "services/Membre.h"

namespace modulation::automod
{

kerbane::autoreglage::Resultat calculerPourInstance(const SourcesHote& hote,
                                                    const juce::AudioBuffer<float>& enregistrement,
                                                    double echantillonnage)
{
    const double tempo = hote.tempoRecu ? hote.tempoHote.load() : 0.0;
    return calculer(enregistrement, echantillonnage, hote.membre.nomPiste(), tempo,
                    hote.tempsParMesure.load());
}

kerbane::autoreglage::Auto::FonctionCalcul fonctionCalculInstance(SourcesHote hote)
{
    return [hote](const juce::AudioBuffer<float>& enregistrement, double echantillonnage)
    { return calculerPourInstance(hote, enregistrement, echantillonnage); };
}

} // namespace modulation::automod
