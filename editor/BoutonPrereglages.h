#pragma once

#include "editor/Commande.h"

#include <functional>

class CataloguePrereglages;

// The pill in the header, left of the Auto button: shows the preset that the settings are, or the
// one loaded with " *" once they differ from it ("Préréglages" for none), and opens a menu of the
// factory presets grouped by mode, the user's, and what can be done with them. Saving, renaming
// and deleting take a name or a confirmation in a field over the pill.
class ModulationEditor::BoutonPrereglages : public Commande,
                                            private juce::AudioProcessorParameter::Listener,
                                            private juce::AsyncUpdater
{
public:
    BoutonPrereglages(ModulationProcessor& processeur, CataloguePrereglages& catalogue);
    ~BoutonPrereglages() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The text shown, the triangle aside.
    juce::String libelle() const;
    // Reads the settings again (after a change that no parameter tells of).
    void actualiser() { handleAsyncUpdate(); }

    // What the field is open for.
    enum class Demande
    {
        enregistrer,
        renommer,
        supprimer
    };
    void ouvrirSaisie(Demande demande);
    // Opens the folder in the desktop's file manager; says so, or why not, through `surMessage`.
    void ouvrirDossier();

    // The host program the settings are (0 "Default", then the presets), -1 for none.
    int programme = -1;
    // A sentence for the status line; true for a failure.
    std::function<void(const juce::String&, bool)> surMessage;

    static const char* const TITRE_MES_PREREGLAGES;

private:
    // Opens the menu.
    void cliquer() override;
    juce::PopupMenu menu();
    void choisir(int resultat);
    void validerSaisie(const juce::String& texte);
    void fermerSaisie();
    void dire(const juce::String& texte, bool echec = false);
    void parameterValueChanged(int, float) override { triggerAsyncUpdate(); }
    void parameterGestureChanged(int, bool) override {}
    void handleAsyncUpdate() override;

    ModulationProcessor& processeur;
    CataloguePrereglages& catalogue;
    juce::String nomAffiche;
    std::unique_ptr<Saisie> saisie;
    Demande demande = Demande::enregistrer;
    juce::String enAttente; // a name in use, waiting for a second Return to be replaced
    int gestionnaire = 0;   // the file manager's opener last started, until it is reaped

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BoutonPrereglages)
};
