#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Reads a fuzz input front to back; past its end every read gives zeros, so that a short input is
// still a whole case.
class Octets
{
public:
    Octets(const std::uint8_t* d, std::size_t n) : donnees(d), taille(n) {}

    std::size_t reste() const { return taille - position; }
    bool fini() const { return position >= taille; }

    std::uint8_t u8() { return position < taille ? donnees[position++] : 0; }
    std::uint16_t u16() { return static_cast<std::uint16_t>(u8() | u8() << 8); }
    std::uint32_t u32()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(u8()) << (8 * i);
        return v;
    }
    std::int32_t i32()
    {
        const auto v = u32();
        std::int32_t s;
        std::memcpy(&s, &v, sizeof(s));
        return s;
    }
    float f32()
    {
        const auto v = u32();
        float f;
        std::memcpy(&f, &v, sizeof(f));
        return f;
    }
    double f64()
    {
        std::uint64_t v = u32();
        v |= static_cast<std::uint64_t>(u32()) << 32;
        double d;
        std::memcpy(&d, &v, sizeof(d));
        return d;
    }
    // Up to n bytes, fewer at the end of the input.
    std::string texte(std::size_t n)
    {
        n = n < reste() ? n : reste();
        std::string s(reinterpret_cast<const char*>(donnees + position), n);
        position += n;
        return s;
    }

private:
    const std::uint8_t* donnees;
    std::size_t taille;
    std::size_t position = 0;
};
