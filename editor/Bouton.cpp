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
// Angles are in radians, clockwise from twelve o'clock. The arc runs from -135 to +135 degrees,
// 270 in all, with the gap at the bottom.
constexpr float debutArc = -0.75f * pi;
constexpr float finArc = 0.75f * pi;
constexpr float seuilArc = 0.01f; // below this sweep (radians) nothing of the value is drawn

constexpr const gabarit::TailleBouton& GRAND = gabarit::BOUTON_GRAND;
constexpr const gabarit::TailleBouton& PETIT = gabarit::BOUTON_PETIT;

// Screen y grows downwards, hence the minus: angle 0 gives the point straight above the centre, pi
// / 2 the one to its right.
juce::Point<float> point(float cx, float cy, float angle, float rayon)
{
    return {cx + rayon * std::sin(angle), cy - rayon * std::cos(angle)};
}

void trait(juce::Graphics& g, float cx, float cy, float angle, float de, float a, float epaisseur)
{
    g.drawLine({point(cx, cy, angle, de), point(cx, cy, angle, a)}, epaisseur);
}

// jusqua is an absolute angle, not a sweep: finArc draws the whole track.
void arc(juce::Graphics& g, float cx, float cy, float rayon, float jusqua, float epaisseur)
{
    juce::Path p;
    // The last argument starts a new sub-path at debutArc; without it a line from the origin would
    // lead into the arc.
    p.addCentredArc(cx, cy, rayon, rayon, 0.0f, debutArc, jusqua, true);
    g.strokePath(
        p, juce::PathStrokeType(epaisseur, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::String texteOuVide(const char* t)
{
    return t != nullptr ? juce::String::fromUTF8(t) : juce::String();
}

// What every step of a knob's painting reads: its colours and size, its centre, where the value
// points, and its state.
struct Aspect
{
    const Palette& p;
    const gabarit::TailleBouton& m;
    float w, h;
    float angle; // of the pointer, from 12 o'clock
    bool grand, inactif;
    bool visible;   // enough of the value to draw an arc
    juce::Colour A; // the value's colour
    float cx() const { return w / 2; }
};

void peindreNom(juce::Graphics& g, const Aspect& t, const juce::String& nom)
{
    g.setColour(t.inactif ? t.p.texteDiscret : t.p.texte);
    g.setFont(espacee(police(t.m.policeNom, true)));
    g.drawText(nom, juce::Rectangle<float>(0, 0, t.w, std::min(t.h, t.m.hauteurNom)),
               juce::Justification::centred, true);
}

// The track, then the value from the minimum end; the large knob's value glows.
void peindreArc(juce::Graphics& g, const Aspect& t)
{
    const float cx = t.cx(), cy = t.m.cy, R = t.m.rayonArc;
    g.setColour(t.p.piste);
    arc(g, cx, cy, R, finArc, t.m.epaisseurArc);
    if (!t.visible) return;
    if (t.grand && !t.inactif)
    {
        g.setColour(t.A.withAlpha(static_cast<juce::uint8>(0x1A)));
        arc(g, cx, cy, R, t.angle, 22);
        g.setColour(t.A.withAlpha(static_cast<juce::uint8>(0x2E)));
        arc(g, cx, cy, R, t.angle, 13);
    }
    if (t.inactif)
        g.setColour(t.A);
    else
        g.setGradientFill(
            juce::ColourGradient(t.p.accentMenthe, cx - R, t.m.arcY1, t.p.accent, cx + R, t.m.arcY2, false));
    arc(g, cx, cy, R, t.angle, t.m.epaisseurArc);
}

void peindreGraduations(juce::Graphics& g, const Aspect& t)
{
    const auto& m = t.m;
    const float R = m.rayonArc;
    for (int k = 0; k <= m.graduations; ++k)
    {
        const bool bout = k == 0 || k == m.graduations;
        g.setColour(bout ? t.p.texteSecondaire : t.p.graduation);
        const float a = static_cast<float>(k) * 1.5f * pi / static_cast<float>(m.graduations) - 0.75f * pi;
        trait(g, t.cx(), m.cy, a, R + m.graduationDebut, R + (bout ? m.graduationFinBout : m.graduationFin),
              bout ? 1.6f : 1.0f);
    }
}

void peindreBouts(juce::Graphics& g, const Aspect& t, const juce::String& gauche, const juce::String& droite)
{
    const float cx = t.cx(), cy = t.m.cy;
    g.setColour(t.p.texteDiscret);
    g.setFont(police(t.m.policeBouts, true));
    const float d = t.m.distanceBouts;
    const float dx = d * 0.7071071f, dy = d * 0.7071065f;
    g.drawText(gauche, juce::Rectangle<float>(cx - dx - 44, cy + dy + 1, 60, 14),
               juce::Justification::centred, false);
    g.drawText(droite, juce::Rectangle<float>(cx + dx - 16, cy + dy + 1, 60, 14),
               juce::Justification::centred, false);
}

// The body: shadow, gradient, knurl.
void peindreCorps(juce::Graphics& g, const Aspect& t)
{
    const auto& p = t.p;
    const float cx = t.cx(), cy = t.m.cy, r = t.m.rayonCorps;
    g.setColour(p.ombreBouton);
    g.fillEllipse(juce::Rectangle<float>(2.15f * r, 2.15f * r).withCentre({cx, cy + 0.14f * r}));
    g.setGradientFill(
        juce::ColourGradient(p.boutonHaut, cx - r, t.m.corpsY1, p.boutonBas, cx + r, t.m.corpsY2, false));
    g.fillEllipse(cx - r, cy - r, 2 * r, 2 * r);
    for (int j = 0; j < t.m.stries; ++j)
    {
        g.setColour(j % 2 == 0 ? p.strie : p.strieLegere);
        trait(g, cx, cy, static_cast<float>(j) * 2 * pi / static_cast<float>(t.m.stries), 0.84f * r,
              0.985f * r, 1.0f);
    }
}

// The cap and its highlight.
void peindreCapot(juce::Graphics& g, const Aspect& t)
{
    const auto& p = t.p;
    const float cx = t.cx(), cy = t.m.cy;
    const float c = 0.78f * t.m.rayonCorps;
    g.setColour(p.bordCapot);
    g.drawEllipse(cx - c, cy - c, 2 * c, 2 * c, 1.2f);
    g.setGradientFill(juce::ColourGradient(p.capotHaut, cx - 0.35f * c, cy - 0.45f * c, p.capotBas,
                                           cx + 0.6f * c, cy + 0.7f * c, true));
    g.fillEllipse(cx - c, cy - c, 2 * c, 2 * c);
    g.setColour(p.reflet);
    g.fillEllipse(juce::Rectangle<float>(0.9f * c, 0.5f * c).withCentre({cx - 0.3f * c, cy - 0.45f * c}));
}

// The pointer: glow, shadow, line.
void peindreIndex(juce::Graphics& g, const Aspect& t)
{
    const auto& p = t.p;
    const float cx = t.cx(), cy = t.m.cy, r = t.m.rayonCorps;
    if (t.grand && !t.inactif && t.visible)
    {
        g.setColour(t.A.withAlpha(static_cast<juce::uint8>(0x59)));
        trait(g, cx, cy, t.angle, 0.24f * r, 0.92f * r, 7.0f);
    }
    g.setColour(p.ombreIndex);
    g.drawLine({point(cx, cy, t.angle, 0.24f * r).translated(0.8f, 0.8f),
                point(cx, cy, t.angle, 0.92f * r).translated(0.8f, 0.8f)},
               t.m.epaisseurOmbreIndex);
    g.setColour(t.inactif || !t.visible ? p.indexInactif
                                        : t.A.interpolatedWith(p.indexMelange, p.dosageIndex));
    trait(g, cx, cy, t.angle, 0.24f * r, 0.92f * r, t.m.epaisseurIndex);
}

void peindreValeur(juce::Graphics& g, const Aspect& t, const juce::String& texte, juce::Rectangle<int> zone,
                   const juce::String& sousTitre)
{
    g.setColour(t.inactif ? t.p.texteSecondaire : t.p.valeur);
    g.setFont(chasse(t.m.policeValeur, true));
    g.drawFittedText(texte, zone, juce::Justification::centred, 1, 0.8f);
    if (sousTitre.isEmpty()) return;
    g.setColour(t.p.texteDiscret);
    g.setFont(police(gabarit::TEXTE_AIDE, false));
    g.drawText(sousTitre, juce::Rectangle<float>(0, t.m.baseValeur + t.m.decalageValeur + 14, t.w, 14),
               juce::Justification::centred, true);
}

void peindreAnneau(juce::Graphics& g, const Aspect& t)
{
    g.setColour(t.p.accent);
    const float x = 1.5f;
    g.drawRoundedRectangle({x, t.m.anneauHaut, t.w - 2 * x, t.m.anneauBas - t.m.anneauHaut}, 8.0f, 1.5f);
}
} // namespace

const char* const ModulationEditor::Bouton::DEFAUT = "Valeur par défaut";
const char* const ModulationEditor::Bouton::SAISIR = "Saisir une valeur…";

// Each setter returns the same object, so that the options can be chained in one expression.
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
    // The same 270 degrees as the painted arc, one full turn further on (-0.75 pi + 2 pi = 1.25
    // pi), as JUCE wants no negative angles here. The final true stops the knob at its ends
    // instead of letting it wrap round.
    reglage.setRotaryParameters(1.25f * pi, 2.75f * pi, true);
    parametre = etat.getParameter(id);
    // The parameter stores its default normalised, 0 to 1, while the slider works in plain units,
    // hence the conversion. The menu's first item reads this value back.
    if (parametre != nullptr)
        reglage.setDoubleClickReturnValue(true, parametre->convertFrom0to1(parametre->getDefaultValue()));
    reglage.setLookAndFeel(&sansDessin());
    // Pixels of drag for the full range: one pixel moves the large knob by 1/320 of its travel,
    // the small one by 1/240.
    reglage.setMouseDragSensitivity(grand ? 320 : 240);
    // The value is painted by this component, not by the slider, so each change has to repaint it.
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
    // Gives the slider the parameter's range and current value, then carries changes both ways.
    attache = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(etat, id, reglage);
    // appliquerSaisie finds the parameter's definition by this ID, so it has to remain the id of
    // an entry in PARAMETRES.
    setComponentID(id);
    setTitle(nom);
}

ModulationEditor::Bouton::~Bouton()
{
    // The field goes first, as its callbacks use this object and the slider.
    saisie.reset();
    reglage.finirGeste(); // while the attachment still hears it, so the host's gesture closes
    // The attachment removes itself from the slider's listeners as it dies, so the slider must
    // still exist.
    attache.reset();
    reglage.setLookAndFeel(nullptr);
}

// Position along the travel, not the plain value: a skewed range puts its middle value elsewhere
// than at 0.5. The clamp keeps the painted angle within the arc.
double ModulationEditor::Bouton::proportion()
{
    return juce::jlimit(0.0, 1.0, reglage.valueToProportionOfLength(reglage.getValue()));
}

// With no function set, the knob counts as active.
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
    // An empty replacement means "none for now" and falls through to the knob's own text.
    if (texteRemplacement)
        if (auto t = texteRemplacement(); t.isNotEmpty()) return t;
    return texte ? texte(reglage.getValue()) : juce::String();
}

void ModulationEditor::Bouton::resized()
{
    const auto& m = grand ? GRAND : PETIT;
    const float w = static_cast<float>(getWidth());
    const int s = static_cast<int>(m.carreReglage);
    // Centred on the same point as the drawing in paint, so that the mouse area matches the knob
    // seen.
    reglage.setBounds(juce::roundToInt(w / 2 - m.carreReglage / 2),
                      juce::roundToInt(m.cy - m.carreReglage / 2), s, s);
}

void ModulationEditor::Bouton::paint(juce::Graphics& g)
{
    const auto& m = grand ? GRAND : PETIT;
    const auto balayage = static_cast<float>(proportion()) * 1.5f * pi;
    const bool i = estInactif();
    const Aspect t{*paletteActuelle,
                   m,
                   static_cast<float>(getWidth()),
                   static_cast<float>(getHeight()),
                   balayage - 0.75f * pi,
                   grand,
                   i,
                   balayage >= seuilArc,
                   i ? paletteActuelle->arcInactif : paletteActuelle->accent};
    peindreNom(g, t, nomAffiche());
    peindreArc(g, t);
    peindreGraduations(g, t);
    peindreBouts(g, t, gauche, droite);
    peindreCorps(g, t);
    peindreCapot(g, t);
    peindreIndex(g, t);
    peindreValeur(g, t, texteAffiche(), zoneValeur(), sousTitre);
    if (reglage.hasKeyboardFocus(true)) peindreAnneau(g, t);
}

// Shared by paint and ouvrirSaisie, so that the field opens exactly over the text it replaces.
juce::Rectangle<int> ModulationEditor::Bouton::zoneValeur() const
{
    const auto& m = grand ? GRAND : PETIT;
    return {0, juce::roundToInt(m.baseValeur + m.decalageValeur - m.hauteurValeur / 2), getWidth(),
            static_cast<int>(m.hauteurValeur)};
}

void ModulationEditor::Bouton::setTooltip(const juce::String& aide)
{
    juce::SettableTooltipClient::setTooltip(aide);
    // The slider covers the middle of the knob, and a tooltip is read from the component under the
    // mouse, so both need the text.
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
    // Lets the wheel work over the label and the value too, with the position converted to the
    // slider's coordinates.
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
    // The menu is shown asynchronously, so the knob may be gone when an item is chosen; the safe
    // pointer is then null and nothing happens.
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
    // One field at a time: the one already open elsewhere is given up.
    if (auto* parent = getParentComponent())
        for (auto* autre : parent->getChildren())
            if (auto* b = dynamic_cast<Bouton*>(autre); b != nullptr && b != this) b->fermerSaisie();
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
    donnerClavier(*saisie);
}

void ModulationEditor::Bouton::donnerClavier(juce::Component& c)
{
    if (auto* editeur = findParentComponentOfClass<ModulationEditor>())
        editeur->donnerClavier(c);
    else
        c.grabKeyboardFocus();
}

void ModulationEditor::Bouton::fermerSaisie()
{
    if (saisie == nullptr) return;
    saisie->surAbandon = nullptr;
    const bool avaitFocus = saisie->hasKeyboardFocus(true);
    saisie.reset();
    if (avaitFocus) donnerClavier(reglage);
    repaint();
}

void ModulationEditor::Bouton::appliquerSaisie(const juce::String& saisi)
{
    const auto& definition = *std::find_if(modulation::PARAMETRES.begin(), modulation::PARAMETRES.end(),
                                           [this](const auto& d) { return getComponentID() == d.id; });
    // Unreadable text leaves the parameter untouched and the field open, ready to be corrected.
    if (!modulation::lireValeur(saisi.toStdString(), definition))
    {
        saisie->signalerIllisible();
        return;
    }
    // Through the parameter's own reading, as one gesture.
    const float valeur = parametre->getValueForText(saisi);
    parametre->beginChangeGesture();
    // The value is already normalised: getValueForText returns 0 to 1, which is what this call
    // expects. The attachment then moves the slider.
    parametre->setValueNotifyingHost(valeur);
    parametre->endChangeGesture();
    fermerSaisie();
}
