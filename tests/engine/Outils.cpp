/*
 * Supplies the engine tests with input signals, ways to run them through an engine, and
 * measurements of the result. A generator returns a Stereo whose two channels have equal length,
 * passer overwrites it with the engine's output, and the measuring functions then read one channel
 * over a half-open window [debut, fin). Nothing is kept here between calls: state that lasts from
 * block to block lives in the Moteur the caller holds.
 */
#include "tests/engine/Outils.h"

#include <algorithm>
#include <cmath>

namespace essai
{

std::unique_ptr<modulation::Moteur> nouveau(double echantillonnage)
{
    auto m = std::make_unique<modulation::Moteur>();
    m->preparer(echantillonnage, 512, 2);
    return m;
}

Stereo sinus(double frequence, double amplitude, int n, double echantillonnage, double frequenceDroite)
{
    // Zero, the default, or a negative right frequency gives both sides the same tone.
    const double fd = frequenceDroite > 0.0 ? frequenceDroite : frequence;
    Stereo s;
    s.g.resize(static_cast<std::size_t>(n));
    s.d.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        s.g[static_cast<std::size_t>(i)] =
            static_cast<float>(amplitude * std::sin(2.0 * pi * frequence * i / echantillonnage));
        s.d[static_cast<std::size_t>(i)] =
            static_cast<float>(amplitude * std::sin(2.0 * pi * fd * i / echantillonnage));
    }
    return s;
}

Stereo silence(int n)
{
    Stereo s;
    s.g.assign(static_cast<std::size_t>(n), 0.0f);
    s.d.assign(static_cast<std::size_t>(n), 0.0f);
    return s;
}

Stereo impulsion(int n, int position)
{
    Stereo s = silence(n);
    // position must lie in [0, n), as the index isn't checked.
    s.g[static_cast<std::size_t>(position)] = 0.5f;
    s.d[static_cast<std::size_t>(position)] = 0.5f;
    return s;
}

void passer(modulation::Moteur& moteur, Stereo& s, const modulation::Reglages& r, int bloc, bool stereo,
            const modulation::Transport* transport)
{
    // bloc must be positive or debut never advances. The last block takes what remains: 1000
    // samples in blocks of 480 run as 480, 480 and 40.
    for (int debut = 0; debut < s.taille(); debut += bloc)
    {
        const int n = std::min(bloc, s.taille() - debut);
        float* canaux[2] = {s.g.data() + debut, s.d.data() + debut};
        moteur.traiter(canaux, stereo ? 2 : 1, n, r, transport);
    }
}

void passer(modulation::Moteur& moteur, Stereo& s, const modulation::Reglages& avant,
            const modulation::Reglages& apres, int changement, int bloc, bool stereo)
{
    for (int debut = 0; debut < s.taille();)
    {
        // A block ends early at changement. With 6000 samples, bloc 480 and a change at 3000, six
        // full blocks reach 2880, one of 120 ends at 3000, and the first block with apres starts
        // there. changement must not exceed the signal's length.
        const int fin = std::min(debut + bloc, debut < changement ? changement : s.taille());
        float* canaux[2] = {s.g.data() + debut, s.d.data() + debut};
        moteur.traiter(canaux, stereo ? 2 : 1, fin - debut, debut < changement ? avant : apres, nullptr);
        debut = fin;
    }
}

namespace
{
void projeter(const std::vector<float>& x, int debut, int fin, double f, double echantillonnage, double& a,
              double& b)
{
    // Least-squares fit of a cos + b sin (exact for any window length, unlike a plain DFT bin).
    double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0;
    for (int i = debut; i < fin; ++i)
    {
        // The angle counts from sample 0 of the signal, not from debut, so phases measured over
        // different windows of one signal can be compared.
        const double w = 2.0 * pi * f * i / echantillonnage;
        const double c = std::cos(w), s = std::sin(w), v = x[static_cast<std::size_t>(i)];
        cc += c * c;
        ss += s * s;
        cs += c * s;
        xc += v * c;
        xs += v * s;
    }
    // Determinant of the 2x2 normal equations. It is nonzero when the window has at least two
    // samples and f lies strictly between 0 and half the sample rate; at f = 0 every sine term
    // vanishes and the division fails.
    const double det = cc * ss - cs * cs;
    a = (xc * ss - xs * cs) / det;
    b = (xs * cc - xc * cs) / det;
}
} // namespace

double amplitude(const std::vector<float>& x, int debut, int fin, double f, double echantillonnage)
{
    double a, b;
    projeter(x, debut, fin, f, echantillonnage, a, b);
    return std::hypot(a, b);
}

double phaseA(const std::vector<float>& x, int debut, int fin, double f, double echantillonnage)
{
    double a, b;
    projeter(x, debut, fin, f, echantillonnage, a, b);
    return std::atan2(a, b); // phase of a sine: a cos + b sin = A sin(w + phi)
}

double pasMax(const std::vector<float>& x, int debut, int fin)
{
    double m = 0.0;
    // Starts at 1 at the earliest because each step looks back one sample. For a later debut, the
    // first step is measured from the sample just before the window.
    for (int i = std::max(debut, 1); i < fin; ++i)
        m = std::max(m,
                     std::fabs(double(x[static_cast<std::size_t>(i)]) - x[static_cast<std::size_t>(i - 1)]));
    return m;
}

double creteAbs(const std::vector<float>& x, int debut, int fin)
{
    double m = 0.0;
    for (int i = debut; i < fin; ++i) m = std::max(m, std::fabs(double(x[static_cast<std::size_t>(i)])));
    return m;
}

std::vector<std::vector<float>> tracerAffichage(modulation::Moteur& moteur, const modulation::Reglages& r,
                                                int n, bool stereo)
{
    std::vector<std::vector<float>> traces(4, std::vector<float>(static_cast<std::size_t>(n)));
    float g = 0.0f, d = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        float* canaux[2] = {&g, &d};
        // The engine works in place, so the previous output must be cleared or it would become the
        // next input.
        g = d = 0.0f;
        moteur.traiter(canaux, stereo ? 2 : 1, 1, r, nullptr);
        for (std::size_t v = 0; v < 4; ++v)
            traces[v][static_cast<std::size_t>(i)] = moteur.affichage[v].load(std::memory_order_relaxed);
    }
    return traces;
}

} // namespace essai
