// Draws the window's background decoration at twice the window size and writes it to the file
// named on the command line: a baseline JPEG, or a PNG when the name ends in .png (for review).
//
// A dark indigo-to-teal ground crossed by bundles of thin sine strands with a soft additive glow,
// darker bands behind the header and the status line. Light is summed in floating point and
// compressed softly at the top, so that crossing strands brighten without clipping.

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr int largeur = 2160;
constexpr int hauteur = 1464;
constexpr float pi = juce::MathConstants<float>::pi;

struct Rvb
{
    float r, v, b;
};

Rvb operator+(Rvb a, Rvb c) { return {a.r + c.r, a.v + c.v, a.b + c.b}; }
Rvb operator*(Rvb a, float k) { return {a.r * k, a.v * k, a.b * k}; }

Rvb depuis(juce::uint32 argb)
{
    const juce::Colour c(argb);
    return {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue()};
}

Rvb melange(Rvb a, Rvb c, float t) { return a * (1.0f - t) + c * t; }

float lisse(float a, float b, float x)
{
    const float t = juce::jlimit(0.0f, 1.0f, (x - a) / (b - a));
    return t * t * (3.0f - 2.0f * t);
}

// One strand: y = centre + amplitude · envelope(x) · sin(2π x / periode + phase), all in pixels.
struct Brin
{
    float centre, amplitude, periode, phase;
    float epaisseur; // sigma of the bright core
    float eclat;     // peak of the core
    float halo;      // peak of the glow, whose sigma is 9 cores
    Rvb couleurGauche, couleurDroite;
    float respiration; // how much the brightness swells and fades along x
    float phaseEclat;
};

float yBrin(const Brin& b, float x, float& pente)
{
    const float w = 2.0f * pi / b.periode;
    // The amplitude swells from the left edge toward the right: the bundle opens as it travels.
    const float env = 0.55f + 0.45f * std::sin(pi * x / largeur);
    const float envDerivee = 0.45f * pi / largeur * std::cos(pi * x / largeur);
    const float s = std::sin(w * x + b.phase), c = std::cos(w * x + b.phase);
    pente = b.amplitude * (envDerivee * s + env * w * c);
    return b.centre + b.amplitude * env * s;
}

const Rvb indigo = depuis(0xFF8C8FFF), indigoFonce = depuis(0xFF5B4FF0), indigoClair = depuis(0xFFC9CCFF),
          menthe = depuis(0xFF6FF2C9), mentheClair = depuis(0xFFBAFBE7);

std::vector<Brin> brins()
{
    std::vector<Brin> liste;
    const float h = hauteur;
    // An indigo ribbon: seven strands a little apart in phase and amplitude, so that they twist.
    for (int j = 0; j < 7; ++j)
    {
        const float f = static_cast<float>(j) / 6.0f;
        liste.push_back({0.47f * h, (0.24f - 0.05f * f) * h, 1.55f * largeur, 0.35f + 0.32f * f,
                         j == 3 ? 1.6f : 1.1f, j == 3 ? 0.55f : 0.30f, j == 3 ? 0.060f : 0.030f, indigoFonce,
                         indigo, 0.6f, 1.3f * f});
    }
    // A mint ribbon, out of phase with the first, crossing it.
    for (int j = 0; j < 5; ++j)
    {
        const float f = static_cast<float>(j) / 4.0f;
        liste.push_back({0.53f * h, (0.20f + 0.04f * f) * h, 1.25f * largeur, 2.9f + 0.28f * f,
                         j == 2 ? 1.5f : 1.0f, j == 2 ? 0.70f : 0.36f, j == 2 ? 0.065f : 0.030f, menthe,
                         menthe, 0.7f, 2.0f + 1.1f * f});
    }
    // Faint, quicker strands for depth.
    liste.push_back({0.30f * h, 0.06f * h, 0.85f * largeur, 0.8f, 0.9f, 0.16f, 0.020f, indigo, indigoClair, 0.8f, 0.2f});
    liste.push_back({0.70f * h, 0.07f * h, 0.95f * largeur, 2.4f, 0.9f, 0.16f, 0.020f, menthe, indigo, 0.8f, 1.7f});
    liste.push_back({0.20f * h, 0.09f * h, 1.15f * largeur, 4.4f, 0.9f, 0.12f, 0.018f, indigoFonce, menthe, 0.8f, 2.9f});
    // Long, slow strands through the header and the status line, where they are dimmed.
    liste.push_back({0.075f * h, 0.035f * h, 1.9f * largeur, 1.0f, 1.2f, 0.45f, 0.05f, indigo, indigoClair, 0.5f,
                     0.4f});
    liste.push_back({0.060f * h, 0.028f * h, 1.3f * largeur, 3.6f, 1.0f, 0.35f, 0.04f, menthe, indigo, 0.6f, 2.2f});
    liste.push_back({0.935f * h, 0.030f * h, 1.6f * largeur, 2.2f, 1.2f, 0.45f, 0.05f, menthe, mentheClair, 0.5f,
                     1.1f});
    liste.push_back({0.950f * h, 0.024f * h, 1.1f * largeur, 0.3f, 1.0f, 0.35f, 0.04f, indigoFonce, indigo, 0.6f,
                     3.0f});
    return liste;
}

// The ground: indigo at the top left to teal at the bottom right, two soft pools of light.
Rvb fond(float x, float y)
{
    const float u = x / largeur, v = y / hauteur;
    const Rvb nuit = depuis(0xFF141033), indigoSombre = depuis(0xFF221C5C), sarcelle = depuis(0xFF0A4A48);
    const float t = lisse(0.0f, 1.0f, 0.62f * u + 0.38f * v);
    Rvb c = melange(indigoSombre, sarcelle, t);
    c = melange(c, nuit, 0.25f * lisse(0.3f, 1.0f, std::abs(v - 0.5f) * 2.0f));
    const auto flaque = [&](float cx, float cy, float r, Rvb teinte, float force)
    {
        const float dx = (u - cx) * largeur / hauteur, dy = v - cy;
        return teinte * (force * std::exp(-(dx * dx + dy * dy) / (r * r)));
    };
    c = c + flaque(0.40f, 0.28f, 0.45f, depuis(0xFF3A2FB0), 0.22f);
    c = c + flaque(0.80f, 0.72f, 0.40f, depuis(0xFF0F7A66), 0.16f);
    return c;
}

// Brightness kept behind the header (top) and the status line (bottom).
float attenuation(float y)
{
    const float haut = 1.0f - 0.72f * (1.0f - lisse(96.0f, 190.0f, y));
    const float bas = 1.0f - 0.70f * lisse(1290.0f, 1360.0f, y);
    return haut * bas;
}

float compresser(float c)
{
    constexpr float seuil = 0.72f;
    if (c <= seuil) return c;
    const float reste = 1.0f - seuil;
    return seuil + reste * (1.0f - std::exp(-(c - seuil) / reste));
}

juce::Image dessiner()
{
    const auto liste = brins();
    std::vector<Rvb> lumiere(static_cast<size_t>(largeur) * hauteur, Rvb{0.0f, 0.0f, 0.0f});

    for (const auto& b : liste)
    {
        const float sigmaHalo = 9.0f * b.epaisseur;
        const float portee = 4.0f * sigmaHalo;
        for (int x = 0; x < largeur; ++x)
        {
            const float fx = static_cast<float>(x) + 0.5f;
            float pente = 0.0f;
            const float yc = yBrin(b, fx, pente);
            // Perpendicular distance from the vertical one: keeps steep parts as thin as flat ones.
            const float normale = 1.0f / std::sqrt(1.0f + pente * pente);
            const float souffle =
                1.0f - b.respiration * 0.5f * (1.0f + std::sin(2.0f * pi * fx / (0.7f * largeur) + b.phaseEclat));
            const Rvb teinte = melange(b.couleurGauche, b.couleurDroite, fx / largeur);
            const int y0 = std::max(0, static_cast<int>(yc - portee / normale));
            const int y1 = std::min(hauteur - 1, static_cast<int>(yc + portee / normale));
            for (int y = y0; y <= y1; ++y)
            {
                const float d = (static_cast<float>(y) + 0.5f - yc) * normale;
                const float coeur = b.eclat * std::exp(-d * d / (2.0f * b.epaisseur * b.epaisseur));
                const float lueur = b.halo * std::exp(-d * d / (2.0f * sigmaHalo * sigmaHalo));
                auto& l = lumiere[static_cast<size_t>(y) * largeur + static_cast<size_t>(x)];
                l = l + teinte * ((coeur + lueur) * souffle);
                // A paler centre where the core is brightest, keeping the strand's hue.
                l = l + melange(teinte, Rvb{1.0f, 1.0f, 1.0f}, 0.5f) * (0.25f * coeur * coeur * souffle);
            }
        }
    }

    juce::Image image(juce::Image::RGB, largeur, hauteur, false);
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    juce::Random hasard(0x0DE7A1);
    for (int y = 0; y < hauteur; ++y)
    {
        const float fy = static_cast<float>(y) + 0.5f;
        const float att = attenuation(fy);
        for (int x = 0; x < largeur; ++x)
        {
            const float fx = static_cast<float>(x) + 0.5f;
            const Rvb c = (fond(fx, fy) + lumiere[static_cast<size_t>(y) * largeur + static_cast<size_t>(x)]) * att;
            // A fine grain of about a level and a half, against banding in the dark gradient.
            const float bruit = 1.5f * (hasard.nextFloat() - hasard.nextFloat()) / 255.0f;
            const auto octet = [bruit](float f)
            { return static_cast<juce::uint8>(juce::jlimit(0, 255, juce::roundToInt((compresser(f) + bruit) * 255.0f))); };
            pixels.setPixelColour(x, y, juce::Colour(octet(c.r), octet(c.v), octet(c.b)));
        }
    }
    return image;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s output.jpg|output.png\n", argv[0]);
        return 2;
    }
    const juce::File sortie = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    const auto image = dessiner();

    sortie.deleteFile();
    juce::FileOutputStream flux(sortie);
    if (!flux.openedOk())
    {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    bool ecrit = false;
    if (sortie.hasFileExtension("png"))
    {
        juce::PNGImageFormat png;
        ecrit = png.writeImageToStream(image, flux);
    }
    else
    {
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality(0.85f);
        ecrit = jpeg.writeImageToStream(image, flux);
    }
    flux.flush();
    if (!ecrit)
    {
        std::fprintf(stderr, "could not encode %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %lld bytes\n", argv[1], static_cast<long long>(sortie.getSize()));
    return 0;
}
