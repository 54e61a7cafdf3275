#include "auto/Analyse.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace modulation::automod
{

namespace
{
constexpr double pi = 3.141592653589793;

// One second-order Butterworth section, transposed direct form II, in double precision.
class Section
{
public:
    Section(double fc, double echantillonnage, bool passeHaut)
    {
        const double q = 0.70710678;
        const double k = std::tan(pi * std::min(fc, 0.45 * echantillonnage) / echantillonnage);
        const double d = k * k + k / q + 1.0;
        if (passeHaut)
        {
            b0 = b2 = 1.0 / d;
            b1 = -2.0 / d;
        }
        else
        {
            b0 = b2 = k * k / d;
            b1 = 2.0 * k * k / d;
        }
        a1 = 2.0 * (k * k - 1.0) / d;
        a2 = (k * k - k / q + 1.0) / d;
    }

    double traiter(double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

private:
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;
};

// The cascade of sections, run over the whole signal.
std::vector<double> filtrer(const std::vector<float>& signal, size_t longueur, std::vector<Section> sections)
{
    std::vector<double> sortie(longueur);
    for (size_t i = 0; i < longueur; ++i)
    {
        double v = signal[i];
        for (auto& s : sections) v = s.traiter(v);
        sortie[i] = v;
    }
    return sortie;
}

double niveau(double sommeCarres, int hop)
{
    return 10.0 * std::log10(sommeCarres / hop + 1e-20);
}

// Onsets that change the spectrum: peaks of the spectral flux (the mean rise, in dB, of the bins
// between about 100 Hz and 6 kHz, floored 60 dB under the frame's peak) over Hann-windowed
// 2048-point frames advancing by 1024 samples; a peak counts above 4 dB and 5 frames after the last.
int picsDeFlux(const std::vector<float>& mono, double echantillonnage)
{
    constexpr int taille = 2048;
    const int lo = std::max(1, static_cast<int>(std::floor(204800.0 / echantillonnage)));
    const int hi = std::min(1023, static_cast<int>(std::ceil(12288000.0 / echantillonnage)));
    if (lo > hi) return 0; // only at absurdly low rates

    std::vector<float> fenetre(taille);
    for (int n = 0; n < taille; ++n)
        fenetre[static_cast<size_t>(n)] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * pi * n / 2047.0));

    juce::dsp::FFT fft(11);
    std::vector<float> travail(2 * taille);
    const auto largeur = static_cast<size_t>(hi - lo + 1);
    std::vector<double> spectre(largeur), precedent(largeur);
    std::vector<double> flux;

    for (size_t debut = 0; debut + taille <= mono.size(); debut += 1024)
    {
        for (size_t n = 0; n < taille; ++n) travail[n] = mono[debut + n] * fenetre[n];
        std::fill(travail.begin() + taille, travail.end(), 0.0f);
        fft.performFrequencyOnlyForwardTransform(travail.data(), true);

        float crete = 0.0f;
        for (int b = lo; b <= hi; ++b) crete = std::max(crete, travail[static_cast<size_t>(b)]);
        const double plancher = 20.0 * std::log10(std::max(static_cast<double>(crete), 1e-12)) - 60.0;
        for (size_t j = 0; j < largeur; ++j)
            spectre[j] =
                std::max(20.0 * std::log10(static_cast<double>(travail[static_cast<size_t>(lo) + j]) + 1e-12),
                         plancher);

        double somme = 0.0;
        if (!flux.empty())
            for (size_t j = 0; j < largeur; ++j) somme += std::max(0.0, spectre[j] - precedent[j]);
        flux.push_back(flux.empty() ? 0.0 : somme / static_cast<double>(largeur));
        std::swap(spectre, precedent);
    }

    int pics = 0;
    if (flux.size() < 3) return 0;
    for (int m = 1, dernier = -100; m + 1 < static_cast<int>(flux.size()); ++m)
    {
        const auto i = static_cast<size_t>(m);
        if (flux[i] > 4.0 && flux[i] >= flux[i - 1] && flux[i] >= flux[i + 1] && m - dernier >= 5)
        {
            ++pics;
            dernier = m;
        }
    }
    return pics;
}
} // namespace

namespace
{
// The channels' mean, summed in double and kept as float.
std::vector<float> sommeMono(const juce::AudioBuffer<float>& audio)
{
    std::vector<float> mono(static_cast<size_t>(audio.getNumSamples()));
    const float* x0 = audio.getReadPointer(0);
    const float* x1 = audio.getNumChannels() >= 2 ? audio.getReadPointer(1) : nullptr;
    for (size_t n = 0; n < mono.size(); ++n)
        mono[n] = x1 != nullptr
                      ? static_cast<float>((static_cast<double>(x0[n]) + static_cast<double>(x1[n])) / 2.0)
                      : x0[n];
    return mono;
}

// Levels per frame, of the whole and of the 300 Hz – 3 kHz band.
struct Niveaux
{
    std::vector<double> tout, bande;
};

// The levels per frame, and the low and high shares of the energy into the fingerprint.
Niveaux mesurerNiveaux(const std::vector<float>& mono, double echantillonnage, size_t F, int hop,
                       Empreinte& e)
{
    const auto longueur = F * static_cast<size_t>(hop);
    const auto bande =
        filtrer(mono, longueur,
                {Section(300.0, echantillonnage, true), Section(300.0, echantillonnage, true),
                 Section(3000.0, echantillonnage, false), Section(3000.0, echantillonnage, false)});
    const auto grave = filtrer(
        mono, longueur, {Section(150.0, echantillonnage, false), Section(150.0, echantillonnage, false)});
    const auto aigu = filtrer(
        mono, longueur, {Section(5000.0, echantillonnage, true), Section(5000.0, echantillonnage, true)});

    Niveaux niveaux{std::vector<double>(F), std::vector<double>(F)};
    double E = 0.0, EL = 0.0, EH = 0.0;
    for (size_t i = 0; i < F; ++i)
    {
        double somme = 0.0, sommeBande = 0.0;
        for (size_t n = i * static_cast<size_t>(hop); n < (i + 1) * static_cast<size_t>(hop); ++n)
        {
            const double m = mono[n];
            somme += m * m;
            sommeBande += bande[n] * bande[n];
            E += m * m;
            EL += grave[n] * grave[n];
            EH += aigu[n] * aigu[n];
        }
        niveaux.tout[i] = niveau(somme, hop);
        niveaux.bande[i] = niveau(sommeBande, hop);
    }
    if (E > 0.0)
    {
        e.partGrave = EL / E;
        e.partAigu = EH / E;
    }
    e.partMedium = std::max(0.0, 1.0 - e.partGrave - e.partAigu);
    return niveaux;
}

// The active share and seconds into the fingerprint; returns the playing time in seconds, runs of
// 25 or more inactive frames counting as silence.
double mesurerActivite(const std::vector<double>& niveaux, double top, Empreinte& e)
{
    const int trames = static_cast<int>(niveaux.size());
    int actives = 0, silencieuses = 0, suite = 0;
    for (const double n : niveaux)
    {
        if (n > -70.0 && n > top - 30.0)
        {
            ++actives;
            suite = 0;
            continue;
        }
        ++suite;
        if (suite == 25)
            silencieuses += 25;
        else if (suite > 25)
            ++silencieuses;
    }
    e.partActive = static_cast<double>(actives) / trames;
    e.secondesActives = actives * 0.01;
    return (trames - silencieuses) * 0.01;
}

// The band level smoothed over five frames.
std::vector<double> lisser(const std::vector<double>& niveauxBande)
{
    const int trames = static_cast<int>(niveauxBande.size());
    std::vector<double> lisse(niveauxBande.size());
    for (int i = 0; i < trames; ++i)
    {
        double somme = 0.0;
        int compte = 0;
        for (int j = std::max(0, i - 2); j <= std::min(trames - 1, i + 2); ++j)
        {
            somme += niveauxBande[static_cast<size_t>(j)];
            ++compte;
        }
        lisse[static_cast<size_t>(i)] = somme / compte;
    }
    return lisse;
}

// Note events: peaks of the smoothed band level with 4 dB hysteresis, at least 10 frames apart.
std::vector<int> evenements(const std::vector<double>& lisse)
{
    const int trames = static_cast<int>(lisse.size());
    const double smax = *std::max_element(lisse.begin(), lisse.end());
    std::vector<int> liste;
    bool monte = true;
    double q = lisse[0];
    int u = 0;
    for (int k = 1; k < trames; ++k)
    {
        const double v = lisse[static_cast<size_t>(k)];
        if (monte)
        {
            if (v > q)
            {
                q = v;
                u = k;
            }
            else if (v < q - 4.0)
            {
                if (q > smax - 25.0 && q > -65.0 && (liste.empty() || u - liste.back() >= 10))
                    liste.push_back(u);
                monte = false;
                q = v;
            }
        }
        else if (v < q)
            q = v;
        else if (v > q + 4.0)
        {
            monte = true;
            u = k;
            q = v;
        }
    }
    return liste;
}

// The decay: the upper median of the drops 120 ms after each event; 0 without any.
double chuteMediane(const std::vector<double>& niveaux, const std::vector<int>& liste)
{
    const int trames = static_cast<int>(niveaux.size());
    std::vector<double> chutes;
    for (const int ev : liste)
        if (ev + 12 < trames)
            chutes.push_back(niveaux[static_cast<size_t>(ev)] - niveaux[static_cast<size_t>(ev + 12)]);
    if (chutes.empty()) return 0.0;
    std::sort(chutes.begin(), chutes.end());
    return chutes[chutes.size() / 2];
}

// Sharp attacks: a rise of 9 dB over three frames near the top, at least 10 frames apart.
int attaques(const std::vector<double>& niveaux, double top)
{
    const int trames = static_cast<int>(niveaux.size());
    int nombre = 0;
    for (int i = 3, derniere = -100; i < trames; ++i)
    {
        const auto k = static_cast<size_t>(i);
        if (niveaux[k] > top - 35.0 && niveaux[k] - niveaux[k - 3] >= 9.0 && i - derniere >= 10)
        {
            ++nombre;
            derniere = i;
        }
    }
    return nombre;
}
} // namespace

Empreinte analyser(const juce::AudioBuffer<float>& audio, double echantillonnage)
{
    Empreinte e;
    const int canaux = audio.getNumChannels();
    const int total = audio.getNumSamples();
    if (!(echantillonnage > 0.0) || !std::isfinite(echantillonnage) || canaux < 1) return e;
    const int hop = static_cast<int>(std::max(1L, std::lround(0.01 * echantillonnage)));
    const int trames = total / hop;
    if (trames < 10) return e;

    const auto mono = sommeMono(audio);
    const auto niveaux = mesurerNiveaux(mono, echantillonnage, static_cast<size_t>(trames), hop, e);
    const double top = *std::max_element(niveaux.tout.begin(), niveaux.tout.end());
    const double jeu = mesurerActivite(niveaux.tout, top, e);
    const auto liste = evenements(lisser(niveaux.bande));
    e.notesParSeconde = static_cast<double>(liste.size()) / std::max(jeu, 0.5);
    e.chute = chuteMediane(niveaux.tout, liste);
    e.attaquesParSeconde = attaques(niveaux.tout, top) / std::max(e.secondesActives, 0.5);
    e.fluxParSeconde = picsDeFlux(mono, echantillonnage) / std::max(e.secondesActives, 0.5);
    return e;
}

} // namespace modulation::automod
