/*
 * Hands each step to an instruction-set kernel, the baseline one by default; clearing restores the
 * freshly built state.
 */
#include "engine/Analytique.h"

#include "engine/Noyaux.h"

namespace modulation
{

void Analytique::effacer()
{
    *this = Analytique{};
}

void Analytique::pas(Paire x, Paire& a, Paire& b)
{
    noyauxPour(Jeu::base).analytique(*this, x, a, b);
}

void Analytique::pas(const Noyaux& noyaux, Paire x, Paire& a, Paire& b)
{
    noyaux.analytique(*this, x, a, b);
}

} // namespace modulation
