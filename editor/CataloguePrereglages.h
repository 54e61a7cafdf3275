#pragma once

#include "plugin/DossierPrereglages.h"

class ModulationProcessor;

// The presets the window offers and steps through: the host's programs, then the user's as the
// folder holds them, read again on `relire`. It applies them through the host parameters and
// keeps the one loaded, so the window can mark what changed since. Message thread only.
class CataloguePrereglages
{
public:
    explicit CataloguePrereglages(ModulationProcessor& processeur,
                                  DossierPrereglages dossier = DossierPrereglages());

    struct Element
    {
        juce::String nom;
        modulation::Valeurs valeurs{};
        int programme = -1; // the host's program; -1 for a user preset
    };

    void relire();
    const std::vector<DossierPrereglages::Entree>& utilisateurs() const { return lesUtilisateurs; }
    // The programs, then the readable user presets in the folder's order.
    std::vector<Element> suite() const;

    // The name the preset button shows: the preset loaded, with " *" once any value differs
    // from it, else the preset the values are; empty for none.
    juce::String nomAffiche() const;
    // Whether the preset loaded is a user preset still in the folder.
    bool utilisateurCharge() const;

    // Every parameter in one host change, as a program is chosen.
    void charger(const Element& e);
    // The next or previous preset of the suite (sens +1 or -1) from the one loaded or matched,
    // round the ends; one gesture for each parameter that changes.
    void avancer(int sens);

    // The folder's operations, the list read again after each; false when nothing was done.
    bool enregistrer(const juce::String& nom);
    bool existe(const juce::String& nom) const;
    bool renommerCharge(const juce::String& nom);
    bool supprimerCharge();

    const DossierPrereglages dossier;

private:
    // The index in `suite` of the preset loaded or matched by the values; -1 for none.
    int position(const std::vector<Element>& s) const;

    ModulationProcessor& processeur;
    std::vector<DossierPrereglages::Entree> lesUtilisateurs;
};
