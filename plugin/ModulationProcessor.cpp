#include "plugin/ModulationProcessor.h"

#include "auto/Calcul.h"
#include "plugin/EtatSauve.h"
#include "plugin/FilMesures.h"
#include "plugin/StatistiquesStereo.h"
#include "services/Brancher.h"
#include "services/Protocole.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A write counter that never wraps back below its ring's size, so a full ring stays full.
int suivant(int pos, int tailleAnneau)
{
    return pos == std::numeric_limits<int>::max() ? tailleAnneau : pos + 1;
}

void elever(std::atomic<float>& crete, float valeur)
{
    float actuelle = crete.load();
    while (valeur > actuelle && !crete.compare_exchange_weak(actuelle, valeur))
    {
    }
}
} // namespace

ModulationProcessor::ModulationProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Entree", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Sortie", juce::AudioChannelSet::stereo(), true)),
      parametres(*this, nullptr, EtatSauve::TYPE, reglages()),
      membre("Reseau Kerbane", "Ondeval", "plugin", "1.0.0", true)
{
    for (size_t i = 0; i < IDS_PARAMETRES.size(); ++i)
        valeursBrutes[i] = parametres.getRawParameterValue(IDS_PARAMETRES[i]);

    filMesures = std::make_unique<FilMesures>(*this);
    filMesures->startThread(juce::Thread::Priority::low);
    membre.logiciel = juce::PluginHostType().getHostDescription();
    kerbane::reseau::brancher(membre, parametres);
    membre.startThread(juce::Thread::Priority::low);

    // Runs on the Auto worker: the track name under the link member's lock, the host tempo only
    // once the host has given one.
    autoReglage.fonctionCalcul = [this](const juce::AudioBuffer<float>& enregistrement, double frequence)
    {
        juce::String piste;
        {
            const std::lock_guard<std::mutex> verrou(membre.verrou);
            piste = membre.piste;
        }
        const double tempo = tempoRecu ? tempoHote.load() : 0.0;
        return modulation::automod::calculer(enregistrement, frequence, piste, tempo, tempsParMesure.load());
    };
}

ModulationProcessor::~ModulationProcessor()
{
    // First, so that no message is sent while the members it reads go away.
    filMesures->stopThread(2000);
}

int ModulationProcessor::canauxTraites() const
{
    return std::clamp(getMainBusNumInputChannels(), 1, 2);
}

void ModulationProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    moteur.preparer(sampleRate, maximumExpectedSamplesPerBlock, canauxTraites());
    setLatencySamples(0);
    tailleBloc = std::max(1, juce::roundToInt(0.01 * sampleRate));
    posBloc = 0;
    puissanceGauche = puissanceDroite = produitCroise = 0.0;
    lissage = 0.0327838995179941;
    autoReglage.preparerCapture(sampleRate, canauxTraites());
}

bool ModulationProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto entree = layouts.getMainInputChannelSet();
    return entree == layouts.getMainOutputChannelSet() && !entree.isDisabled() &&
           (entree == juce::AudioChannelSet::mono() || entree == juce::AudioChannelSet::stereo());
}

double ModulationProcessor::getTailLengthSeconds() const
{
    namespace P = modulation::parametre;
    return modulation::dureeQueue(
        static_cast<int>(modulation::arrondir(P::mode, valeursBrutes[P::mode]->load())),
        valeursBrutes[P::feedback]->load());
}

modulation::Transport ModulationProcessor::lireTransport()
{
    modulation::Transport transport;
    if (auto* tete = getPlayHead())
    {
        if (const auto position = tete->getPosition())
        {
            transport.positionValide = true;
            transport.enLecture = position->getIsPlaying() || position->getIsRecording();
            if (const auto bpm = position->getBpm(); bpm && std::isfinite(*bpm) && *bpm > 1.0)
            {
                tempoHote = *bpm;
                tempoRecu = true;
            }
            if (const auto ppq = position->getPpqPosition())
                transport.ppq = *ppq;
            else
                transport.positionValide = false;
            if (const auto signature = position->getTimeSignature();
                signature && signature->numerator > 0 && signature->denominator > 0)
                tempsParMesure = std::clamp(signature->numerator * 4.0 / signature->denominator, 0.5, 32.0);
        }
    }
    transport.tempsParMesure = tempsParMesure.load();
    return transport;
}

bool ModulationProcessor::recevoirBloc(juce::AudioBuffer<float>& buffer, int canaux)
{
    const int n = buffer.getNumSamples();
    for (int c = canaux; c < buffer.getNumChannels(); ++c) buffer.clear(c, 0, n);
    if (n == 0 || buffer.getNumChannels() < canaux) return false;
    autoReglage.ecouter(buffer); // the input as it arrived, before the engine
    return true;
}

void ModulationProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals sansDenormaux;
    const int canaux = canauxTraites();
    if (!recevoirBloc(buffer, canaux)) return;

    const int n = buffer.getNumSamples();
    float crete = 0.0f;
    if (!buffer.hasBeenCleared())
        for (int c = 0; c < canaux; ++c) crete = std::max(crete, buffer.getMagnitude(c, 0, n));
    if (crete > 0.001f) dernierSignal = juce::Time::getMillisecondCounterHiRes();
    elever(creteEntree, crete);

    const auto transport = lireTransport();
    traiterMoteur(buffer, canaux, reglagesDepuis(valeursBrutes, tempoHote.load()), transport);
}

void ModulationProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals sansDenormaux;
    const int canaux = canauxTraites();
    if (!recevoirBloc(buffer, canaux)) return;

    auto reglagesSec = reglagesDepuis(valeursBrutes, tempoHote.load());
    reglagesSec.mix = 0.0f;
    reglagesSec.sortie = 0.0f;
    traiterMoteur(buffer, canaux, reglagesSec, modulation::Transport{});
}

void ModulationProcessor::traiterMoteur(juce::AudioBuffer<float>& buffer, int canaux,
                                        const modulation::Reglages& reglages,
                                        const modulation::Transport& transport)
{
    const int n = buffer.getNumSamples();
    float* gauche = buffer.getWritePointer(0);
    float* droite = canaux == 2 ? buffer.getWritePointer(1) : nullptr;
    float peakOut = 0.0f;

    if (n > 0)
    {
        const double noiresParEchantillon = reglages.tempo / 60.0 / std::max(1.0, getSampleRate());
        int compte = 0;
        double sommeLL = 0.0, sommeLR = 0.0, sommeRR = 0.0;

        for (int debut = 0; debut < n;)
        {
            const int longueur = std::min(tailleBloc - posBloc, n - debut);
            auto morceau = transport;
            morceau.ppq = transport.ppq + debut * noiresParEchantillon;
            float* const canauxMorceau[2] = {gauche + debut, droite != nullptr ? droite + debut : nullptr};
            moteur.traiter(canauxMorceau, canaux, longueur, reglages, &morceau);

            for (int i = debut; i < debut + longueur; ++i)
            {
                const float l = gauche[i];
                const float r = droite != nullptr ? droite[i] : l;
                if (!std::isfinite(l) || !std::isfinite(r)) continue; // kept out of every measurement
                ++compte;
                sommeLL += static_cast<double>(l) * l;
                sommeLR += static_cast<double>(l) * r;
                sommeRR += static_cast<double>(r) * r;
                peakOut = std::max({peakOut, std::abs(l), std::abs(r)});
                if ((compteurEchantillons++ & 1u) != 0)
                {
                    const int pos = posStereo.load(std::memory_order_relaxed);
                    stereoGauche[static_cast<size_t>(pos & (TAILLE_STEREO - 1))].store(
                        l, std::memory_order_relaxed);
                    stereoDroite[static_cast<size_t>(pos & (TAILLE_STEREO - 1))].store(
                        r, std::memory_order_relaxed);
                    posStereo.store(suivant(pos, TAILLE_STEREO), std::memory_order_relaxed);
                }
            }

            posBloc += longueur;
            if (posBloc >= tailleBloc)
            {
                const int pos = posHisto.load(std::memory_order_relaxed);
                const auto index = static_cast<size_t>(pos & (TAILLE_HISTO - 1));
                for (size_t v = 0; v < histoVoix.size(); ++v)
                    histoVoix[v][index].store(moteur.affichage[v].load(std::memory_order_relaxed),
                                              std::memory_order_relaxed);
                histoMode[index].store(reglages.mode, std::memory_order_relaxed);
                posHisto.store(suivant(pos, TAILLE_HISTO), std::memory_order_relaxed);
                posBloc = 0;

                if (compte > 0)
                {
                    puissanceGauche += lissage * (sommeLL / compte - puissanceGauche);
                    puissanceDroite += lissage * (sommeRR / compte - puissanceDroite);
                    produitCroise += lissage * (sommeLR / compte - produitCroise);
                }
                const auto stats = StatistiquesStereo::depuisPuissances(puissanceGauche, puissanceDroite,
                                                                        produitCroise, canaux);
                correlation = stats.correlation;
                perteMono = stats.perteMono;
                largeurMesuree = stats.largeurMesuree;
                niveauSortie = stats.niveauSortie;
                compte = 0;
                sommeLL = sommeLR = sommeRR = 0.0;
            }
            debut += longueur;
        }
    }
    elever(creteSortie, peakOut);
}

juce::AudioProcessorEditor* ModulationProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor(*this);
}

void ModulationProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    EtatSauve::ecrire(parametres, destData);
}

void ModulationProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    EtatSauve::lire(parametres, data, sizeInBytes);
}

void ModulationProcessor::updateTrackProperties(const TrackProperties& proprietes)
{
    // This framework reports an unknown name as an empty one, which then leaves the stored name.
    if (proprietes.name.isEmpty() || !membre.changerPiste(proprietes.name)) return;
    membre.envoyer(kerbane::reseau::objet({{"type", "piste"}, {"piste", proprietes.name}}));
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ModulationProcessor();
}
