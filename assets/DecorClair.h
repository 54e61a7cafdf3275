#pragma once

#include <cstddef>

// The window's background decoration, a JPEG embedded at build time from assets/decorclair.jpg.
namespace decorclair
{
extern const unsigned char donnees[];
extern const std::size_t taille;
} // namespace decorclair
