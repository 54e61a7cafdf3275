// The engine under any settings: an input is a preparation (rate, channels) followed by records of
// (settings, transport, block size, audio). Every float of the settings may be NaN, infinite, huge
// or tiny, and may jump from one block to the next. Finite input must give finite output, bounded.
#include "engine/Moteur.h"
#include "engine/Parametre.h"
#include "tests/fuzz/Echec.h"
#include "tests/fuzz/Octets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

using namespace modulation;

namespace
{
// Both the block size given to preparer and the length of each channel buffer. Block lengths are
// drawn from 0 to this value inclusive, so widening the draw alone would overrun the buffers.
constexpr int BLOC_MAX = 2048;
// Samples per input, so that every input runs in a few milliseconds.
constexpr long ECHANTILLONS_MAX = 1 << 16;
// Empty blocks add nothing to the sample total, so this second bound is what ends a long input
// made of them.
constexpr int RECORDS_MAX = 256;
// Output limit for input within [-1, 1]; the output gain is at most +12 dB.
constexpr double LIMITE = 100.0;

constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();
constexpr float INF_F = std::numeric_limits<float>::infinity();
constexpr double NAN_D = std::numeric_limits<double>::quiet_NaN();
constexpr double INF_D = std::numeric_limits<double>::infinity();

// A float setting: mostly a value of interest (special values, the parameter's bounds and their
// neighbours), otherwise the input's raw bits.
float reglage(Octets& o, parametre::Indice i)
{
    const auto& p = PARAMETRES[i];
    const auto mini = static_cast<float>(p.minimum), maxi = static_cast<float>(p.maximum);
    // 2147483648 is the first float above the int range and -2147483904 the first below it, so
    // converting either to int would overflow. The two nextafter entries sit just outside the
    // parameter's bounds.
    const float valeurs[] = {NAN_F,
                             -NAN_F,
                             INF_F,
                             -INF_F,
                             std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::lowest(),
                             std::numeric_limits<float>::min(),
                             std::numeric_limits<float>::denorm_min(),
                             -std::numeric_limits<float>::denorm_min(),
                             0.0f,
                             -0.0f,
                             1.0f,
                             -1.0f,
                             1e-30f,
                             1e30f,
                             -1e30f,
                             2147483648.0f,
                             -2147483904.0f,
                             mini,
                             maxi,
                             static_cast<float>(p.defaut),
                             std::nextafter(mini, -INF_F),
                             std::nextafter(maxi, INF_F),
                             (mini + maxi) / 2.0f};
    constexpr auto n = sizeof(valeurs) / sizeof(valeurs[0]);
    const auto choix = o.u8();
    // Three quarters of the byte values pick from the table, 192 for 24 entries, thus 8 each: 42 %
    // 24 = 18 gives mini. From 0xC0 up, four more bytes become the float. An exhausted input reads
    // 0, which picks NaN.
    return choix < 0xC0 ? valeurs[choix % n] : o.f32();
}

double reelDouble(Octets& o)
{
    // clang-format off
    const double valeurs[] = {NAN_D, INF_D, -INF_D, std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::lowest(), std::numeric_limits<double>::denorm_min(),
                              0.0, -0.0, 1.0, -1.0, 120.0, 999.0, 30.0, 1e-300, 1e300, 4.0, 0.5, 1e15, -1e15};
    // clang-format on
    constexpr auto n = sizeof(valeurs) / sizeof(valeurs[0]);
    const auto choix = o.u8();
    return choix < 0xC0 ? valeurs[choix % n] : o.f64();
}

int entier(Octets& o)
{
    // clang-format off
    const int valeurs[] = {0, 1, 2, 3, 4, -1, 5, 10, 11, std::numeric_limits<int>::min(),
                           std::numeric_limits<int>::max()};
    // clang-format on
    constexpr auto n = sizeof(valeurs) / sizeof(valeurs[0]);
    const auto choix = o.u8();
    return choix < 0xC0 ? valeurs[choix % n] : o.i32();
}

// The order of these reads is the input format. A float takes one or five bytes and a double one
// or nine, so moving or inserting a read shifts the meaning of everything after it in a stored
// input.
Reglages lireReglages(Octets& o)
{
    namespace P = parametre;
    Reglages r;
    r.mode = entier(o);
    r.sync = (o.u8() & 1) != 0;
    r.rate = reglage(o, P::rate);
    r.note = entier(o);
    r.tempo = reelDouble(o);
    r.depth = reglage(o, P::depth);
    r.feedback = reglage(o, P::feedback);
    r.voix = entier(o);
    r.detune = reglage(o, P::detune);
    r.delaiChorus = reglage(o, P::delaiChorus);
    r.delaiDoubler = reglage(o, P::delaiDoubler);
    r.largeur = reglage(o, P::largeur);
    r.coupeHaut = reglage(o, P::coupeHaut);
    r.coupeBas = reglage(o, P::coupeBas);
    r.mix = reglage(o, P::mix);
    r.sortie = reglage(o, P::sortie);
    return r;
}

// Fills n samples of each channel; says whether every sample is finite and gives the peak.
bool remplir(Octets& o, std::vector<float>* canaux, int nCanaux, int n, std::uint32_t& hasard, double& crete)
{
    // Exhausted input gives kind 0, whose 16-bit samples then read as silence. That is also the
    // only kind that takes its audio from the input, two bytes a sample.
    const auto sorte = o.u8() % 8;
    const double chaud = 1.0 + (o.u8() % 64); // the "hot" kind's gain
    bool fini = true;
    for (int c = 0; c < nCanaux; ++c)
        for (int i = 0; i < n; ++i)
        {
            // A linear congruential step, wrapping modulo 2^32. It runs for every sample of every
            // kind and the caller keeps the state, so the noise continues across blocks and an
            // input replays identically.
            hasard = hasard * 1664525u + 1013904223u;
            // The top 24 bits, 0 to 16777215, map to [-1, 1): 8388608 gives 0.
            const double bruit = static_cast<double>(hasard >> 8) / 8388608.0 - 1.0;
            float v = 0.0f;
            switch (sorte)
            {
            // clang-format off
            case 0: v = static_cast<float>(static_cast<std::int16_t>(o.u16())) / 32768.0f; break;
            case 1: v = static_cast<float>(bruit); break;
            case 2: v = static_cast<float>(std::sin(0.05 * i + c)); break;
            case 3: v = 0.0f; break;
            case 4: v = (i / 37) % 2 == 0 ? 1.0f : -1.0f; break;
            case 5: v = static_cast<float>(bruit * 1e-38); break; // denormal-sized
            case 6: v = static_cast<float>(bruit * chaud); break;
            // clang-format on
            default:
            {
                // Now and then a sample a host should never send.
                const float speciaux[] = {NAN_F, INF_F, -INF_F, std::numeric_limits<float>::max()};
                // Bits 12 to 15 are all zero for one state in 16; bits 4 and 5 then choose among
                // the four values. The float maximum is finite, so a block with it alone still
                // counts as finite input.
                v = (hasard & 0xF000) == 0 ? speciaux[(hasard >> 4) % 4] : static_cast<float>(bruit);
                break;
            }
            }
            fini = fini && std::isfinite(v);
            if (std::isfinite(v)) crete = std::max(crete, static_cast<double>(std::fabs(v)));
            canaux[c][static_cast<size_t>(i)] = v;
        }
    return fini;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille)
{
    // ONDEVAL_FUZZ_DETAIL set: each record's settings on stderr, to read a finding.
    static const bool detail = std::getenv("ONDEVAL_FUZZ_DETAIL") != nullptr;
    Octets o(donnees, taille);
    const auto entete = o.u8();
    const double echantillonnages[] = {44100.0,  48000.0,  96000.0, 22050.0, 8000.0, 192000.0,
                                       384000.0, 768000.0, 11025.0, 1.0,     0.0,    -48000.0,
                                       NAN_D,    INF_D,    1000.0,  88200.0};
    const double echantillonnage = echantillonnages[entete & 15];
    const int nCanaux = (entete & 16) != 0 ? 2 : 1;

    auto moteur = std::make_unique<Moteur>();
    moteur->preparer(echantillonnage, BLOC_MAX, nCanaux);

    std::vector<float> canaux[2] = {std::vector<float>(BLOC_MAX), std::vector<float>(BLOC_MAX)};
    std::uint32_t hasard = 0x12345678u;
    long total = 0;
    for (int record = 0; record < RECORDS_MAX && total < ECHANTILLONS_MAX && !o.fini(); ++record)
    {
        const auto reglages = lireReglages(o);
        const auto sorteTransport = o.u8();
        Transport transport;
        transport.positionValide = (sorteTransport & 2) != 0;
        transport.enLecture = (sorteTransport & 4) != 0;
        transport.ppq = reelDouble(o);
        transport.tempsParMesure = reelDouble(o);
        const int n = o.u16() % (BLOC_MAX + 1);
        if ((sorteTransport & 8) != 0) moteur->remettreAZero();

        if (detail)
            std::fprintf(
                stderr,
                "record %d: n %d, mode %d, sync %d, rate %g, note %d, tempo %g, depth %g, feedback %g, "
                "voix %d, detune %g, delaiChorus %g, delaiDoubler %g, largeur %g, coupeHaut %g, "
                "coupeBas %g, mix %g, sortie %g; transport %d (ppq %g, temps %g)\n",
                record, n, reglages.mode, reglages.sync, static_cast<double>(reglages.rate), reglages.note,
                reglages.tempo, static_cast<double>(reglages.depth), static_cast<double>(reglages.feedback),
                reglages.voix, static_cast<double>(reglages.detune),
                static_cast<double>(reglages.delaiChorus), static_cast<double>(reglages.delaiDoubler),
                static_cast<double>(reglages.largeur), static_cast<double>(reglages.coupeHaut),
                static_cast<double>(reglages.coupeBas), static_cast<double>(reglages.mix),
                static_cast<double>(reglages.sortie), sorteTransport, transport.ppq,
                transport.tempsParMesure);
        double crete = 0.0;
        const bool entreeFinie = remplir(o, canaux, nCanaux, n, hasard, crete);
        float* pointeurs[2] = {canaux[0].data(), nCanaux == 2 ? canaux[1].data() : nullptr};
        moteur->traiter(pointeurs, nCanaux, n, reglages, (sorteTransport & 1) != 0 ? &transport : nullptr);
        total += n;

        if (!entreeFinie) continue;
        const double limite = LIMITE * std::max(1.0, crete);
        for (int c = 0; c < nCanaux; ++c)
            for (int i = 0; i < n; ++i)
            {
                const float v = canaux[c][static_cast<size_t>(i)];
                if (!std::isfinite(v) || std::fabs(v) >= limite)
                    echec("record %d, channel %d, sample %d of %d: output %g for finite input (peak %g), "
                          "mode %d, sync %d, rate %g, feedback %g, sortie %g, echantillonnage %g",
                          record, c, i, n, static_cast<double>(v), crete, reglages.mode, reglages.sync,
                          static_cast<double>(reglages.rate), static_cast<double>(reglages.feedback),
                          static_cast<double>(reglages.sortie), echantillonnage);
            }
        const double publiee = moteur->lfo().vitessePubliee.load();
        if (!std::isfinite(publiee) || !std::isfinite(moteur->lfo().phaseDoublePubliee.load()))
            echec("record %d: published rate %g or phase not finite", record, publiee);
    }
    return 0;
}
