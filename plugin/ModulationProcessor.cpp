#include "plugin/ModulationProcessor.h"

#include "auto/CalculInstance.h"
#include "plugin/EtatSauve.h"
#include "plugin/FilReleves.h"
#include "plugin/Programmes.h"
#include "services/Brancher.h"
#include "services/Protocole.h"

#include <algorithm>
#include <cmath>
#include <mutex>

ModulationProcessor::ModulationProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Entree", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Sortie", juce::AudioChannelSet::stereo(), true)),
      parametres(*this, nullptr, EtatSauve::TYPE, reglages()),
      membreLien("Reseau Kerbane", JucePlugin_Name, "plugin", JucePlugin_VersionString, true),
      controleurAuto(&parametres)
{
    for (size_t i = 0; i < IDS_PARAMETRES.size(); ++i)
        valeursBrutes[i] = parametres.getRawParameterValue(IDS_PARAMETRES[i]);

    filReleves = std::make_unique<FilReleves>(*this);
    filReleves->startThread(juce::Thread::Priority::low);
    membreLien.logiciel = juce::PluginHostType().getHostDescription();
    kerbane::reseau::brancher(membreLien, parametres);
    membreLien.startThread(juce::Thread::Priority::low);

    controleurAuto.fonctionCalcul = modulation::automod::fonctionCalculInstance(
        {membreLien, lesReleves.tempoRecu, lesReleves.tempoHote, lesReleves.tempsParMesure});
}

ModulationProcessor::~ModulationProcessor()
{
    // First, so that no message is sent while the members it reads go away.
    filReleves->stopThread(2000);
}

int ModulationProcessor::canauxTraites() const
{
    return std::clamp(getMainBusNumInputChannels(), 1, 2);
}

void ModulationProcessor::prepareToPlay(double echantillonnage, int maximumExpectedSamplesPerBlock)
{
    // The capture first: clearing its megabytes would push the engine's memory out of the caches.
    controleurAuto.preparerCapture(echantillonnage, canauxTraites());
    lesReleves.preparer(echantillonnage);
    leMoteur.preparer(echantillonnage, maximumExpectedSamplesPerBlock, canauxTraites());
    setLatencySamples(0);
    prechauffer();
}

// Every mode once over a short silence, then the reset a host's own reset does: the first block
// finds the code, the interpolation table and the lines in the caches instead of paying for them,
// and the engine starts from the same state as without this pass.
void ModulationProcessor::prechauffer()
{
    constexpr int TAILLE = 64;
    float silence[2][TAILLE] = {};
    float* const canaux[2] = {silence[0], silence[1]};
    auto reglages = reglagesDepuis(valeursBrutes, lesReleves.tempoHote.load());
    for (int mode = 0; mode < modulation::NOMBRE_MODES; ++mode)
    {
        reglages.mode = mode;
        leMoteur.traiter(canaux, canauxTraites(), TAILLE, reglages, nullptr);
    }
    leMoteur.remettreAZero();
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
            const auto bpm = position->getBpm();
            const bool tempoValide = bpm && std::isfinite(*bpm) && *bpm > 1.0;
            if (tempoValide)
            {
                lesReleves.tempoHote = *bpm;
                lesReleves.tempoRecu = true;
            }
            const auto echantillons = position->getTimeInSamples();
            if (const auto ppq = position->getPpqPosition())
                transport.ppq = *ppq;
            else if (transport.enLecture && tempoValide && echantillons && getSampleRate() > 0.0)
                // Some LV2 hosts send the bar and the beat within it but not the song's beat, and
                // the framework keeps only the bar: while playing, the sample position at the
                // current tempo places the host, as if that tempo had held since the start.
                transport.ppq = static_cast<double>(*echantillons) * *bpm / 60.0 / getSampleRate();
            else
                transport.positionValide = false;
            if (const auto signature = position->getTimeSignature();
                signature && signature->numerator > 0 && signature->denominator > 0)
                lesReleves.tempsParMesure =
                    std::clamp(signature->numerator * 4.0 / signature->denominator, 0.5, 32.0);
        }
    }
    transport.tempsParMesure = lesReleves.tempsParMesure.load();
    return transport;
}

bool ModulationProcessor::recevoirBloc(juce::AudioBuffer<float>& buffer, int canaux)
{
    const int n = buffer.getNumSamples();
    for (int c = canaux; c < buffer.getNumChannels(); ++c) buffer.clear(c, 0, n);
    if (n == 0 || buffer.getNumChannels() < canaux) return false;
    controleurAuto.ecouter(buffer); // the input as it arrived, before the engine
    return true;
}

void ModulationProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals sansDenormaux;
    const int canaux = canauxTraites();
    if (!recevoirBloc(buffer, canaux)) return;

    lesReleves.mesurerEntree(buffer, canaux);
    const auto transport = lireTransport();
    traiterMoteur(buffer, canaux, reglagesDepuis(valeursBrutes, lesReleves.tempoHote.load()), transport);
}

void ModulationProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals sansDenormaux;
    const int canaux = canauxTraites();
    if (!recevoirBloc(buffer, canaux)) return;

    auto reglagesSec = reglagesDepuis(valeursBrutes, lesReleves.tempoHote.load());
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
    const double noiresParEchantillon = reglages.tempo / 60.0 / std::max(1.0, getSampleRate());
    for (int debut = 0; debut < n;)
    {
        const int longueur = std::min(lesReleves.resteDansPeriode(), n - debut);
        auto morceau = transport;
        morceau.ppq = transport.ppq + debut * noiresParEchantillon;
        float* const canauxMorceau[2] = {gauche + debut, droite != nullptr ? droite + debut : nullptr};
        leMoteur.traiter(canauxMorceau, canaux, longueur, reglages, &morceau);
        lesReleves.mesurerMorceau(canauxMorceau[0], canauxMorceau[1], longueur, leMoteur.affichage,
                                  reglages.mode);
        debut += longueur;
    }
    lesReleves.finirBloc();
}

int ModulationProcessor::getNumPrograms()
{
    return programmes::NOMBRE;
}

int ModulationProcessor::getCurrentProgram()
{
    // The program the settings are, whichever way they got there; else the last one chosen.
    const int k = programmes::correspondant(programmes::actuelles(parametres));
    return k >= 0 ? k : programmeChoisi.load();
}

const juce::String ModulationProcessor::getProgramName(int programme)
{
    return programmes::nom(programme);
}

void ModulationProcessor::setCurrentProgram(int programme)
{
    if (programme < 0 || programme >= programmes::NOMBRE) return;
    programmeChoisi = programme;
    // At once, on whatever thread the host calls: a VST3 host's program change (on Linux, until a
    // window gives the plug-in the host's run loop, the plug-in's message thread is one of its
    // own) or an LV2 host's preset. Posted to the message thread, the values would land after
    // whatever the host does next, a restore or a value of its own, and undo it.
    programmes::appliquer(parametres, programmes::valeurs(programme));
    // The settings now come from the program: Auto's last message no longer speaks of them.
    controleurAuto.oublierMessage();
    // A program chosen off the message thread is the host's own choice, so it is not told of it
    // again: the VST3 wrapper would send the program back as a block's output, which its host
    // hands to the controller later, choosing it again over a state restored meanwhile.
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || messages->isThisTheMessageThread())
        updateHostDisplay(ChangeDetails().withProgramChanged(true));
}

void ModulationProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    EtatSauve::ecrire(parametres, destData);
    laComparaison.ajouter(parametres, destData);
    lEchelleSauvee.ajouter(destData);
}

void ModulationProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // The other slot apart, so that the parameters read their own state as they always have.
    const auto separe = Comparaison::separer(data, sizeInBytes);
    const bool lu = separe.parametres.getSize() > 0
                        ? EtatSauve::lire(parametres, separe.parametres.getData(),
                                          static_cast<int>(separe.parametres.getSize()))
                        : EtatSauve::lire(parametres, data, sizeInBytes);
    if (!lu) return;
    laComparaison.restaurer(parametres, separe.emplacement.get());
    lEchelleSauvee.restaurer(separe.fenetre.get());
    chargeOublie = true;
}

void ModulationProcessor::updateTrackProperties(const TrackProperties& proprietes)
{
    // This framework reports an unknown name as an empty one, which then leaves the stored name.
    if (proprietes.name.isEmpty() || !membreLien.changerPiste(proprietes.name)) return;
    membreLien.envoyer(kerbane::reseau::objet({{"type", "piste"}, {"piste", proprietes.name}}));
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ModulationProcessor();
}
