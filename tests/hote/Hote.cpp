/*
 * Loads a built plug-in bundle through JUCE's hosting classes and drives it for the tests.
 * ouvrirFormats has to run before charger, which uses the shared format manager to find and create
 * an instance; preparer then sets layout, rate and block size before traiter is called. Loading,
 * preparation, state and deletion go through surFil to the message thread, while traiter runs on
 * its caller's thread. Source supplies input blocks, and defaut scans a buffer for unwanted
 * values.
 */
#include "tests/hote/Hote.h"

#include "tests/commun/BoucleMessages.h"

#include <cmath>
#include <stdexcept>

namespace hote
{
namespace
{
std::unique_ptr<juce::AudioPluginFormatManager> formats;

// The bundle folder around the VST3 binary: .../Ondeval.vst3/Contents/<architecture>/.
juce::String identifiant(Format format)
{
    if (format == Format::vst3)
        return juce::File(ONDEVAL_VST3_DIR).getParentDirectory().getParentDirectory().getFullPathName();
    return ONDEVAL_LV2_URI;
}

juce::AudioPluginFormat* formatDe(Format format)
{
    const juce::String nom = format == Format::vst3 ? "VST3" : "LV2";
    for (auto* f : formats->getFormats())
        if (f->getName() == nom) return f;
    return nullptr;
}

// Turns a message thread that does not answer into an exception, so that callers need not test a
// result.
void surFil(const std::function<void()>& f)
{
    if (!essai::surMessages(f, 30000)) throw std::runtime_error("the message thread does not answer");
}
} // namespace

void ouvrirFormats()
{
    formats = std::make_unique<juce::AudioPluginFormatManager>();
    formats->addFormat(new juce::VST3PluginFormat());
    formats->addFormat(new juce::LV2PluginFormat());
}

void fermerFormats()
{
    formats.reset();
}

void SupprimerSurFil::operator()(juce::AudioPluginInstance* p) const
{
    surFil([p] { delete p; });
}

Instance charger(Format format, juce::PluginDescription& description, juce::String& erreur)
{
    Instance instance;
    surFil(
        [&]
        {
            auto* f = formatDe(format);
            if (f == nullptr)
            {
                erreur = "format not available";
                return;
            }
            juce::OwnedArray<juce::PluginDescription> types;
            f->findAllTypesForFile(types, identifiant(format));
            if (types.isEmpty())
            {
                erreur = "no plug-in found at " + identifiant(format);
                return;
            }
            description = *types[0];
            // Ownership moves from JUCE's default deleter to the one that deletes on the message
            // thread. On failure the pointer is null and JUCE has filled erreur. The rate and size
            // here are only initial; preparer sets the ones to play with.
            instance.reset(formats->createPluginInstance(description, 48000.0, 512, erreur).release());
        });
    return instance;
}

bool preparer(juce::AudioPluginInstance& p, double echantillonnage, int blocMax, int canaux)
{
    const auto ensemble = canaux == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout disposition;
    disposition.inputBuses.add(ensemble);
    disposition.outputBuses.add(ensemble);
    bool accepte = false;
    surFil(
        [&]
        {
            if (p.getBusesLayout() != disposition)
            {
                // Layouts change only while the plug-in is inactive.
                p.releaseResources();
                // Leaves the lambda only: accepte stays false, and the plug-in remains released.
                if (!p.setBusesLayout(disposition)) return;
            }
            // After, not before: a format may skip a preparation whose rate and size it already has.
            p.prepareToPlay(echantillonnage, blocMax);
            p.setRateAndBufferSizeDetails(echantillonnage, blocMax);
            accepte = true;
        });
    return accepte;
}

void liberer(juce::AudioPluginInstance& p)
{
    surFil([&] { p.releaseResources(); });
}

void traiter(juce::AudioPluginInstance& p, juce::AudioBuffer<float>& tampon)
{
    juce::MidiBuffer midi;
    const juce::ScopedLock verrou(p.getCallbackLock());
    p.processBlock(tampon, midi);
}

std::vector<juce::AudioProcessorParameter*> parametres(juce::AudioPluginInstance& p)
{
    // The framework's VST3 client adds a program-change parameter, ID 'prst', for the programs.
    const auto programme = juce::String(0x70727374);
    std::vector<juce::AudioProcessorParameter*> propres;
    for (auto* q : p.getParameters())
    {
        auto* h = dynamic_cast<juce::HostedAudioProcessorParameter*>(q);
        // IDs are compared as decimal text, here 1886548852. A parameter without a hosted ID
        // cannot be recognised as the program change and is kept.
        if (q != p.getBypassParameter() && (h == nullptr || h->getParameterID() != programme))
            propres.push_back(q);
    }
    return propres;
}

juce::MemoryBlock sauver(juce::AudioPluginInstance& p)
{
    juce::MemoryBlock etat;
    surFil([&] { p.getStateInformation(etat); });
    return etat;
}

void restaurer(juce::AudioPluginInstance& p, const juce::MemoryBlock& etat)
{
    surFil([&] { p.setStateInformation(etat.getData(), static_cast<int>(etat.getSize())); });
}

Source::Source(Genre g, double echantillonnage, int graine)
    : genre(g), pas1(2.0 * juce::MathConstants<double>::pi * 220.0 / echantillonnage),
      pas2(2.0 * juce::MathConstants<double>::pi * 3150.0 / echantillonnage), aleatoire(graine)
{
}

void Source::remplir(juce::AudioBuffer<float>& tampon)
{
    const int canaux = tampon.getNumChannels();
    for (int i = 0; i < tampon.getNumSamples(); ++i)
    {
        // Channels are the inner loop, so noise is drawn frame by frame and its sequence does not
        // depend on how the signal is cut into blocks.
        for (int c = 0; c < canaux; ++c)
        {
            // Noise lies in [-0.5, 0.5) and the tones sum to at most 0.5 in magnitude. Channel 1
            // gets 222.2 Hz instead of 220, and its 3150 Hz tone is one radian ahead.
            const float v = genre == bruit ? aleatoire.nextFloat() - 0.5f
                                           : static_cast<float>(0.3 * std::sin(phase * (1.0 + 0.01 * c)) +
                                                                0.2 * std::sin(pas2 / pas1 * phase + c));
            tampon.setSample(c, i, v);
        }
        // Not wrapped at 2 pi: the phase is also multiplied by 1.01 and by pas2 / pas1, about
        // 14.3, so wrapping would make those sines jump.
        phase += pas1;
    }
}

juce::String defaut(const juce::AudioBuffer<float>& tampon)
{
    for (int c = 0; c < tampon.getNumChannels(); ++c)
        for (int i = 0; i < tampon.getNumSamples(); ++i)
        {
            const float v = tampon.getSample(c, i);
            const auto classe = std::fpclassify(v);
            // Rejects NaN, infinity and subnormals. The 60 decimals let a value such as 1e-40 show
            // as something other than zero.
            if (classe != FP_NORMAL && classe != FP_ZERO)
                return "channel " + juce::String(c) + ", sample " + juce::String(i) + " of " +
                       juce::String(tampon.getNumSamples()) + ": " + juce::String(static_cast<double>(v), 60);
        }
    return {};
}
} // namespace hote
