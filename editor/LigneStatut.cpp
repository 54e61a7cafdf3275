// The status line: the latency sentence with the tempo and the link, or Auto's last message.
#include "editor/ModulationEditor.h"

#include "editor/Gabarit.h"
#include "editor/Palette.h"
#include "editor/Polices.h"
#include "plugin/ModulationProcessor.h"

namespace
{
juce::String utf8(const char* texte)
{
    return juce::String::fromUTF8(texte);
}
} // namespace

ModulationEditor::Statut ModulationEditor::statut() const
{
    const auto& m = processeur.releves();
    Statut s;
    s.message = messageAuto;
    s.etiquette = "AUTO";
    if (messagePrereglages.isNotEmpty())
    {
        s.message = messagePrereglages;
        s.etiquette = utf8("PRÉRÉGLAGES");
    }
    s.tempo = m.tempoRecu.load() ? "tempo " + juce::String(juce::roundToInt(m.tempoHote.load())) + " BPM"
                                 : juce::String("tempo inconnu (120 BPM pour Sync)");
    if (processeur.membre().connecte.load()) s.lien = utf8(" · relié à Lumetre");
    s.echec = messagePrereglages.isNotEmpty()
                  ? echecPrereglages
                  : processeur.autoReglage().etat.load() == kerbane::autoreglage::Auto::echec;
    return s;
}

juce::String ModulationEditor::Statut::repos() const
{
    // Only the accented pieces need the UTF-8 conversion; tempo and lien are already juce::String.
    return utf8("Aucune latence · ") + tempo +
           utf8(" · le son d'origine n'est jamais retardé ; Mix 0 % : il ressort intact") + lien;
}

void ModulationEditor::annoncer(const juce::String& message, bool echec)
{
    messagePrereglages = message;
    echecPrereglages = echec;
    repeindre(zoneStatut);
}

void ModulationEditor::peindreStatut(juce::Graphics& g, const Palette& h)
{
    const auto s = statut();
    auto zone = zoneStatut;
    if (s.message.isEmpty())
    {
        g.setColour(h.texteDiscret);
        g.setFont(police(gabarit::TEXTE_STATUT, false));
        g.drawFittedText(s.repos(), zone, juce::Justification::centredLeft, 1, 0.85f);
        return;
    }

    const auto droite = s.tempo + s.lien;
    const auto petite = police(gabarit::TEXTE_STATUT, false);
    const int wR = std::min(zone.getWidth(), juce::roundToInt(largeurTexte(petite, droite)) + 4);
    g.setColour(h.texteDiscret);
    g.setFont(petite);
    g.drawText(droite, zone.removeFromRight(wR), juce::Justification::centredRight, false);
    zone.removeFromRight(std::min(16, zone.getWidth()));

    if (!s.echec)
    {
        const auto etiquette = espacee(police(gabarit::TEXTE_ETIQUETTE_STATUT, true));
        const juce::String texte(s.etiquette + "  ");
        const int wT = std::min(zone.getWidth(), juce::roundToInt(largeurTexte(etiquette, texte)) + 2);
        g.setColour(h.accentFonce);
        g.setFont(etiquette);
        g.drawText(texte, zone.removeFromLeft(wT), juce::Justification::centredLeft, false);
    }
    g.setColour(s.echec ? h.ambreFonce : h.texte);
    g.setFont(police(gabarit::TEXTE_ETAT_STATUT, !s.echec));
    g.drawFittedText(s.message, zone, juce::Justification::centredLeft, 1, 0.75f);
}
