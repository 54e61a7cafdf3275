/*
 * Holds the look-and-feel in a function-local static, which C++ builds once.
 */
#include "editor/SansDessin.h"

SansDessin& sansDessin()
{
    static SansDessin instance;
    return instance;
}
