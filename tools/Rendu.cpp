#include "tools/Rendu.h"

#include "plugin/ModulationProcessor.h"
#include "plugin/EtatSauve.h"
#include "tools/CaptureEditeur.h"
#include "tools/ChoixPrereglage.h"
#include "tools/EcouteAuto.h"
#include "tools/EntreeAudio.h"
#include "tools/FilMessages.h"
#include "tools/Progression.h"
#include "tools/TeteLecture.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <thread>

namespace
{
[[noreturn]] void erreur(const juce::String& texte)
{
    throw std::runtime_error(texte.toStdString());
}

double enDecibels(double lineaire)
{
    return lineaire > 0.0 ? 20.0 * std::log10(lineaire) : -150.0;
}

juce::File fichierDe(const juce::String& chemin)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(chemin);
}

void restaurerEtat(juce::AudioProcessor& p, const juce::String& chemin)
{
    const auto fichier = fichierDe(chemin);
    if (!fichier.existsAsFile()) erreur("cannot read '" + chemin + "': no such file");
    if (fichier.getSize() > (64 << 20)) erreur("cannot read '" + chemin + "': too large for a saved state");
    juce::MemoryBlock bloc;
    if (!fichier.loadFileAsData(bloc)) erreur("cannot read '" + chemin + "'");
    // The plug-in ignores a block it cannot restore; a user asking for this one wants to know.
    if (EtatSauve::decoder(bloc.getData(), static_cast<int>(bloc.getSize())) == nullptr)
        erreur("cannot read '" + chemin + "': not a saved Ondeval state");
    p.setStateInformation(bloc.getData(), static_cast<int>(bloc.getSize()));
}

void verifierDossier(const juce::String& chemin)
{
    if (!fichierDe(chemin).getParentDirectory().isDirectory())
        erreur("cannot write '" + chemin + "': no such directory");
}

void sauverEtat(juce::AudioProcessor& p, const juce::String& chemin)
{
    juce::MemoryBlock bloc;
    p.getStateInformation(bloc);
    if (!fichierDe(chemin).replaceWithData(bloc.getData(), bloc.getSize()))
        erreur("cannot write '" + chemin + "'");
}

void poser(juce::AudioProcessor& p, const OptionsRendu::Reglage& r)
{
    auto& param = parametreParId(p, r.id);
    param.setValueNotifyingHost(param.convertTo0to1(valeurParametre(p, r.id, r.valeur)));
}

} // namespace

juce::RangedAudioParameter& parametreParId(juce::AudioProcessor& processeur, const juce::String& id)
{
    juce::StringArray ids;
    for (auto* p : processeur.getParameters())
        if (auto* r = dynamic_cast<juce::RangedAudioParameter*>(p))
        {
            if (r->getParameterID() == id) return *r;
            ids.add(r->getParameterID());
        }
    erreur("unknown parameter '" + id + "' (valid: " + ids.joinIntoString(", ") + ")");
}

float valeurParametre(juce::AudioProcessor& processeur, const juce::String& id, const juce::String& valeur)
{
    auto& param = parametreParId(processeur, id);
    if (auto* choix = dynamic_cast<juce::AudioParameterChoice*>(&param))
    {
        const int index = choix->choices.indexOf(valeur, true);
        if (index >= 0) return static_cast<float>(index);
        if (!valeur.containsOnly("0123456789") || valeur.isEmpty() ||
            valeur.getIntValue() >= choix->choices.size())
            erreur("bad value '" + valeur + "' for " + id +
                   " (valid: " + choix->choices.joinIntoString(", ") + ")");
        return static_cast<float>(valeur.getIntValue());
    }
    if (dynamic_cast<juce::AudioParameterBool*>(&param) != nullptr)
    {
        if (valeur == "1" || valeur.equalsIgnoreCase("on") || valeur.equalsIgnoreCase("true")) return 1.0f;
        if (valeur == "0" || valeur.equalsIgnoreCase("off") || valeur.equalsIgnoreCase("false")) return 0.0f;
        erreur("bad value '" + valeur + "' for " + id + " (valid: on, off)");
    }
    const auto plage = param.getNormalisableRange();
    const auto v = nombreDecimal(valeur);
    if (!v || *v < plage.start || *v > plage.end)
        erreur("bad value '" + valeur + "' for " + id + " (range " + juce::String(plage.start) + " to " +
               juce::String(plage.end) + ")");
    return static_cast<float>(*v);
}

Rendu::Rendu(OptionsRendu o) : options(std::move(o)), processeur(std::make_unique<ModulationProcessor>()) {}

Rendu::~Rendu() = default;

void Rendu::listerParametres(ModulationProcessor& processeur)
{
    std::printf("%-13s %-14s %-16s %-9s %-9s %s\n", "ID", "NAME", "RANGE", "DEFAULT", "VALUE", "TEXT");
    for (auto* p : processeur.getParameters())
        if (auto* r = dynamic_cast<juce::RangedAudioParameter*>(p))
        {
            const auto plage = r->getNormalisableRange();
            const auto texte = (r->getCurrentValueAsText() + " " + r->getLabel()).trim();
            std::printf("%-13s %-14s %-16s %-9s %-9s %s\n", r->getParameterID().toRawUTF8(),
                        r->getName(40).toRawUTF8(),
                        (juce::String(plage.start) + ".." + juce::String(plage.end)).toRawUTF8(),
                        juce::String(plage.convertFrom0to1(r->getDefaultValue())).toRawUTF8(),
                        juce::String(plage.convertFrom0to1(r->getValue())).toRawUTF8(), texte.toRawUTF8());
        }
}

void Rendu::listerPrereglages(ModulationProcessor& processeur)
{
    choixPrereglage::lister(processeur);
}

// What one render holds open: the input and its reader, the output written to a temporary file
// that replaces the named one only at the end, and the play head.
struct Rendu::Session
{
    juce::File entree, sortie;
    std::unique_ptr<juce::AudioFormatReader> lecteur;
    int canaux = 0;
    double echantillonnage = 0.0;
    std::unique_ptr<juce::TemporaryFile> temporaire;
    std::unique_ptr<juce::AudioFormatWriter> ecrivain;
    std::unique_ptr<TeteLecture> tete;
};

void Rendu::executer()
{
    auto& p = *processeur;
    if (options.listerPrereglages)
    {
        listerPrereglages(p);
        return;
    }
    appliquerReglages();
    if (options.sauverPrereglage.isNotEmpty())
    {
        choixPrereglage::enregistrer(p, options.sauverPrereglage);
        return;
    }
    if (options.listerParametres)
    {
        listerParametres(p);
        if (options.sauverEtat.isNotEmpty()) sauverEtat(p, options.sauverEtat);
        return;
    }
    Session s;
    ouvrirFichiers(s);
    preparerHote(s);
    signalerTroncature(s);
    if ((options.autoReglage || options.autoSeul) && !reglerParAuto(s)) return;
    rendre(s);
}

void Rendu::appliquerReglages()
{
    auto& p = *processeur;
    // The preset, then the saved state, so that --set applies on top of both, as a host's preset
    // menu, project and automation would.
    if (options.prereglage.isNotEmpty()) choixPrereglage::appliquer(p, options.prereglage);
    if (options.etat.isNotEmpty()) restaurerEtat(p, options.etat);
    if (options.sauverEtat.isNotEmpty()) verifierDossier(options.sauverEtat);
    if (options.captureEditeur.isNotEmpty()) verifierDossier(options.captureEditeur);
    // Every parameter is checked before any file is touched.
    for (const auto& r : options.reglages) poser(p, r);
    // Each automation point converted here, once: thousands of them would otherwise be looked up and
    // parsed again as the render reaches them.
    std::map<juce::String, juce::RangedAudioParameter*> parametres;
    changements.clear();
    for (const auto& a : options.automations)
    {
        auto*& parametre = parametres[a.reglage.id];
        if (parametre == nullptr) parametre = &parametreParId(p, a.reglage.id);
        changements.push_back({a.temps, parametre,
                               parametre->convertTo0to1(valeurParametre(p, a.reglage.id, a.reglage.valeur))});
    }
    std::stable_sort(changements.begin(), changements.end(),
                     [](const auto& a, const auto& b) { return a.temps < b.temps; });
    // Before the output file exists: the live test takes that file as the sign the name was given.
    if (options.piste.isNotEmpty())
    {
        juce::AudioProcessor::TrackProperties proprietes;
        proprietes.name = options.piste;
        p.updateTrackProperties(proprietes);
    }
}

void Rendu::ouvrirFichiers(Session& s)
{
    s.entree = juce::File::getCurrentWorkingDirectory().getChildFile(options.entree);
    s.sortie = juce::File::getCurrentWorkingDirectory().getChildFile(options.sortie);
    if (!s.entree.existsAsFile()) erreur("cannot read '" + options.entree + "': no such file");

    s.lecteur = ouvrirEntree(s.entree, options.entree);
    s.canaux = static_cast<int>(s.lecteur->numChannels);
    s.echantillonnage = s.lecteur->sampleRate;

    if (options.autoSeul) return;
    if (!s.sortie.getParentDirectory().isDirectory())
        erreur("cannot write '" + options.sortie + "': no such directory");
    s.temporaire = std::make_unique<juce::TemporaryFile>(s.sortie);
    auto flux = s.temporaire->getFile().createOutputStream();
    if (flux == nullptr) erreur("cannot write '" + options.sortie + "'");
    juce::WavAudioFormat wav;
    s.ecrivain.reset(
        wav.createWriterFor(flux.get(), s.echantillonnage, static_cast<unsigned>(s.canaux), 32, {}, 0));
    if (s.ecrivain == nullptr) erreur("cannot write '" + options.sortie + "'");
    flux.release(); // now owned by the writer
}

void Rendu::preparerHote(Session& s)
{
    auto& p = *processeur;
    const auto ensemble = s.canaux == 2 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono();
    juce::AudioProcessor::BusesLayout disposition;
    disposition.inputBuses.add(ensemble);
    disposition.outputBuses.add(ensemble);
    if (!p.setBusesLayout(disposition))
        erreur("the plug-in refused a " + juce::String(s.canaux) + "-channel layout");

    if (options.tempo)
    {
        s.tete = std::make_unique<TeteLecture>(*options.tempo, options.numerateur, options.denominateur,
                                               options.lecture, s.echantillonnage);
        p.setPlayHead(s.tete.get());
    }
    p.setRateAndBufferSizeDetails(s.echantillonnage, options.bloc);
    p.prepareToPlay(s.echantillonnage, options.bloc);
}

void Rendu::signalerTroncature(Session& s)
{
    // Warned only once nothing can fail any more, so that an error stays one line. Auto and the
    // render both go by the reader's length.
    const auto presentes = tramesPresentes(*s.lecteur, s.entree);
    if (presentes >= s.lecteur->lengthInSamples) return;
    std::fprintf(stderr, "ondeval-render: warning: '%s' is truncated: %lld frames declared, %lld read\n",
                 options.entree.toRawUTF8(), static_cast<long long>(s.lecteur->lengthInSamples),
                 static_cast<long long>(presentes));
    s.lecteur->lengthInSamples = presentes;
}

bool Rendu::reglerParAuto(Session& s)
{
    auto& p = *processeur;
    const auto issue =
        ecouterAuto(p, *s.lecteur, options.bloc, s.tete.get(), options.contourne, options.verbeux);
    if (options.autoSeul) std::printf("%s\n", enJson(issue, options.verbeux).c_str());
    if (!issue.reussi) throw EchecAuto(issue.message.toStdString());
    if (options.autoSeul)
    {
        if (options.sauverEtat.isNotEmpty()) sauverEtat(p, options.sauverEtat);
        return false;
    }
    std::printf("%s\n", issue.message.toRawUTF8());
    p.prepareToPlay(s.echantillonnage, options.bloc); // the render starts afresh, with Auto's values
    return true;
}

namespace
{
// The peak and the sum of squares of a block's first n samples, channel after channel. Out of line
// so that both stay in registers through the loop.
__attribute__((noinline)) void cumuler(const juce::AudioBuffer<float>& tampon, int n, double& crete,
                                       double& somme)
{
    double c = crete, s = somme;
    for (int canal = 0; canal < tampon.getNumChannels(); ++canal)
    {
        const float* x = tampon.getReadPointer(canal);
        for (int i = 0; i < n; ++i)
        {
            const double v = x[i];
            c = std::max(c, std::abs(v));
            s += v * v;
        }
    }
    crete = c;
    somme = s;
}
} // namespace

void Rendu::rendre(Session& s)
{
    auto& p = *processeur;
    const int bloc = options.bloc, canaux = s.canaux;
    const double echantillonnage = s.echantillonnage;
    const double queue = options.queue ? *options.queue : p.getTailLengthSeconds();
    const juce::int64 longueurEntree = s.lecteur->lengthInSamples;
    const juce::int64 total = longueurEntree + static_cast<juce::int64>(std::ceil(queue * echantillonnage));

    size_t prochaine = 0;

    juce::AudioBuffer<float> tampon(canaux, bloc);
    juce::MidiBuffer midi;
    Progression progression(total, echantillonnage, stderr);
    bool capture = options.captureEditeur.isEmpty();
    const auto capturer = [&]
    {
        const auto fichier = fichierDe(options.captureEditeur);
        surFilMessages([&] { capture = capturerEditeur(p, fichier, options.echelleCapture); }, 30000);
        if (!capture) erreur("cannot write '" + options.captureEditeur + "'");
    };
    double crete = 0.0, somme = 0.0;
    const auto debut = std::chrono::steady_clock::now();

    for (juce::int64 pos = 0; pos < total; pos += bloc)
    {
        const int n = static_cast<int>(std::min<juce::int64>(bloc, total - pos));
        tampon.setSize(canaux, n, false, false, true);
        tampon.clear();
        if (pos < longueurEntree)
            s.lecteur->read(&tampon, 0, static_cast<int>(std::min<juce::int64>(n, longueurEntree - pos)), pos,
                            true, true);

        for (; prochaine < changements.size() &&
               static_cast<double>(pos) >= changements[prochaine].temps * echantillonnage;
             ++prochaine)
            changements[prochaine].parametre->setValueNotifyingHost(changements[prochaine].valeur);

        if (s.tete) s.tete->placer(pos);
        if (options.contourne)
            p.processBlockBypassed(tampon, midi);
        else
            p.processBlock(tampon, midi);

        // The window as it stands when the input has played: meters and history hold its sound,
        // not the tail's fading.
        if (!capture && pos + n >= longueurEntree) capturer();

        cumuler(tampon, n, crete, somme);
        if (!s.ecrivain->writeFromAudioSampleBuffer(tampon, 0, n))
            erreur("cannot write '" + options.sortie + "'");
        progression.montrer(pos + n);

        if (options.tempsReel)
            std::this_thread::sleep_until(
                debut + std::chrono::duration<double>(static_cast<double>(pos + n) / echantillonnage));
    }
    if (!capture) capturer(); // nothing to play
    progression.effacer();
    p.releaseResources();
    p.setPlayHead(nullptr);

    s.ecrivain.reset();
    if (!s.temporaire->overwriteTargetFileWithTemporary()) erreur("cannot write '" + options.sortie + "'");
    if (options.sauverEtat.isNotEmpty()) sauverEtat(p, options.sauverEtat);

    const double rms = total > 0 ? std::sqrt(somme / static_cast<double>(total * canaux)) : 0.0;
    std::printf("%s: %.2f s, peak %.1f dBFS, RMS %.1f dBFS\n", s.sortie.getFileName().toRawUTF8(),
                static_cast<double>(total) / echantillonnage, enDecibels(crete), enDecibels(rms));
}
