#pragma once

#include "engine/Filtre.h"
#include "engine/Paire.h"

namespace modulation
{

// The state of the Chorus's or the Doubler's voices: the filters their normalised sum goes through,
// the low cut then the high cut, each mode with its own. Runs on the audio thread.
struct TonaliteVoix
{
    EtatSvf bas;
    EtatSvf haut;

    void effacer() { bas = haut = EtatSvf{}; }

    // One sample of both sides through the cuts `coupeBas` and `coupeHaut`. Inline: it runs once per
    // sample of these modes, in loops that keep the state in registers.
    Paire filtrer(const Svf& coupeBas, const Svf& coupeHaut, Paire x)
    {
        Paire bp;
        Paire lp;
        pasSvf(coupeBas, bas, x, bp, lp);
        const Paire hp = x - coupeBas.k * bp - lp;
        pasSvf(coupeHaut, haut, hp, bp, lp);
        return lp;
    }
};

} // namespace modulation
