#include "editor/Autonome.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace kerbane::theme
{
namespace
{
// The framework's English, as its Standalone window, its settings dialog, the audio device panel
// and its own file browser (when the system has no file dialog) show it, with the French the
// window speaks.
const char* const TABLE = R"table(language: Français
countries: fr be ch ca lu

"Audio/MIDI Settings..." = "Réglages audio et MIDI…"
"Audio/MIDI Settings" = "Réglages audio et MIDI"
"Save current state..." = "Enregistrer l'état actuel…"
"Load a saved state..." = "Ouvrir un état enregistré…"
"Reset to default state" = "Revenir à l'état par défaut"
"Save current state" = "Enregistrer l'état actuel"
"Load a saved state" = "Ouvrir un état enregistré"
"Error whilst saving" = "Erreur à l'enregistrement"
"Couldn't write to the specified file!" = "Impossible d'écrire dans ce fichier."
"Error whilst loading" = "Erreur à l'ouverture"
"Couldn't read from the specified file!" = "Impossible de lire ce fichier."
"Audio input is muted to avoid feedback loop" = "L'entrée audio est coupée pour éviter un larsen"
"Settings..." = "Réglages…"
"Feedback Loop:" = "Larsen :"
"Mute audio input" = "Couper l'entrée audio"
"Audio device type:" = "Type d'interface audio :"
"Device:" = "Interface :"
"Output:" = "Sortie :"
"Input:" = "Entrée :"
"Test" = "Essai"
"Plays a test tone" = "Joue un son d'essai"
"Active output channels:" = "Canaux de sortie actifs :"
"Active input channels:" = "Canaux d'entrée actifs :"
"(no audio output channels found)" = "(aucun canal de sortie audio)"
"(no audio input channels found)" = "(aucun canal d'entrée audio)"
"Sample rate:" = "Fréquence d'échantillonnage :"
"Audio buffer size:" = "Taille du tampon audio :"
"Control Panel" = "Panneau de l'interface"
"Opens the device's own control panel" = "Ouvre le panneau de réglages de l'interface"
"Reset Device" = "Réinitialiser l'interface"
"Resets the audio interface - sometimes needed after changing a device's properties in its custom control panel" = "Réinitialise l'interface audio, ce qu'il faut parfois après avoir changé ses réglages dans son propre panneau"
"Show advanced settings..." = "Afficher les réglages avancés…"
"Hide advanced settings..." = "Masquer les réglages avancés…"
"Error when trying to open audio device!" = "Impossible d'ouvrir l'interface audio."
"Active MIDI inputs:" = "Entrées MIDI actives :"
"No MIDI inputs available" = "Aucune entrée MIDI"
"MIDI Output:" = "Sortie MIDI :"
"none" = "aucune"
"Bluetooth MIDI" = "MIDI Bluetooth"
"Scan for bluetooth MIDI devices" = "Chercher des appareils MIDI Bluetooth"
"Cancel" = "Annuler"
"Save" = "Enregistrer"
"Open" = "Ouvrir"
"Choose" = "Choisir"
"file:" = "fichier :"
"change..." = "changer…"
"Change folder..." = "Changer de dossier…"
"Add a folder..." = "Ajouter un dossier…"
"Go up to parent directory" = "Remonter au dossier parent"
"(no recently selected files)" = "(aucun fichier récent)"
"Choose a new directory" = "Choisir un autre dossier"
"Choose a new file" = "Choisir un autre fichier"
"New Folder" = "Nouveau dossier"
"Create Folder" = "Créer le dossier"
"Please enter the name for the folder" = "Le nom du dossier :"
"Couldn't create the folder!" = "Impossible de créer le dossier."
"File already exists" = "Le fichier existe déjà"
"There's already a file called: FLNM" = "Un fichier s'appelle déjà : FLNM"
"Are you sure you want to overwrite it?" = "Le remplacer ?"
"Overwrite" = "Remplacer"
"Home folder" = "Dossier personnel"
"Desktop" = "Bureau"
"Documents" = "Documents"
"Music" = "Musique"
"Pictures" = "Images"
"Hard Drive" = "Disque dur"
"CD/DVD drive" = "Lecteur CD/DVD"
)table";

// Texts the framework sets without its translation: buttons and labels whose English is a key
// of the table, and the buffer sizes' unit.
void traduire(juce::Component& c)
{
    if (dynamic_cast<juce::AudioProcessorEditor*>(&c) != nullptr) return; // the window: French already
    if (auto* l = dynamic_cast<juce::Label*>(&c))
    {
        if (const auto t = juce::translate(l->getText()); t != l->getText())
            l->setText(t, juce::dontSendNotification);
    }
    else if (auto* b = dynamic_cast<juce::Button*>(&c))
    {
        if (const auto t = juce::translate(b->getButtonText()); t != b->getButtonText()) b->setButtonText(t);
    }
    else if (auto* liste = dynamic_cast<juce::ComboBox*>(&c))
    {
        for (int i = 0; i < liste->getNumItems(); ++i)
            if (const auto t = liste->getItemText(i); t.contains(" samples ("))
                liste->changeItemText(liste->getItemId(i),
                                      t.replace(" samples (", juce::String::fromUTF8(" échantillons (")));
    }
    for (auto* enfant : c.getChildren()) traduire(*enfant);
}
} // namespace

juce::String Autonome::table()
{
    return juce::String::fromUTF8(TABLE);
}

Autonome::Autonome()
{
    if (juce::LocalisedStrings::getCurrentMappings() == nullptr)
        juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(table(), false));
    timerCallback();
    startTimer(250);
}

Autonome::~Autonome()
{
    stopTimer();
}

void Autonome::timerCallback()
{
    auto& bureau = juce::Desktop::getInstance();
    for (int i = 0; i < bureau.getNumComponents(); ++i)
        if (auto* fenetre = bureau.getComponent(i)) traduire(*fenetre);
}
} // namespace kerbane::theme
