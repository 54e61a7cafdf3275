#include "editor/Ecran.h"

#include "editor/Filet.h"
#include "editor/Gabarit.h"
#include "editor/Palette.h"
#include "plugin/ModulationProcessor.h"
#include "plugin/ReglagesHote.h"

ModulationEditor::Ecran::Ecran(ModulationProcessor& p) : processeur(p)
{
    for (size_t i = 0; i < bruts.size(); ++i)
        bruts[i] = processeur.arbre().getRawParameterValue(IDS_PARAMETRES[i]);
    // It takes the mouse for its help text only.
    setInterceptsMouseClicks(true, false);
    setComponentID("ecran");
    // Its layer covers the background under its rounded corners: the window is not painted under it.
    setOpaque(true);
    setTitle("Mouvement et stéréo");
}

void ModulationEditor::Ecran::resized()
{
    const auto W = static_cast<float>(getWidth()), H = static_cast<float>(getHeight());
    // The left zone has a fixed width, from 52 to 658; only the stereo zone grows with the window,
    // ending 16 pixels before the right edge. At a height of 200 they are 138 and 156 high.
    zoneLfo = {52, 34, 606, H - 62};
    zoneStereo = {694, 34, W - 710, H - 44};
}

modulation::Reglages ModulationEditor::Ecran::reglagesActuels() const
{
    return reglagesDepuis(bruts, processeur.releves().tempoHote.load());
}

bool ModulationEditor::Ecran::majCache(const modulation::Reglages& r, int posHisto, int posStereo,
                                       double phase)
{
    // Cut, mix and output change nothing drawn here.
    const auto& a = reglagesVus;
    // A setting that a view starts to draw must be added here, or its change will not be noticed.
    // The positions and phase seen start at -1, so a first call with values from 0 up answers
    // true.
    const bool change = posHisto != posHistoVue || posStereo != posStereoVue || phase != phaseVue ||
                        r.mode != a.mode || r.sync != a.sync || r.rate != a.rate || r.note != a.note ||
                        r.tempo != a.tempo || r.depth != a.depth || r.feedback != a.feedback ||
                        r.voix != a.voix || r.detune != a.detune || r.delaiChorus != a.delaiChorus ||
                        r.delaiDoubler != a.delaiDoubler || r.largeur != a.largeur;
    // The reference a points at reglagesVus, so the comparison must be finished before this. The
    // new values are stored whatever the answer: a change is reported once, and the caller must
    // act on it then.
    reglagesVus = r;
    posHistoVue = posHisto;
    posStereoVue = posStereo;
    phaseVue = phase;
    return change;
}

bool ModulationEditor::Ecran::sortieStereo() const
{
    return processeur.getMainBusNumOutputChannels() > 1;
}

std::optional<ModulationEditor::VueMouvement::Modele>
ModulationEditor::Ecran::mouvement(const modulation::Reglages& r) const
{
    if (juce::jlimit(0, 3, r.mode) >= modulation::doubler) return std::nullopt;
    return VueMouvement::calculer(
        r, sortieStereo(), processeur.getSampleRate(), processeur.releves().tempsParMesure.load(),
        processeur.moteur().lfo().phaseDoublePubliee.load(std::memory_order_relaxed));
}

std::optional<ModulationEditor::VuePrises::Modele>
ModulationEditor::Ecran::prises(const modulation::Reglages& r) const
{
    if (juce::jlimit(0, 3, r.mode) < modulation::doubler) return std::nullopt;
    return VuePrises::calculer(r, sortieStereo(), processeur.releves());
}

ModulationEditor::VueStereo::Modele ModulationEditor::Ecran::stereo() const
{
    // Passes the last painted scale in but does not store the new one, so asking for the model
    // outside paint leaves the decay alone.
    return VueStereo::calculer(processeur.releves(), sortieStereo(), echelle);
}

void ModulationEditor::Ecran::peindreCarte(juce::Graphics& g, const Palette& p) const
{
    const auto b = getLocalBounds().toFloat();
    const float H = b.getHeight();
    g.setGradientFill(juce::ColourGradient(p.ecranHaut, 0, 0, p.ecranBas, 0, H, false));
    g.fillRoundedRectangle(b, gabarit::RAYON_ECRAN);
    const Filet filet(g, getPosition().toFloat());
    g.setColour(p.bordCarte);
    g.drawRoundedRectangle(filet.bord(b), gabarit::RAYON_ECRAN, filet.epaisseur());
    if (H - 14 > 14)
    {
        const auto separateur =
            filet.bande({static_cast<float>(zoneStereo.getX() - 18), 14.0f, 1.0f, H - 28});
        g.setColour(p.ecranSeparateur);
        g.fillRect(separateur);
        g.setColour(p.ecranLisere);
        g.fillRect(filet.bande(separateur.withX(separateur.getRight()).withWidth(1.0f)));
    }
}

void ModulationEditor::Ecran::peindreCarteEnCache(juce::Graphics& g, const Palette& p)
{
    // Repainted on every frame while the display moves: the card's gradient and the background
    // under its corners, the largest fills, are rendered once per pixel scale and copied. The
    // layer starts on the pixel the display's corner falls in, so that the copy is a plain one.
    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    const juce::Point<float> coin{static_cast<float>(getX()) * s, static_cast<float>(getY()) * s};
    const juce::Point<float> d{coin.x - std::floor(coin.x + 0.001f), coin.y - std::floor(coin.y + 0.001f)};
    const int l = static_cast<int>(std::ceil(static_cast<float>(getWidth()) * s + d.x - 0.001f));
    const int h = static_cast<int>(std::ceil(static_cast<float>(getHeight()) * s + d.y - 0.001f));
    if (l < 1 || h < 1) return;
    if (!carte.isValid() || s != echelleCarte || d != decalage || &p != paletteCarte ||
        carte.getWidth() != l || carte.getHeight() != h)
    {
        carte = juce::Image(juce::Image::RGB, l, h, true);
        juce::Graphics gc(carte);
        gc.addTransform(juce::AffineTransform::scale(s).translated(d));
        if (dessous)
        {
            juce::Graphics::ScopedSaveState etat(gc);
            gc.addTransform(
                juce::AffineTransform::translation(static_cast<float>(-getX()), static_cast<float>(-getY())));
            dessous(gc);
        }
        peindreCarte(gc, p);
        echelleCarte = s;
        decalage = d;
        paletteCarte = &p;
    }
    juce::Graphics::ScopedSaveState etat(g);
    // At its own pixels: nothing to resample, and a rounding error never blurs it.
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed(carte, juce::AffineTransform::translation(-decalage).scaled(1.0f / s));
}

void ModulationEditor::Ecran::paint(juce::Graphics& g)
{
    peindreCarteEnCache(g, *paletteActuelle);

    const auto r = reglagesActuels();
    const Filet filet(g, getPosition().toFloat());
    if (const auto m = mouvement(r))
        VueMouvement::peindre(g, filet, *m, zoneLfo);
    else
        VuePrises::peindre(g, filet, *prises(r), zoneLfo);

    // The goniometer's scale decays from one paint to the next.
    const auto s = stereo();
    echelle = s.echelle;
    VueStereo::peindre(g, s, zoneStereo);
}
