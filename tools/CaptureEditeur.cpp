#include "tools/CaptureEditeur.h"

#include "editor/ModulationEditor.h"
#include "plugin/ModulationProcessor.h"

bool capturerEditeur(ModulationProcessor& processeur, const juce::File& fichier, double echelle)
{
    std::unique_ptr<juce::AudioProcessorEditor> editeur(processeur.createEditor());
    if (auto* fenetre = dynamic_cast<ModulationEditor*>(editeur.get()))
    {
        fenetre->choisirEchelle(1.0);
        fenetre->rafraichir();
    }
    // The 1x window drawn through the scale: round(1080 s) x round(732 s) pixels, every path and
    // text drawn at that size. With an alpha channel whatever the window's opacity, so that the
    // picture's format does not follow a painting optimisation.
    const int l = editeur->getWidth(), h = editeur->getHeight();
    const int largeur = std::max(1, juce::roundToInt(echelle * l)), hauteur = std::max(1, juce::roundToInt(echelle * h));
    juce::Image image(juce::Image::ARGB, largeur, hauteur, true);
    {
        juce::Graphics g(image);
        if (largeur != l || hauteur != h)
            g.addTransform(juce::AffineTransform::scale(static_cast<float>(largeur) / static_cast<float>(l),
                                                        static_cast<float>(hauteur) / static_cast<float>(h)));
        editeur->paintEntireComponent(g, true);
    }
    editeur.reset();

    juce::TemporaryFile temporaire(fichier);
    {
        auto flux = temporaire.getFile().createOutputStream();
        juce::PNGImageFormat png;
        if (flux == nullptr || !png.writeImageToStream(image, *flux)) return false;
    }
    return temporaire.overwriteTargetFileWithTemporary();
}
