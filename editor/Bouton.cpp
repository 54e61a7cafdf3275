#include "editor/Bouton.h"

#include "editor/Gabarit.h"
#include "editor/Palette.h"
#include "editor/Polices.h"
#include "editor/Saisie.h"
#include "editor/SansDessin.h"
#include "engine/LectureValeur.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float debutArc = -0.75f * pi;
constexpr float finArc = 0.75f * pi;
constexpr float seuilArc = 0.01f; // below this sweep (radians) nothing of the value is drawn

constexpr const gabarit::TailleBouton& GRAND = gabarit::BOUTON_GRAND;
constexpr const gabarit::TailleBouton& PETIT = gabarit::BOUTON_PETIT;

juce::Point<float> point(float cx, float cy, float angle, float rayon)
{
    return {cx + rayon * std::sin(angle), cy - rayon * std::cos(angle)};
}

void trait(juce::Graphics& g, float cx, float cy, float angle, float de, float a, float epaisseur)
{
    g.drawLine({point(cx, cy, angle, de), point(cx, cy, angle, a)}, epaisseur);
}

void arc(juce::Graphics& g, float cx, float cy, float rayon, float jusqua, float epaisseur)
{
    juce::Path p;
    p.addCentredArc(cx, cy, rayon, rayon, 0.0f, debutArc, jusqua, true);
    g.strokePath(
        p, juce::PathStrokeType(epaisseur, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::String texteOuVide(const char* t)
{
    return t != nullptr ? juce::String::fromUTF8(t) : juce::String();
}
} // namespace

const char* const ModulationEditor::Bouton::DEFAUT = "Valeur par défaut";
const char* const ModulationEditor::Bouton::SAISIR = "Saisir une valeur…";

ModulationEditor::Bouton::Options& ModulationEditor::Bouton::Options::avecNom(const char* n)
{
    nom = texteOuVide(n);
    return *this;
}

ModulationEditor::Bouton::Options& ModulationEditor::Bouton::Options::enGrand()
{
    grand = true;
    return *this;
}

ModulationEditor::Bouton::Options&
ModulationEditor::Bouton::Options::avecTexte(std::function<juce::String(double)> t)
{
    texte = std::move(t);
    return *this;
}

ModulationEditor::Bouton::Options& ModulationEditor::Bouton::Options::avecBouts(const char* g, const char* d)
{
    gauche = texteOuVide(g);
    droite = texteOuVide(d);
    return *this;
}

ModulationEditor::Bouton::Options& ModulationEditor::Bouton::Options::avecSousTitre(const char* s)
{
    sousTitre = texteOuVide(s);
    return *this;
}

ModulationEditor::Bouton::Bouton(juce::AudioProcessorValueTreeState& etat, const juce::String& id, Options o)
    : nom(std::move(o.nom)), gauche(std::move(o.gauche)), droite(std::move(o.droite)),
      sousTitre(std::move(o.sousTitre)), grand(o.grand), texte(std::move(o.texte))
{
    reglage.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    reglage.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    reglage.setRotaryParameters(1.25f * pi, 2.75f * pi, true);
    parametre = etat.getParameter(id);
    if (parametre != nullptr)
        reglage.setDoubleClickReturnValue(true, parametre->convertFrom0to1(parametre->getDefaultValue()));
    reglage.setLookAndFeel(&sansDessin());
    reglage.setMouseDragSensitivity(grand ? 320 : 240);
    reglage.onValueChange = [this] { repaint(); };
    reglage.surMenu = [this] { ouvrirMenu(); };
    reglage.surFocus = [this]
    {
        // The ring follows the focus. A field opened while the window had lost the system's focus
        // (a menu's window held it) could not take it then: the window gives it back to the slider
        // when it is focused again, and the slider hands it on.
        repaint();
        if (saisie != nullptr && reglage.hasKeyboardFocus(false)) saisie->grabKeyboardFocus();
    };
    reglage.setTitle(nom);
    addAndMakeVisible(reglage);
    attache = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(etat, id, reglage);
    setComponentID(id);
    setTitle(nom);
}

ModulationEditor::Bouton::~Bouton()
{
    saisie.reset();
    reglage.finirGeste(); // while the attachment still hears it, so the host's gesture closes
    attache.reset();
    reglage.setLookAndFeel(nullptr);
}

double ModulationEditor::Bouton::proportion()
{
    return juce::jlimit(0.0, 1.0, reglage.valueToProportionOfLength(reglage.getValue()));
}

bool ModulationEditor::Bouton::estInactif() const
{
    return inactif && inactif();
}

juce::String ModulationEditor::Bouton::nomAffiche() const
{
    return nomRemplacement ? nomRemplacement() : nom;
}

juce::String ModulationEditor::Bouton::texteAffiche() const
{
    if (texteRemplacement)
        if (auto t = texteRemplacement(); t.isNotEmpty()) return t;
    return texte ? texte(reglage.getValue()) : juce::String();
}

void ModulationEditor::Bouton::resized()
{
    const auto& m = grand ? GRAND : PETIT;
    const float w = static_cast<float>(getWidth());
    const int s = static_cast<int>(m.carreReglage);
    reglage.setBounds(juce::roundToInt(w / 2 - m.carreReglage / 2),
                      juce::roundToInt(m.cy - m.carreReglage / 2), s, s);
}

void ModulationEditor::Bouton::paint(juce::Graphics& g)
{
    const Palette& p = *paletteActuelle;
    const auto& m = grand ? GRAND : PETIT;
    const float w = static_cast<float>(getWidth());
    const float cx = w / 2, cy = m.cy, R = m.rayonArc, r = m.rayonCorps;
    const auto prop = static_cast<float>(proportion());
    const float balayage = prop * 1.5f * pi;
    const float angle = balayage - 0.75f * pi;
    const bool i = estInactif();
    const bool visible = balayage >= seuilArc;
    const juce::Colour A = i ? p.arcInactif : p.accent;

    // Label.
    g.setColour(i ? p.texteDiscret : p.texte);
    g.setFont(espacee(police(m.policeNom, true)));
    g.drawText(nomAffiche(),
               juce::Rectangle<float>(0, 0, w, std::min(static_cast<float>(getHeight()), m.hauteurNom)),
               juce::Justification::centred, true);

    // Track, then the value from the minimum end.
    g.setColour(p.piste);
    arc(g, cx, cy, R, finArc, m.epaisseurArc);
    if (visible)
    {
        if (grand && !i)
        {
            g.setColour(A.withAlpha(static_cast<juce::uint8>(0x1A)));
            arc(g, cx, cy, R, angle, 22);
            g.setColour(A.withAlpha(static_cast<juce::uint8>(0x2E)));
            arc(g, cx, cy, R, angle, 13);
        }
        if (i)
            g.setColour(A);
        else
            g.setGradientFill(
                juce::ColourGradient(p.accentMenthe, cx - R, m.arcY1, p.accent, cx + R, m.arcY2, false));
        arc(g, cx, cy, R, angle, m.epaisseurArc);
    }

    // Ticks.
    for (int k = 0; k <= m.graduations; ++k)
    {
        const bool bout = k == 0 || k == m.graduations;
        g.setColour(bout ? p.texteSecondaire : p.graduation);
        const float a = static_cast<float>(k) * 1.5f * pi / static_cast<float>(m.graduations) - 0.75f * pi;
        trait(g, cx, cy, a, R + m.graduationDebut, R + (bout ? m.graduationFinBout : m.graduationFin),
              bout ? 1.6f : 1.0f);
    }

    // End labels.
    g.setColour(p.texteDiscret);
    g.setFont(police(m.policeBouts, true));
    const float d = m.distanceBouts;
    const float dx = d * 0.7071071f, dy = d * 0.7071065f;
    g.drawText(gauche, juce::Rectangle<float>(cx - dx - 44, cy + dy + 1, 60, 14),
               juce::Justification::centred, false);
    g.drawText(droite, juce::Rectangle<float>(cx + dx - 16, cy + dy + 1, 60, 14),
               juce::Justification::centred, false);

    // Body: shadow, gradient, knurl.
    g.setColour(p.ombreBouton);
    g.fillEllipse(juce::Rectangle<float>(2.15f * r, 2.15f * r).withCentre({cx, cy + 0.14f * r}));
    g.setGradientFill(
        juce::ColourGradient(p.boutonHaut, cx - r, m.corpsY1, p.boutonBas, cx + r, m.corpsY2, false));
    g.fillEllipse(cx - r, cy - r, 2 * r, 2 * r);
    for (int j = 0; j < m.stries; ++j)
    {
        g.setColour(j % 2 == 0 ? p.strie : p.strieLegere);
        trait(g, cx, cy, static_cast<float>(j) * 2 * pi / static_cast<float>(m.stries), 0.84f * r, 0.985f * r,
              1.0f);
    }

    // Cap and its highlight.
    const float c = 0.78f * r;
    g.setColour(p.bordCapot);
    g.drawEllipse(cx - c, cy - c, 2 * c, 2 * c, 1.2f);
    g.setGradientFill(juce::ColourGradient(p.capotHaut, cx - 0.35f * c, cy - 0.45f * c, p.capotBas,
                                           cx + 0.6f * c, cy + 0.7f * c, true));
    g.fillEllipse(cx - c, cy - c, 2 * c, 2 * c);
    g.setColour(p.reflet);
    g.fillEllipse(juce::Rectangle<float>(0.9f * c, 0.5f * c).withCentre({cx - 0.3f * c, cy - 0.45f * c}));

    // Pointer: glow, shadow, line.
    if (grand && !i && visible)
    {
        g.setColour(A.withAlpha(static_cast<juce::uint8>(0x59)));
        trait(g, cx, cy, angle, 0.24f * r, 0.92f * r, 7.0f);
    }
    g.setColour(p.ombreIndex);
    g.drawLine({point(cx, cy, angle, 0.24f * r).translated(0.8f, 0.8f),
                point(cx, cy, angle, 0.92f * r).translated(0.8f, 0.8f)},
               m.epaisseurOmbreIndex);
    g.setColour(i || !visible ? p.indexInactif : A.interpolatedWith(p.indexMelange, p.dosageIndex));
    trait(g, cx, cy, angle, 0.24f * r, 0.92f * r, m.epaisseurIndex);

    // Value and subtitle.
    g.setColour(i ? p.texteSecondaire : p.valeur);
    g.setFont(chasse(m.policeValeur, true));
    g.drawFittedText(texteAffiche(), zoneValeur(), juce::Justification::centred, 1, 0.8f);
    if (sousTitre.isNotEmpty())
    {
        g.setColour(p.texteDiscret);
        g.setFont(police(gabarit::TEXTE_AIDE, false));
        g.drawText(sousTitre, juce::Rectangle<float>(cx - w / 2, m.baseValeur + m.decalageValeur + 14, w, 14),
                   juce::Justification::centred, true);
    }

    if (reglage.hasKeyboardFocus(true))
    {
        g.setColour(p.accent);
        const float x = 1.5f;
        g.drawRoundedRectangle({x, m.anneauHaut, w - 2 * x, m.anneauBas - m.anneauHaut}, 8.0f, 1.5f);
    }
}

juce::Rectangle<int> ModulationEditor::Bouton::zoneValeur() const
{
    const auto& m = grand ? GRAND : PETIT;
    return {0, juce::roundToInt(m.baseValeur + m.decalageValeur - m.hauteurValeur / 2), getWidth(),
            static_cast<int>(m.hauteurValeur)};
}

void ModulationEditor::Bouton::setTooltip(const juce::String& aide)
{
    juce::SettableTooltipClient::setTooltip(aide);
    reglage.setTooltip(aide);
}

void ModulationEditor::Bouton::mouseDown(const juce::MouseEvent& e)
{
    // Around the slider: the label, the ends and the value.
    if (e.mods.isPopupMenu())
        ouvrirMenu();
    else
        reglage.grabKeyboardFocus();
}

void ModulationEditor::Bouton::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& roue)
{
    reglage.mouseWheelMove(e.getEventRelativeTo(&reglage), roue);
}

juce::PopupMenu ModulationEditor::Bouton::menu()
{
    juce::PopupMenu m;
    // Hosts that have a menu for the parameter (automation, MIDI learn…) get theirs first.
    if (auto* editeur = findParentComponentOfClass<juce::AudioProcessorEditor>())
        if (auto* contexte = editeur->getHostContext(); contexte != nullptr && parametre != nullptr)
            if (auto menuHote = contexte->getContextMenuForParameter(parametre))
            {
                m = menuHote->getEquivalentPopupMenu();
                if (m.getNumItems() > 0) m.addSeparator();
            }
    const juce::Component::SafePointer<Bouton> moi(this);
    m.addItem(juce::String::fromUTF8(DEFAUT),
              [moi]
              {
                  if (moi != nullptr) moi->reglage.poser(moi->reglage.getDoubleClickReturnValue());
              });
    m.addItem(juce::String::fromUTF8(SAISIR),
              [moi]
              {
                  if (moi != nullptr) moi->ouvrirSaisie();
              });
    // Without it the menu takes the framework's default colours, not the window's.
    m.setLookAndFeel(&getLookAndFeel());
    return m;
}

void ModulationEditor::Bouton::ouvrirMenu()
{
    // At the pointer, as menus open: the knob's own bounds would put it under the whole knob, over
    // its neighbours. Only a press opens it, so the last press is where the pointer is.
    const auto pointeur =
        juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownPosition().roundToInt();
    menu().showMenuAsync(
        juce::PopupMenu::Options().withTargetComponent(this).withTargetScreenArea({pointeur, pointeur}));
}

void ModulationEditor::Bouton::ouvrirSaisie()
{
    saisie = std::make_unique<Saisie>(texteAffiche());
    saisie->setBounds(
        zoneValeur().withSizeKeepingCentre(std::min(getWidth(), grand ? 140 : 110), grand ? 28 : 20));
    const juce::Component::SafePointer<Bouton> moi(this);
    saisie->surValidation = [this](const juce::String& saisi) { appliquerSaisie(saisi); };
    // The field may not be deleted inside its own callback.
    saisie->surAbandon = [moi]
    {
        juce::MessageManager::callAsync(
            [moi]
            {
                if (moi != nullptr) moi->fermerSaisie();
            });
    };
    addAndMakeVisible(*saisie);
    saisie->grabKeyboardFocus();
}

void ModulationEditor::Bouton::fermerSaisie()
{
    if (saisie == nullptr) return;
    saisie->surAbandon = nullptr;
    const bool avaitFocus = saisie->hasKeyboardFocus(true);
    saisie.reset();
    if (avaitFocus) reglage.grabKeyboardFocus();
    repaint();
}

void ModulationEditor::Bouton::appliquerSaisie(const juce::String& saisi)
{
    const auto& definition = *std::find_if(modulation::PARAMETRES.begin(), modulation::PARAMETRES.end(),
                                           [this](const auto& d) { return getComponentID() == d.id; });
    if (!modulation::lireValeur(saisi.toStdString(), definition))
    {
        saisie->signalerIllisible();
        return;
    }
    // Through the parameter's own reading, as one gesture.
    const float valeur = parametre->getValueForText(saisi);
    parametre->beginChangeGesture();
    parametre->setValueNotifyingHost(valeur);
    parametre->endChangeGesture();
    fermerSaisie();
}
