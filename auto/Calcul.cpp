#include "auto/Calcul.h"

#include "auto/Analyse.h"
#include "auto/Profils.h"
#include "auto/Resume.h"
#include "engine/Moteur.h"
#include "engine/Tables.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace modulation::automod
{

namespace
{
constexpr double pi = 3.141592653589793;
constexpr int BLOC = 4096;

// Dotted and triplet values pay a little, so a straight value wins when both are about as close.
bool pointeeOuTriolet(size_t note)
{
    return note == 1 || note == 3 || note == 4 || note == 6;
}
} // namespace

int choisirNote(double tempo, double tempsParMesure, double cible)
{
    const double t = std::isfinite(tempo) ? std::clamp(tempo, 20.0, 999.0) : 120.0;
    const double b = t / 60.0;
    auto choisie = static_cast<size_t>(defaut(parametre::note));
    double meilleur = 1e300;
    for (size_t k = 0; k < NOMS_NOTES.size(); ++k)
    {
        // Bar lengths follow the engine's rule (at most 32 quarter notes, 4 when not above 0.25).
        const double vitesse = b / longueurCycle(static_cast<int>(k), tempsParMesure);
        const double cout = std::abs(std::log(vitesse / cible)) + (pointeeOuTriolet(k) ? 0.08 : 0.0);
        if (cout < meilleur)
        {
            meilleur = cout;
            choisie = k;
        }
    }
    return static_cast<int>(choisie);
}

double niveauHumide(const juce::AudioBuffer<float>& audio, double echantillonnage, const Reglages& reglages)
{
    auto mesure = reglages;
    mesure.mix = 100.0f; // wet only
    mesure.sortie = 0.0f;

    const int canaux = audio.getNumChannels() >= 2 ? 2 : 1;
    const int total = audio.getNumSamples();
    auto moteur = std::make_unique<Moteur>();
    moteur->preparer(echantillonnage, BLOC, canaux);

    juce::AudioBuffer<float> travail(canaux, BLOC);
    const int demarrage = static_cast<int>(0.06 * echantillonnage); // the engine's start-up is not measured
    double sommeHumide = 0.0, sommeSec = 0.0;
    for (int debut = 0; debut < total; debut += BLOC)
    {
        const int n = std::min(BLOC, total - debut);
        for (int c = 0; c < canaux; ++c) travail.copyFrom(c, 0, audio.getReadPointer(c, debut), n);
        float* const pointeurs[2] = {travail.getWritePointer(0),
                                     canaux == 2 ? travail.getWritePointer(1) : nullptr};
        moteur->traiter(pointeurs, canaux, n, mesure, nullptr);

        for (int c = 0; c < canaux; ++c)
        {
            const float* humide = travail.getReadPointer(c);
            const float* sec = audio.getReadPointer(c, debut);
            for (int i = std::max(0, demarrage - debut); i < n; ++i)
            {
                sommeHumide += static_cast<double>(humide[i]) * humide[i];
                sommeSec += static_cast<double>(sec[i]) * sec[i];
            }
        }
    }
    return sommeSec > 0.0 ? 10.0 * std::log10((sommeHumide + 1e-30) / sommeSec) : 0.0;
}

float mixPourNiveau(double niveau, double cibleHumide, float mixMax)
{
    const double mix = std::round(200.0 / pi * std::atan(std::pow(10.0, (cibleHumide - niveau) / 20.0)));
    if (std::isnan(mix)) return 10.0f; // never hand a NaN to a host parameter
    return std::clamp(static_cast<float>(mix), 10.0f, mixMax);
}

kerbane::autoreglage::Resultat calculer(const juce::AudioBuffer<float>& audio, double echantillonnage,
                                        const juce::String& piste, double tempo, double tempsParMesure)
{
    kerbane::autoreglage::Resultat resultat;
    if (audio.getNumSamples() < 1 || audio.getNumChannels() < 1)
    {
        resultat.erreur = juce::String::fromUTF8("je n'ai rien entendu");
        return resultat;
    }
    const auto empreinte = analyser(audio, echantillonnage);
    if (empreinte.secondesActives < 1.0)
    {
        resultat.erreur = juce::String::fromUTF8("le son est trop faible pour l'écouter");
        return resultat;
    }

    const auto parNom = profilDuNom(piste, empreinte);
    const int profil = parNom ? *parNom : profilDuSon(empreinte);
    const auto& p = REGLAGES_PROFILS[static_cast<size_t>(profil)];

    // A non-finite tempo counts as 120, as everywhere the LFO follows the tempo.
    const double tempoConnu = std::isfinite(tempo) ? std::max(tempo, 0.0) : (tempo > 0.0 ? 120.0 : 0.0);
    Reglages r;
    r.mode = p.mode;
    r.voix = p.voix;
    r.depth = p.depth;
    r.feedback = p.feedback;
    r.detune = p.detune;
    (p.mode == Mode::doubler ? r.delaiDoubler : r.delaiChorus) = p.delai;
    r.largeur = p.largeur;
    r.coupeHaut = p.coupeHaut;
    r.coupeBas = p.coupeBas;
    r.tempo = tempoConnu > 0.0 ? tempoConnu : 120.0;
    r.sortie = 0.0f;
    if (p.vitesse > 0.0)
    {
        if (tempoConnu > 0.0)
        {
            r.sync = true;
            r.note = choisirNote(tempoConnu, tempsParMesure, p.vitesse);
        }
        else
        {
            r.sync = false;
            r.rate = static_cast<float>(p.vitesse);
        }
    }

    r.mix = p.mixFixe > 0.0f
                ? p.mixFixe
                : mixPourNiveau(niveauHumide(audio, echantillonnage, r), p.cibleHumide, p.mixMax);

    namespace P = parametre;
    const bool doubler = r.mode == Mode::doubler;
    const auto id = [](P::Indice i) { return PARAMETRES[i].id; };
    resultat.reglages = {
        {id(P::mode), static_cast<float>(r.mode)},
        {id(P::sync), r.sync ? 1.0f : 0.0f},
        {id(P::rate), r.rate},
        {id(P::note), static_cast<float>(r.note)},
        {id(P::depth), r.depth},
        {id(P::feedback), r.feedback},
        {id(P::voix), static_cast<float>(r.voix)},
        {id(P::detune), r.detune},
        {id(P::largeur), r.largeur},
        {id(P::coupeHaut), r.coupeHaut},
        {id(P::coupeBas), r.coupeBas},
        {id(P::mix), r.mix},
        {id(P::sortie), 0.0f},
        {id(doubler ? P::delaiDoubler : P::delaiChorus), doubler ? r.delaiDoubler : r.delaiChorus}};
    resultat.resume = resume(profil, !parNom.has_value(), r, tempoConnu, tempsParMesure);
    return resultat;
}

} // namespace modulation::automod
