#pragma once

#include "engine/BoucleFlanger.h"
#include "engine/BouclePhaser.h"
#include "engine/ControleBoucles.h"
#include "engine/Derive.h"
#include "engine/Noyaux.h"
#include "engine/Filtre.h"
#include "engine/Interpolation.h"
#include "engine/Lfo.h"
#include "engine/Lissage.h"
#include "engine/Ligne.h"
#include "engine/Modulations.h"
#include "engine/Paire.h"
#include "engine/Reglages.h"
#include "engine/TonaliteVoix.h"
#include "engine/Transport.h"

#include <atomic>

namespace modulation
{

// Each voice's share of the two inputs and its pan, and the mix law's dry and wet gains per mode.
struct Places
{
    double lectureGauche[4] = {};
    double lectureDroite[4] = {};
    double panGauche[4] = {};
    double panDroite[4] = {};
    double sec[4] = {};
    double effet[4] = {};
};

// The signal processor of the four modes: the frame over its parts. It takes the settings, drives
// the smoothing (Lisseur), the LFO (Lfo), the Doubler's drift (Derive), the voices and the loops
// (TonaliteVoix, BoucleFlanger, BouclePhaser) and their level control (ControleBoucles) in that
// order over each stretch, crossfades the modes and mixes. `traiter` runs on the audio thread and
// never allocates, locks or waits; everything it needs is sized by `preparer`.
class Moteur
{
public:
    Moteur();

    void preparer(double echantillonnageDemande, int maxBlock, int channels);
    void remettreAZero();

    // Processes n samples in place: canaux[0] is the left channel, canaux[1] the right or null.
    void traiter(float* const* canaux, int nCanaux, int n, const Reglages& reglages,
                 const Transport* transport);

    // The LFO, whose phase and speed are published at the end of every call.
    const Lfo& lfo() const { return leLfo; }
    // Written once at the end of every call; readers on other threads use relaxed loads.
    std::atomic<float> affichage[4];

    // The interpolation table this engine reads (null before `preparer`).
    const TableInterpolation* tableInterpolation() const { return interpolation; }

private:
    // The benchmark's way to time the warm-up of the inactive Flanger and Phaser: it runs the same
    // engine through `traiterAvec<false>`, which leaves that warm-up out. `traiter` is
    // `traiterAvec<true>`; the choice is made at compile time and costs it nothing.
    friend struct BancSansRechauffe;

    // While something glides, a stretch is first smoothed for every sample that moves (the Lisseur's
    // rows); the quantities derived through the kernels are then worked out for all those samples at
    // once, and the per-sample pass takes each sample's values from here (Coefficients.cpp).
    struct Glissement
    {
        Svf haut[TRONCON];
        Svf bas[TRONCON];
        Places places[TRONCON];
        // Every sample of the stretch, the last moving sample's values after it.
        double centresChorus[TRONCON][4];
        double amplitudesChorus[TRONCON][4];
        // Whether the high and the low cut moved (they keep rows only then).
        bool hautBouge;
        bool basBouge;
        int glissants; // how many samples moved
    };
    int glisser(int taille);
    void coupesGlissement(int m);
    void placesGlissement(int m);
    void placesLargeurGlisse(int m, const bool (&sonnent)[4]);
    void voixChorusGlissement(int m, int taille);
    bool memesVoixSonnent(int m) const;
    // What a sample of Chorus or Doubler reads: the members, or while values glide, a stretch's rows.
    // A stretch's samples read rangees[r * pas]: pas 0 while steady.
    struct Rangee
    {
        const Lisses* lisses;
        const Places* places;
        const Svf* haut;
        const Svf* bas;
        double norme;
    };
    Rangee rangeeLue() const { return {lus, placesLues, hautLu, basLu, normeVoix}; }
    // A moving sample's rows in a gliding stretch (a cut that does not move has none).
    Rangee rangeeDe(int r) const
    {
        const Glissement& g = glissement;
        return {&lisseur.lisses[r], &g.places[r], g.hautBouge ? &g.haut[r] : &filtreHaut,
                g.basBouge ? &g.bas[r] : &filtreBas, normeVoix};
    }
    // Also returns what the sample reads, as rangeeLue() would give it after the call.
    template <bool enLignes>
    inline Rangee reprendre(int r);
    void majLigne(const Lisses& a);

    // Derived quantities (Coefficients.cpp): majCoefficients runs one step per family. The steps are
    // inline, defined and called in Coefficients.cpp alone, so that splitting them costs the audio
    // thread no call.
    void majCoefficients();
    inline void majCoupes();
    inline void majPlacesEtMelange();
    inline int voixAPlacer(const Lisses& a, bool largeurBouge, double* u, double* angles, int* voix, int n);
    inline void majNormeVoix(const Lisses& a);
    inline void majPoidsModes(const Lisses& a);
    inline void majDeriveDoubler(const Lisses& a);
    inline void majVoixChorus();
    inline void angleHaut(double log2Coupe, double f, double& angle, double& diviseur) const;
    inline double angleBas(double f) const;

    // Frame (Moteur.cpp).
    template <bool rechauffe>
    void traiterAvec(float* const* canaux, int nCanaux, int n, const Reglages& reglages,
                     const Transport* transport);
    void cibler(const Reglages& reglages, bool stereo);
    template <bool rechauffe>
    void traiterTroncon(Troncon& t, float* gauche, float* droite, int taille, bool stereo);
    // The paths and steps of a stretch (Moteur.cpp, inline beside traiterTroncon).
    struct Passage;
    bool modulerEnAvance(Troncon& t, Passage p);
    int voixSeulesPour(Passage p) const;
    int rangeesVoix(Passage p, Rangee* rangees);
    template <bool rechauffe>
    void voixSeules(int mode, Troncon& t, Passage p);
    template <bool rechauffe>
    void passeModes(Troncon& t, Passage p, int faits);
    template <bool rechauffe, bool enLignes>
    void echantillonModes(Troncon& t, Passage p, int r);
    void humideMode(int k, const Modulations& m, int r, double pG, double pD, bool stereo, double (&w)[2]);
    template <bool rechauffe>
    int reglerBoucles(Troncon& t, Passage p, int faits);
    void melangerTroncon(Troncon& t, Passage p, int seule);
    template <bool enMembres>
    int melangerPaires(const Troncon& t, Passage p, int seul);
    void melangerModes(const Troncon& t, Passage p, int r0);
    void amorcer(int mode);
    void sortirSeule(int mode, const Paire* humides, float* gauche, float* droite, int taille,
                     const Rangee* rangees, int pas) const;

    // Chorus and Doubler (Voix.cpp): delays in samples from the LFO or the drift, then the signal; C
    // is the channel count.
    // Sample k's centres and amplitudes are centres[k * pas] and amplitudes[k * pas].
    void delaisChorus(const double* phases, int taille, double (*delais)[4], const double (*centres)[4],
                      const double (*amplitudes)[4], int pas);
    void delaisDoubler(int taille, double (*delais)[4])
    {
        derive.delais(*noyaux, lus->delaiDoubler, lus->gainVoix, static_cast<double>(masque - 64), taille,
                      delais, derniersDelais);
    }
    // The values are read where reprendre points: a gliding stretch's rows, or the members.
    template <int C>
    void voix(bool doubler, const double (&delais)[4], double& gauche, double& droite);
    template <int C>
    void voixTroncon(bool doubler, const double (*delais)[4], int debut, int taille, const Rangee* rangees,
                     int pas, Paire* humides);
    template <int C>
    void sommeVoix(const double (*delais)[4], int debut, int taille, const Rangee* rangees, int pas,
                   Paire* sommes) const;

    // The Flanger's and Phaser's sweeps and their runs alone (Boucles.cpp); the Flanger's sweep gives
    // delays in samples.
    void balayageFlanger(const double* phases, int taille, int cotes, double (*delais)[2]);
    void balayagePhaser(const double* phases, int taille, int cotes, double (*coefs)[2]);
    void flangerSeul(Troncon& t, const Paire* propres, int taille, bool stereo);
    void rangeesSeule(Troncon& t, const float* gauche, const float* droite, int debut, int taille,
                      bool stereo, int k) const;
    template <bool rechauffe>
    int boucleSeule(Troncon& t, const Paire* propres, int taille, bool stereo);

    // Configuration.
    double echantillonnage = 48000.0;
    bool pret = false;

    // The parts.
    Lisseur lisseur;
    Lfo leLfo;
    Derive derive; // the Doubler's
    // The modes' own: the voices' tone filters (index 0 Chorus, 1 Doubler), the loops and their
    // level control.
    TonaliteVoix tonalites[2];
    BoucleFlanger boucleFlanger;
    BouclePhaser bouclePhaser;
    ControleBoucles controle;

    bool enMouvement = false;
    bool premier = true;
    bool modeActif[4] = {true, false, false, false};

    // Delay memory: the left/right input for Chorus and Doubler (the Flanger's lines are its loop's).
    Ligne anneau;
    int tailleLigne = 0;
    int masque = 0;
    int ecriture = 0;

    const TableInterpolation* interpolation =
        nullptr;                    // the interpolation table, shared by every engine of the process
    const Noyaux* noyaux = nullptr; // the kernels of the instruction set chosen by `preparer`

    // Derived quantities, recomputed from `lisseur.actuels` only while something moves.
    Svf filtreHaut;
    Svf filtreBas;
    Places places{};
    double normeVoix = 0.0;
    double poids[4] = {1.0, 0.0, 0.0, 0.0};
    double centreChorus[4] = {};
    double amplitudeChorus[4] = {};
    Lisses coefficientsDe; // the values majCoefficients last worked from

    // What the per-sample pass reads: the members above, or a gliding stretch's rows (reprendre),
    // read in place rather than copied sample by sample.
    const Lisses* lus = &lisseur.actuels;
    const Places* placesLues = &places;
    const Svf* hautLu = &filtreHaut;
    const Svf* basLu = &filtreBas;

    // For the display: the last delay of each voice or side, in samples; in Phaser, the all-pass
    // frequency of each side, in Hz.
    double derniersDelais[4] = {};

    double tempsParMesure = 4.0; // the host's bar, checked (4 when unusable)

    // Work space of one stretch of samples, kept here rather than on the audio thread's stack.
    Troncon troncon{};
    Glissement glissement{};
};

} // namespace modulation
