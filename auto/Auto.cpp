#include "auto/Auto.h"

#include <algorithm>
#include <cmath>

namespace kerbane::autoreglage
{

namespace
{
constexpr int PERIODE_MS = 100;
constexpr double LIMITE_ECOUTE_S = 25.0;
constexpr float SEUIL_AUDIBLE = 0.001f; // -60 dBFS

juce::String utf8(const char* texte)
{
    return juce::String::fromUTF8(texte);
}
} // namespace

Auto::~Auto()
{
    stopTimer();
    if (fil.joinable()) fil.join();
}

void Auto::ecouter(const juce::AudioBuffer<float>& entree) noexcept
{
    if (possession.load(std::memory_order_relaxed) != offerte) return;
    const int canaux = entree.getNumChannels();
    const int n = entree.getNumSamples();
    if (canaux < 1 || n < 1 || entree.hasBeenCleared()) return;

    float crete = 0.0f;
    for (int c = 0; c < canaux; ++c)
    {
        const auto plage = juce::FloatVectorOperations::findMinAndMax(entree.getReadPointer(c), n);
        crete = std::max({crete, -plage.getStart(), plage.getEnd()});
    }
    if (crete < SEUIL_AUDIBLE) return; // silence does not count towards the six seconds

    int attendu = offerte;
    if (!possession.compare_exchange_strong(attendu, enEcriture, std::memory_order_acquire,
                                            std::memory_order_relaxed))
        return; // taken back since: this block is not recorded
    const int deja = ecrits.load(std::memory_order_relaxed);
    const int k = std::min(capture.getNumSamples() - deja, n);
    if (k > 0)
    {
        for (int i = 0; i < capture.getNumChannels(); ++i)
            capture.copyFrom(i, deja, entree.getReadPointer(std::min(i, canaux - 1)),
                             k); // also marks it not clear
        ecrits.store(deja + k);
    }
    // A full capture ends the listening: it goes back to the message side.
    possession.store(deja + k >= capture.getNumSamples() ? tenue : offerte, std::memory_order_release);
}

void Auto::reprendreCapture() noexcept
{
    int attendu = offerte;
    while (!possession.compare_exchange_weak(attendu, tenue, std::memory_order_acq_rel,
                                             std::memory_order_acquire))
    {
        if (attendu == tenue) return;
        // A block is being written: a few microseconds, and the audio thread never waits for us.
        attendu = offerte;
        std::this_thread::yield();
    }
}

void Auto::preparerCapture(double echantillonnage, int canaux)
{
    const std::lock_guard<std::mutex> verrou(verrouMessage);
    const double duree = 6.0 * echantillonnage;
    const int longueur =
        std::isfinite(duree) && duree > 0.0 ? static_cast<int>(std::min(std::ceil(duree), 1.0e9)) : 0;
    const int nombre = canaux >= 2 ? 2 : 1;
    const bool tailleChangee = nombre != capture.getNumChannels() || longueur != capture.getNumSamples();
    if (!(std::abs(echantillonnage - echantillonnageCapture) > 0.5) && !tailleChangee) return;

    // A host may prepare while a block is being processed: the capture is resized only once the
    // audio thread has let go of it.
    reprendreCapture();
    if (tailleChangee)
    {
        capture.setSize(nombre, longueur);
        // Fresh memory is only mapped on its first write: write it here, so that the audio thread
        // does not take a page fault every 4 KB of capture.
        for (int c = 0; c < nombre; ++c)
            juce::FloatVectorOperations::clear(capture.getWritePointer(c), longueur);
    }
    echantillonnageCapture = echantillonnage;
    ecrits = 0;
}

void Auto::cliquer()
{
    switch (etat.load())
    {
    case attente:
    case echec:
        demarrer();
        break;
    case ecoute:
        arreter();
        break;
    case applique:
        remettre();
        break;
    default:
        break; // computing: a click changes nothing
    }
}

void Auto::demarrer()
{
    if (etat != attente && etat != echec) return;
    bool pret = false;
    {
        // The host may be preparing the capture on its own thread right now.
        const std::lock_guard<std::mutex> verrou(verrouMessage);
        pret = capture.getNumSamples() > 0 && fonctionCalcul;
        if (pret)
        {
            ecrits = 0;
            message = {};
            debut = juce::Time::getMillisecondCounterHiRes();
            etat = ecoute;
            possession.store(offerte, std::memory_order_release);
        }
    }
    if (!pret)
    {
        echouer(utf8("le plugin n'est pas encore prêt : relance la lecture"));
        return;
    }
    startTimer(PERIODE_MS);
}

void Auto::arreter()
{
    if (etat != ecoute) return;
    reprendreCapture();
    etat = attente;
    stopTimer();
    ecrireMessage(utf8("Auto arrêté."));
}

void Auto::remettre()
{
    if (etat != applique) return;
    poser(avant);
    avant.clear();
    etat = attente;
    ecrireMessage(utf8("Réglages d'avant l'Auto remis."));
}

void Auto::timerCallback()
{
    switch (etat.load())
    {
    case ecoute:
    {
        const double secondes = (juce::Time::getMillisecondCounterHiRes() - debut) / 1000.0;
        if (ecrits < longueurCapture() && secondes < LIMITE_ECOUTE_S) return;
        finirEcoute();
        return;
    }
    case calcul:
    {
        if (!resultatPret) return;
        fil.join();
        resultatPret = false;
        if (resultat.erreur.isNotEmpty())
        {
            echouer(resultat.erreur);
            return;
        }
        avant.clear();
        if (etatParametres != nullptr)
            for (const auto& [id, valeur] : resultat.reglages)
                if (auto* p = etatParametres->getParameter(id))
                    avant.emplace_back(id, p->convertFrom0to1(p->getValue()));
        poser(resultat.reglages);
        ecrireMessage(resultat.resume);
        etat = applique;
        stopTimer();
        return;
    }
    default:
        stopTimer();
        return;
    }
}

void Auto::finirEcoute()
{
    if (etat != ecoute) return;
    reprendreCapture();
    int n = 0;
    double echantillonnage = 0.0;
    {
        const std::lock_guard<std::mutex> verrou(verrouMessage);
        n = ecrits;
        echantillonnage = echantillonnageCapture;
    }
    if (n < static_cast<int>(echantillonnage * 2.0))
        echouer(utf8(
            "je n'ai rien entendu : lance la lecture d'un passage où ta piste joue, puis clique sur Auto"));
    else
        lancerCalcul(n);
}

void Auto::echouer(const juce::String& raison)
{
    reprendreCapture();
    ecrireMessage("Auto : " + raison + ".");
    etat = echec;
    stopTimer();
}

void Auto::poser(const Valeurs& valeurs)
{
    if (etatParametres == nullptr) return;
    for (const auto& [id, valeur] : valeurs)
        if (auto* p = etatParametres->getParameter(id))
        {
            const auto& plage = p->getNormalisableRange();
            // One gesture per parameter: the host records one automation touch each.
            p->beginChangeGesture();
            p->setValueNotifyingHost(p->convertTo0to1(std::clamp(valeur, plage.start, plage.end)));
            p->endChangeGesture();
        }
}

void Auto::lancerCalcul(int n)
{
    etat = calcul;
    try
    {
        // Only one worker at a time: `copie` is rewritten only once the previous one is joined.
        if (fil.joinable()) fil.join();
        double echantillonnage = 0.0;
        {
            // A preparation on the host's thread may resize the capture and change the rate: it
            // waits while the capture is copied. One that came since the listening ended has
            // reset `ecrits` and its capture holds nothing yet, so nothing of it is copied.
            const std::lock_guard<std::mutex> verrou(verrouMessage);
            reprendreCapture(); // the audio thread writes no more into what is copied
            n = std::clamp(n, 0, std::min(ecrits.load(), capture.getNumSamples()));
            copie.setSize(capture.getNumChannels(), n, false, false, true);
            for (int c = 0; c < capture.getNumChannels(); ++c) copie.copyFrom(c, 0, capture, c, 0, n);
            echantillonnage = echantillonnageCapture;
        }
        // The rate is taken with the copy: a later preparation may change `echantillonnageCapture` while the
        // worker runs.
        fil = std::thread(
            [this, echantillonnage]
            {
                Resultat r;
                try
                {
                    r = fonctionCalcul(copie, echantillonnage);
                }
                catch (...)
                {
                    r = Resultat{};
                    r.erreur = utf8("le calcul a échoué");
                }
                resultat = std::move(r);
                resultatPret = true;
            });
    }
    catch (...) // no memory or no thread: the attempt fails like a failed computation
    {
        echouer(utf8("le calcul a échoué"));
    }
}

void Auto::vieillirEcoute(double millisecondes)
{
    debut -= millisecondes;
}

bool Auto::ecouteEnCours() const noexcept
{
    return possession.load() != tenue;
}

int Auto::longueurCapture() const
{
    const std::lock_guard<std::mutex> verrou(verrouMessage);
    return capture.getNumSamples();
}

juce::String Auto::messageActuel()
{
    const std::lock_guard<std::mutex> verrou(verrouMessage);
    return message;
}

void Auto::oublierMessage()
{
    ecrireMessage({});
}

void Auto::ecrireMessage(const juce::String& texte)
{
    const std::lock_guard<std::mutex> verrou(verrouMessage);
    message = texte;
}

} // namespace kerbane::autoreglage
