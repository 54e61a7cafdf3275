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
    // text drawn at that size.
    const auto image =
        editeur->createComponentSnapshot(editeur->getLocalBounds(), true, static_cast<float>(echelle));
    editeur.reset();

    juce::TemporaryFile temporaire(fichier);
    {
        auto flux = temporaire.getFile().createOutputStream();
        juce::PNGImageFormat png;
        if (flux == nullptr || !png.writeImageToStream(image, *flux)) return false;
    }
    return temporaire.overwriteTargetFileWithTemporary();
}
