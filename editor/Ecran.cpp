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
    setTitle("Mouvement et stéréo");
}

void ModulationEditor::Ecran::resized()
{
    const auto W = static_cast<float>(getWidth()), H = static_cast<float>(getHeight());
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
    const bool change = posHisto != posHistoVue || posStereo != posStereoVue || phase != phaseVue ||
                        r.mode != a.mode || r.sync != a.sync || r.rate != a.rate || r.note != a.note ||
                        r.tempo != a.tempo || r.depth != a.depth || r.feedback != a.feedback ||
                        r.voix != a.voix || r.detune != a.detune || r.delaiChorus != a.delaiChorus ||
                        r.delaiDoubler != a.delaiDoubler || r.largeur != a.largeur;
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
    return VueStereo::calculer(processeur.releves(), sortieStereo(), echelle);
}

void ModulationEditor::Ecran::paint(juce::Graphics& g)
{
    const Palette& p = *paletteActuelle;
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

    const auto r = reglagesActuels();
    if (const auto m = mouvement(r))
        VueMouvement::peindre(g, filet, *m, zoneLfo);
    else
        VuePrises::peindre(g, filet, *prises(r), zoneLfo);

    // The goniometer's scale decays from one paint to the next.
    const auto s = stereo();
    echelle = s.echelle;
    VueStereo::peindre(g, s, zoneStereo);
}
