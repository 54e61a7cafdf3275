#include "editor/SansDessin.h"

SansDessin sansDessin;
