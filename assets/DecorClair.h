#pragma once

#include <DecorClairDonnees.h>

#include <cstddef>

// The window's background decoration, the JPEG assets/decorclair.jpg embedded at build time.
namespace decorclair
{
inline const unsigned char* const donnees = reinterpret_cast<const unsigned char*>(decorclair_jpg);
inline const std::size_t taille = static_cast<std::size_t>(decorclair_jpgSize);
} // namespace decorclair
