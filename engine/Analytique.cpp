#include "engine/Analytique.h"

#include "engine/Calcul.h"

namespace modulation
{

void Analytique::effacer()
{
    *this = Analytique{};
}

void Analytique::pas(Paire x, Paire& a, Paire& b)
{
    calculPour(Jeu::base).analytique(*this, x, a, b);
}

void Analytique::pas(const Calcul& calcul, Paire x, Paire& a, Paire& b)
{
    calcul.analytique(*this, x, a, b);
}

} // namespace modulation
