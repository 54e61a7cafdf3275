#pragma once

#include "engine/Moteur.h"
#include "engine/Reglages.h"
#include "engine/Transport.h"

#include <memory>
#include <vector>

namespace essai
{

constexpr double pi = 3.141592653589793;

// A stereo engine prepared at `echantillonnage` (the engine is large and holds atomics: it lives on the
// heap).
std::unique_ptr<modulation::Moteur> nouveau(double echantillonnage = 48000.0);

struct Stereo
{
    std::vector<float> g;
    std::vector<float> d;
    int taille() const { return static_cast<int>(g.size()); }
};

Stereo sinus(double frequence, double amplitude, int n, double echantillonnage, double frequenceDroite = 0.0);
Stereo silence(int n);
// Height 0.5, below the soft limit of the wet signal.
Stereo impulsion(int n, int position = 0);

// Runs the engine in place over the signal in blocks; mono when `stereo` is false (right left untouched).
void passer(modulation::Moteur& moteur, Stereo& s, const modulation::Reglages& r, int bloc = 480,
            bool stereo = true, const modulation::Transport* transport = nullptr);
// The same with `avant` up to sample `changement` and `apres` from there on; no block straddles it.
void passer(modulation::Moteur& moteur, Stereo& s, const modulation::Reglages& avant,
            const modulation::Reglages& apres, int changement, int bloc, bool stereo);

// Amplitude and phase (radians) of the component at `frequence` over [debut, fin), by least squares.
double amplitude(const std::vector<float>& x, int debut, int fin, double frequence, double echantillonnage);
double phaseA(const std::vector<float>& x, int debut, int fin, double frequence, double echantillonnage);

double pasMax(const std::vector<float>& x, int debut, int fin);
double creteAbs(const std::vector<float>& x, int debut, int fin);

// Engine delays published per sample (display values), one call of one sample at a time.
std::vector<std::vector<float>> tracerAffichage(modulation::Moteur& moteur, const modulation::Reglages& r,
                                                int n, bool stereo = true);

} // namespace essai
