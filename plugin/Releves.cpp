/*
 * Measures the audio entering and leaving the engine and publishes the results through atomics.
 * After preparer, each host block goes through mesurerEntree, then mesurerMorceau on pieces no
 * longer than resteDansPeriode(), then finirBloc. The pieces accumulate sums; when a period fills,
 * finirPeriode turns them into smoothed powers and statistics.
 */
#include "plugin/Releves.h"

#include "plugin/StatistiquesStereo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A write counter that never wraps back below its ring's size, so a full ring stays full.
int suivant(int pos, int tailleAnneau)
{
    // The sizes are powers of two, so the masked index still moves from the last slot to slot 0
    // here.
    return pos == std::numeric_limits<int>::max() ? tailleAnneau : pos + 1;
}

void elever(std::atomic<float>& crete, float valeur)
{
    float actuelle = crete.load();
    // A failed exchange reloads actuelle, so the loop retries only while valeur is still higher. A
    // NaN fails the comparison and leaves the peak alone.
    while (valeur > actuelle && !crete.compare_exchange_weak(actuelle, valeur))
    {
    }
}
} // namespace

void Releves::preparer(double echantillonnage)
{
    // 441 samples at 44.1 kHz; at least 1, so that a period is never empty.
    tailleBloc = std::max(1, juce::roundToInt(0.01 * echantillonnage));
    posBloc = 0;
    puissanceGauche = puissanceDroite = produitCroise = 0.0;
    // With one update per 10 ms period, a time constant of 30 periods, about 300 ms.
    lissage = 0.0327838995179941; // 1 - e^(-1/30)
}

void Releves::mesurerEntree(const juce::AudioBuffer<float>& buffer, int canaux) noexcept
{
    const int n = buffer.getNumSamples();
    float crete = 0.0f;
    if (!buffer.hasBeenCleared())
        for (int c = 0; c < canaux; ++c) crete = std::max(crete, buffer.getMagnitude(c, 0, n));
    if (crete > 0.001f) dernierSignal = juce::Time::getMillisecondCounterHiRes();
    elever(creteEntree, crete);
}

void Releves::mesurerMorceau(const float* gauche, const float* droite, int longueur,
                             const std::atomic<float> (&affichage)[4], int mode) noexcept
{
    // finirPeriode sets posBloc back to 0, so samples beyond the period's end would not count
    // towards the next one.
    jassert(longueur <= resteDansPeriode());
    // Locals in the loop: the ring stores would otherwise make the compiler reload the members.
    int n = compte;
    double ll = sommeLL, lr = sommeLR, rr = sommeRR;
    float crete = creteBloc;
    std::uint32_t paires = compteurEchantillons;
    for (int i = 0; i < longueur; ++i)
    {
        const float l = gauche[i];
        const float r = droite != nullptr ? droite[i] : l;
        // One NaN in the sums would stay in the smoothed powers for good.
        if (!std::isfinite(l) || !std::isfinite(r)) continue; // kept out of every measurement
        ++n;
        ll += static_cast<double>(l) * l;
        lr += static_cast<double>(l) * r;
        rr += static_cast<double>(r) * r;
        crete = std::max({crete, std::abs(l), std::abs(r)});
        if ((paires++ & 1u) != 0)
        {
            const int pos = posStereo.load(std::memory_order_relaxed);
            stereoGauche[static_cast<size_t>(pos & (TAILLE_STEREO - 1))].store(l, std::memory_order_relaxed);
            stereoDroite[static_cast<size_t>(pos & (TAILLE_STEREO - 1))].store(r, std::memory_order_relaxed);
            posStereo.store(suivant(pos, TAILLE_STEREO), std::memory_order_relaxed);
        }
    }
    compte = n;
    sommeLL = ll;
    sommeLR = lr;
    sommeRR = rr;
    creteBloc = crete;
    compteurEchantillons = paires;

    // Counts the skipped non-finite samples too, so periods keep their real duration.
    posBloc += longueur;
    if (posBloc >= tailleBloc) finirPeriode(affichage, mode, droite != nullptr);
}

void Releves::finirPeriode(const std::atomic<float> (&affichage)[4], int mode, bool stereo) noexcept
{
    const int pos = posHisto.load(std::memory_order_relaxed);
    const auto index = static_cast<size_t>(pos & (TAILLE_HISTO - 1));
    for (size_t v = 0; v < histoVoix.size(); ++v)
        histoVoix[v][index].store(affichage[v].load(std::memory_order_relaxed), std::memory_order_relaxed);
    histoMode[index].store(mode, std::memory_order_relaxed);
    posHisto.store(suivant(pos, TAILLE_HISTO), std::memory_order_relaxed);
    posBloc = 0;

    // Without a finite sample there is nothing to divide by, and the smoothed powers hold their
    // last values.
    if (compte > 0)
    {
        puissanceGauche += lissage * (sommeLL / compte - puissanceGauche);
        puissanceDroite += lissage * (sommeRR / compte - puissanceDroite);
        produitCroise += lissage * (sommeLR / compte - produitCroise);
    }
    const auto stats =
        StatistiquesStereo::depuisPuissances(puissanceGauche, puissanceDroite, produitCroise, stereo ? 2 : 1);
    correlation = stats.correlation;
    perteMono = stats.perteMono;
    largeurMesuree = stats.largeurMesuree;
    niveauSortie = stats.niveauSortie;
    compte = 0;
    sommeLL = sommeLR = sommeRR = 0.0;
}

void Releves::finirBloc() noexcept
{
    // creteBloc spans all the periods of the host block, which is why finirPeriode leaves it
    // alone.
    elever(creteSortie, creteBloc);
    creteBloc = 0.0f;
    compte = 0;
    sommeLL = sommeLR = sommeRR = 0.0;
}
