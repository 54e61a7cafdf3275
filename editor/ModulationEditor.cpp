#include "editor/ModulationEditor.h"

#include "assets/DecorClair.h"
#include "editor/Aides.h"
#include "editor/Autonome.h"
#include "editor/Bouton.h"
#include "editor/BoutonAuto.h"
#include "editor/BoutonPrereglages.h"
#include "editor/CataloguePrereglages.h"
#include "editor/Ecran.h"
#include "editor/Fond.h"
#include "editor/InterrupteurAB.h"
#include "editor/Gabarit.h"
#include "editor/Logo.h"
#include "editor/Modes.h"
#include "editor/Palette.h"
#include "editor/Pastille.h"
#include "editor/Polices.h"
#include "editor/Synchro.h"
#include "editor/TextesValeurs.h"
#include "engine/Parametre.h"
#include "engine/Tables.h"
#include "plugin/ModulationProcessor.h"

namespace
{
namespace P = modulation::parametre;

// For literals with accents: juce::String's plain const char* constructor expects ASCII.
juce::String utf8(const char* texte)
{
    return juce::String::fromUTF8(texte);
}

const char* const SOUS_TITRE = "chorus, flanger, phaser et doubler : épaissir, élargir, faire bouger";

} // namespace

// Here rather than with the processor, so that the processor's room has no arrow up to the window.
juce::AudioProcessorEditor* ModulationProcessor::createEditor()
{
    {
        // The exclusive lock keeps the first creation of JUCE's Desktop singleton from overlapping
        // with any other holder of this mutex. The inner block releases it before the editor's
        // constructor runs.
        const std::lock_guard<std::shared_mutex> ouverture(kerbane::reseau::Membre::ouvertures());
        juce::Desktop::getInstance();
    }
    return new ModulationEditor(*this);
}

ModulationEditor::ModulationEditor(ModulationProcessor& p)
    : juce::AudioProcessorEditor(p), processeur(p), suivi([this](bool sombre) { appliquerTheme(sombre); })
{
    paletteActuelle = &CLAIR;
    fond = std::make_unique<kerbane::decor::Fond>(decorclair::donnees, decorclair::taille);

    auto& arbre = processeur.arbre();
    const auto parametre = [&arbre](P::Indice i) -> juce::RangedAudioParameter&
    { return *arbre.getParameter(modulation::PARAMETRES[i].id); };

    ecran = std::make_unique<Ecran>(processeur);
    ecran->setTooltip(utf8(aides::ECRAN));
    ecran->dessous = [this](juce::Graphics& g) { peindreFond(g); };
    addAndMakeVisible(*ecran);

    modes = std::make_unique<Modes>(parametre(P::mode));
    addAndMakeVisible(*modes);

    creerBoutons();

    synchro = std::make_unique<Synchro>(parametre(P::sync), parametre(P::note));
    addAndMakeVisible(*synchro);

    boutonAuto = std::make_unique<BoutonAuto>(processeur);
    boutonAuto->setTooltip(utf8(aides::AUTO));
    boutonAuto->majEtat();
    boutonAuto->surChangement = [this] { repeindre(zoneStatut); };
    addAndMakeVisible(*boutonAuto);

    creerPrereglages();

    voix->nomRemplacement = [this] { return indiceMode() == modulation::doubler ? "TAKES" : "VOICES"; };
    rate->inactif = [this] { return synchro->actif; };
    rate->texteRemplacement = [this]
    {
        if (!synchro->actif) return juce::String();
        const auto& m = processeur.releves();
        return hertz(modulation::vitesseTempo(m.tempoHote.load(), synchro->note, m.tempsParMesure.load()));
    };

    if (processeur.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        autonome = std::make_unique<kerbane::theme::Autonome>();
    setLookAndFeel(&lookAndFeel);
    // A tip is a card with a soft shadow and rounded corners: the window shows around it.
    infobulles.setOpaque(false);
    lookAndFeel.controleSous = [this](juce::Point<int> point)
    {
        for (auto* c = getComponentAt(point); c != nullptr && c != this; c = c->getParentComponent())
            if (c->getParentComponent() == this) return c->getBoundsInParent(); // transformed: as drawn
        return juce::Rectangle<int>(point, point);
    };
    appliquerTheme(suivi.sombre);
    // The wrappers read the constrainer: a host's size is answered with the nearest of the ratio.
    setConstrainer(&contrainte);
    setResizable(true, true);
    // The background covers every pixel: a host's holder is not painted under the window.
    setOpaque(true);
    setSize(gabarit::LARGEUR, gabarit::HAUTEUR);
    echelleVue = processeur.echelleSauvee().valeur();
    depuisBureau = echelleVue <= 0 && reglages.echelle <= 0;
    choisirEchelle(echelleAOuvrir());
    ouvert = true;
    startTimer(33);
}

// The knobs, one per parameter but the mode and the Sync pair.
void ModulationEditor::creerBoutons()
{
    auto& arbre = processeur.arbre();
    // End labels left empty show the ends of the parameter's range.
    const auto bouton = [&](P::Indice i, Bouton::Options options, const char* aide)
    {
        const auto& d = modulation::PARAMETRES[i];
        const bool signee = d.minimum < 0;
        if (options.gauche.isEmpty()) options.gauche = borne(d.minimum, signee);
        if (options.droite.isEmpty()) options.droite = borne(d.maximum, signee);
        auto b = std::make_unique<Bouton>(arbre, d.id, std::move(options));
        b->setTooltip(utf8(aide));
        addAndMakeVisible(*b);
        return b;
    };
    using O = Bouton::Options;
    const auto signePourcent = [](double v) { return signe(v, 0) + " %"; };
    const auto entier = [](double v) { return juce::String(juce::roundToInt(v)); };
    const auto decibels = [](double v) { return signe(v, 1) + " dB"; };
    mix = bouton(P::mix,
                 O().avecNom("MIX")
                     .enGrand()
                     .avecTexte(pourcent)
                     .avecBouts("DRY", "WET")
                     .avecSousTitre("le mélange : ton son ↔ l'effet"),
                 aides::MIX);
    rate = bouton(P::rate, O().avecNom("RATE").avecTexte(hertz).avecBouts("LENT", "VITE"), aides::RATE);
    depth = bouton(P::depth, O().avecNom("DEPTH").avecTexte(pourcent), aides::DEPTH);
    feedback = bouton(P::feedback, O().avecNom("FEEDBACK").avecTexte(signePourcent), aides::FEEDBACK);
    voix = bouton(P::voix, O().avecNom("VOICES").avecTexte(entier), aides::VOIX);
    detune = bouton(P::detune, O().avecNom("DETUNE").avecTexte(texteDetune), aides::DETUNE);
    delaiChorus = bouton(P::delaiChorus, O().avecNom("DELAY").avecTexte(millisecondes), aides::DELAI_CHORUS);
    delaiDoubler =
        bouton(P::delaiDoubler, O().avecNom("DELAY").avecTexte(millisecondes), aides::DELAI_DOUBLER);
    largeur = bouton(P::largeur, O().avecNom("WIDTH").avecTexte(pourcent).avecBouts("MONO", "LARGE"),
                     aides::LARGEUR);
    coupeHaut =
        bouton(P::coupeHaut, O().avecNom("HIGH CUT").avecTexte(texteCoupeHaut).avecBouts(nullptr, "OFF"),
               aides::COUPE_HAUT);
    coupeBas = bouton(P::coupeBas, O().avecNom("LOW CUT").avecTexte(hertz), aides::COUPE_BAS);
    sortie = bouton(P::sortie, O().avecNom("OUTPUT").avecTexte(decibels), aides::SORTIE);
}

// The preset button, its arrows, the A/B switch and its copy pill.
void ModulationEditor::creerPrereglages()
{
    catalogue = std::make_unique<CataloguePrereglages>(processeur);
    prereglages = std::make_unique<BoutonPrereglages>(processeur, *catalogue);
    prereglages->surMessage = [this](const juce::String& message, bool echec) { annoncer(message, echec); };
    addAndMakeVisible(*prereglages);
    const auto pas = [this](int sens)
    {
        catalogue->avancer(sens);
        prereglages->actualiser();
    };
    precedent = std::make_unique<Pastille>("precedent", utf8("Préréglage précédent"), utf8(aides::PRECEDENT));
    precedent->fleche = -1;
    precedent->surClic = [pas] { pas(-1); };
    suivant = std::make_unique<Pastille>("suivant", utf8("Préréglage suivant"), utf8(aides::SUIVANT));
    suivant->fleche = 1;
    suivant->surClic = [pas] { pas(1); };
    ab = std::make_unique<InterrupteurAB>(processeur);
    ab->setTooltip(utf8(aides::AB));
    copie = std::make_unique<Pastille>("copie", utf8("Copier A → B"), utf8(aides::COPIE));
    copie->surClic = [this]
    {
        processeur.comparaison().copier(processeur.arbre(), processeur.comparaison().actif());
        annoncer(copie->texte().fromFirstOccurrenceOf(" ", false, false) + utf8(" : copié."), false);
    };
    taille = std::make_unique<Pastille>("taille", "%", utf8(aides::TAILLE));
    taille->setTitle(utf8("Taille de la fenêtre"));
    taille->surClic = [this]
    {
        auto m = menuTaille();
        // A menu takes its own look-and-feel, not its target's: the window's colours are given to it.
        m.setLookAndFeel(&getLookAndFeel());
        m.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(taille.get()),
                        [sur = juce::Component::SafePointer<ModulationEditor>(this)](int choix)
                        {
                            if (sur != nullptr) sur->choisirDansMenuTaille(choix);
                        });
    };
    for (auto* c : std::initializer_list<juce::Component*>{precedent.get(), suivant.get(), ab.get(), copie.get(),
                                                            taille.get()})
        addAndMakeVisible(*c);
}

ModulationEditor::~ModulationEditor()
{
    stopTimer();
    resizableCorner.reset();
    setConstrainer(nullptr);
    setLookAndFeel(nullptr);
}

void ModulationEditor::choisirEchelle(double e)
{
    const auto t = tailleFenetre::taille(e);
    setSize(t.x, t.y);
}

void ModulationEditor::repeindre(juce::Rectangle<int> zone)
{
    repaint(zone.toFloat().transformedBy(juce::AffineTransform::scale(static_cast<float>(facteurEchelle)))
                .getSmallestIntegerContainer());
}

int ModulationEditor::indiceMode() const
{
    return ecran->reglagesActuels().mode; // rounded and limited as the audio callback does
}

void ModulationEditor::appliquerTheme(bool)
{
    // Automatic is the light palette: the window sits on its own dark decoration whatever the
    // system's mode. Dark is the user's choice only.
    paletteActuelle = reglages.theme == ReglagesUtilisateur::sombre ? &SOMBRE : &CLAIR;
    lookAndFeel.appliquerPalette();
    sendLookAndFeelChange();
    repaint();
}

void ModulationEditor::parentHierarchyChanged()
{
    juce::AudioProcessorEditor::parentHierarchyChanged();
    tailleIncrustee.suivre();
}

void ModulationEditor::resized()
{
    // Wrappers that set the bounds without the constrainer (VST3's view) are put right at once.
    if (!tailleFenetre::juste(getWidth(), getHeight()))
    {
        choisirEchelle(tailleFenetre::pour(getWidth(), getHeight()));
        return;
    }
    facteurEchelle = static_cast<double>(getWidth()) / gabarit::LARGEUR;
    if (ouvert)
    {
        processeur.echelleSauvee().choisir(facteurEchelle);
        echelleVue = processeur.echelleSauvee().valeur();
        depuisBureau = false;
    }
    const auto transformation = juce::AffineTransform::scale(static_cast<float>(facteurEchelle));
    lookAndFeel.echelle = static_cast<float>(facteurEchelle);
    for (auto* c : getChildren())
        if (c != &infobulles && c != resizableCorner.get()) c->setTransform(transformation);

    namespace G = gabarit;
    const int W = G::LARGEUR; // the layout is in 1× pixels
    zoneEntete = G::ENTETE.dans(W);
    zoneModes = G::MODES.dans(W);
    zoneEcran = G::ECRAN.dans(W);
    zoneBoutons = G::BOUTONS.dans(W);
    zoneStatut = G::STATUT.dans(W);

    boutonAuto->setBounds(zoneEntete.getRight() - G::AUTO_LARGEUR,
                          zoneEntete.getY() + zoneEntete.getHeight() / 2 - G::AUTO_HAUTEUR / 2,
                          G::AUTO_LARGEUR, G::AUTO_HAUTEUR);
    taille->setBounds(boutonAuto->getX() - G::PREREGLAGES_ECART - G::TAILLE_LARGEUR,
                      zoneEntete.getCentreY() - G::PREREGLAGES_HAUTEUR / 2, G::TAILLE_LARGEUR,
                      G::PREREGLAGES_HAUTEUR);
    prereglages->setBounds(taille->getX() - G::TAILLE_ECART - G::PREREGLAGES_LARGEUR, taille->getY(),
                           G::PREREGLAGES_LARGEUR, G::PREREGLAGES_HAUTEUR);
    // Leftwards from the preset button, on its line.
    auto pilule = [&, x = prereglages->getX()](juce::Component& c, int ecart, int large) mutable
    {
        x -= ecart + large;
        c.setBounds(x, prereglages->getY(), large, G::PREREGLAGES_HAUTEUR);
    };
    pilule(*suivant, G::FLECHES_ECART, G::FLECHE_LARGEUR);
    pilule(*precedent, G::FLECHE_ECART, G::FLECHE_LARGEUR);
    pilule(*ab, G::AB_ECART, G::AB_LARGEUR);
    pilule(*copie, G::COPIE_ECART, G::COPIE_LARGEUR);
    modes->setBounds(zoneModes);
    ecran->setBounds(zoneEcran);
    mix->setBounds(zoneBoutons.getX() + G::MIX_X, zoneBoutons.getY() + G::MIX_Y, G::MIX_LARGEUR,
                   G::MIX_HAUTEUR);
    placerBoutons(indiceMode());

    // The cards that cast a shadow on the background; a mode change moves none of them, so the
    // rendered background stays.
    std::vector<kerbane::decor::Carte> cartes;
    for (int i = 0; i < modulation::NOMBRE_MODES; ++i)
        cartes.push_back({modes->carte(i) + zoneModes.getPosition().toFloat(), G::RAYON_MODE});
    cartes.push_back({zoneEcran.toFloat(), G::RAYON_ECRAN});
    cartes.push_back({zoneBoutons.toFloat(), G::RAYON_PANNEAU});
    cartes.push_back({boutonAuto->getBounds().toFloat(), G::RAYON_AUTO});
    if (cartes != fond->cartes)
    {
        fond->cartes = std::move(cartes);
        fond->oublier();
        ecran->oublier();
    }
}

void ModulationEditor::placerBoutons(int m)
{
    // Recording the mode here is what stops rafraichir from laying the window out again at every
    // tick; the panel's first title is chosen from it too.
    modeAffiche = m;
    using Rangee = std::vector<Bouton*>;
    Rangee mouvement, son;
    switch (m)
    {
    case modulation::chorus:
        mouvement = {rate.get(), depth.get(), voix.get(), delaiChorus.get()};
        son = {largeur.get(), coupeHaut.get(), coupeBas.get(), sortie.get()};
        break;
    case modulation::flanger:
    case modulation::phaser:
        mouvement = {rate.get(), depth.get(), feedback.get()};
        son = {largeur.get(), sortie.get()};
        break;
    // The doubler, and also the fallback for any other value. It has no Rate knob, which matters
    // for Sync below.
    default:
        mouvement = {voix.get(), detune.get(), delaiDoubler.get()};
        son = {largeur.get(), coupeHaut.get(), coupeBas.get(), sortie.get()};
        break;
    }

    // Everything is hidden first and the two rows then show their own knobs, so nothing from the
    // previous mode stays behind.
    for (auto* b : {rate.get(), depth.get(), feedback.get(), voix.get(), detune.get(), delaiChorus.get(),
                    delaiDoubler.get(), largeur.get(), coupeHaut.get(), coupeBas.get(), sortie.get()})
        b->setVisible(false);
    synchro->setVisible(false);

    // Tab follows the layout: modes, Mix, the first row, Sync, the second row, Auto.
    int ordre = 0;
    // JUCE reads 0 as no explicit order, so numbering starts at 1. In chorus: modes 1, Mix 2,
    // first row 3 to 6, Sync 7, second row 8 to 11, Auto 12.
    modes->setExplicitFocusOrder(++ordre);
    mix->setExplicitFocusOrder(++ordre);
    namespace G = gabarit;
    // Each row centred in the width right of the separator.
    const int u = zoneBoutons.getWidth() - G::RANGEES_X - G::RANGEES_MARGE_DROITE;
    const auto placer = [&](const Rangee& rangee, int y)
    {
        // Half of the unused width goes before the row. If 700 pixels were free and knobs were 100
        // wide, three would start 200 in and four 150 in.
        int x =
            zoneBoutons.getX() + G::RANGEES_X + (u - G::BOUTON_LARGEUR * static_cast<int>(rangee.size())) / 2;
        for (auto* b : rangee)
        {
            b->setBounds(x, y, G::BOUTON_LARGEUR, G::BOUTON_HAUTEUR);
            b->setVisible(true);
            b->setExplicitFocusOrder(++ordre);
            x += G::BOUTON_LARGEUR;
        }
    };
    placer(mouvement, zoneBoutons.getY() + G::RANGEE_MOUVEMENT_Y);
    synchro->setExplicitFocusOrder(++ordre);
    placer(son, zoneBoutons.getY() + G::RANGEE_SON_Y);
    boutonAuto->setExplicitFocusOrder(++ordre);

    // Sync hangs from the Rate knob's position, so this must follow the placing of the first row.
    // The doubler does not place Rate, and Sync stays hidden there.
    if (m != modulation::doubler)
    {
        synchro->setBounds(rate->getX() + G::SYNC_DX, zoneBoutons.getY() + G::SYNC_Y, G::SYNC_LARGEUR,
                           G::SYNC_HAUTEUR);
        synchro->setVisible(true);
    }
}

void ModulationEditor::peindreFond(juce::Graphics& g)
{
    if (paletteActuelle == &CLAIR)
        fond->peindre(g, gabarit::LARGEUR, gabarit::HAUTEUR);
    else
        g.fillAll(paletteActuelle->fond);
}

void ModulationEditor::paint(juce::Graphics& g)
{
    tailleIncrustee.peinte();
    const Palette& c = *paletteActuelle;
    // The header and the status line lie on the decoration's dark bands.
    const Palette& h = paletteActuelle == &CLAIR ? SOMBRE : c;

    // The display is opaque, but the framework paints a parent under a scaled child all the same:
    // the whole pixels it covers are left out, so that its frames cost the window nothing.
    const auto e = static_cast<float>(facteurEchelle);
    const auto sousEcran = zoneEcran.toFloat() * e;
    const juce::Rectangle<int> couverte(
        juce::Point<int>(static_cast<int>(std::ceil(sousEcran.getX())), static_cast<int>(std::ceil(sousEcran.getY()))),
        juce::Point<int>(static_cast<int>(std::floor(sousEcran.getRight())),
                         static_cast<int>(std::floor(sousEcran.getBottom()))));
    if (ecran->isVisible() && !couverte.isEmpty()) g.excludeClipRegion(couverte);

    g.addTransform(juce::AffineTransform::scale(e));
    peindreFond(g);

    modulation::dessinerLogo(
        g, {static_cast<float>(zoneEntete.getX()), static_cast<float>(zoneEntete.getCentreY())}, 15.0f,
        h.logoTexte, 1.0f, h.logoDebut, h.logoFin);
    g.setColour(h.texteDiscret);
    g.setFont(police(gabarit::TEXTE_SOUS_TITRE, false));
    g.drawText(utf8(SOUS_TITRE), zoneEntete.withTrimmedLeft(144), juce::Justification::centredLeft, false);

    peindrePanneau(g, c);
    peindreStatut(g, h);
}

void ModulationEditor::timerCallback()
{
    rafraichir();
}

void ModulationEditor::rafraichir()
{
    tailleIncrustee.suivre();
    if (compteurTheme++ >= 29)
    {
        compteurTheme = 0;
        suivi.verifier();
    }

    // A state restored while the window is open brings its size.
    if (const double e = processeur.echelleSauvee().valeur(); e > 0 && e != echelleVue)
    {
        echelleVue = e;
        choisirEchelle(tenirALEcran(e));
    }

    if (const int m = indiceMode(); m != modeAffiche)
    {
        resized();
        repaint();
    }

    if (const bool relie = processeur.membre().connecte.load(); relie != relieAffiche)
    {
        relieAffiche = relie;
        repeindre(zoneStatut);
    }

    // Whether a tempo was received counts too: a host at exactly the assumed 120 BPM changes only that.
    const auto& releves = processeur.releves();
    const double tempo = releves.tempoHote.load();
    const bool recu = releves.tempoRecu.load();
    if (std::abs(tempo - tempoAffiche) > 0.01 || recu != tempoRecuAffiche)
    {
        tempoAffiche = tempo;
        tempoRecuAffiche = recu;
        repeindre(zoneStatut);
        rate->repaint();
    }

    // The Rate knob's synced text and inactive look follow Sync, the note and the bar, whichever
    // moved them: the menu, automation or a restored state.
    if (const auto vitesse = std::make_tuple(synchro->actif, synchro->note, releves.tempsParMesure.load());
        vitesse != vitesseAffichee)
    {
        vitesseAffichee = vitesse;
        rate->repaint();
    }

    if (ecran->majCache(ecran->reglagesActuels(), releves.posHisto.load(), releves.posStereo.load(),
                        processeur.moteur().lfo().phaseDoublePubliee.load(std::memory_order_relaxed)))
        ecran->repaint();

    boutonAuto->majEtat();
    ab->majEtat();
    copie->changerTexte(processeur.comparaison().actif() == Comparaison::a ? utf8("Copier A → B")
                                                                           : utf8("Copier B → A"));

    if (const auto message = processeur.autoReglage().messageActuel(); message != messageAuto)
    {
        messageAuto = message;
        messagePrereglages.clear(); // Auto's news comes first
        repeindre(zoneStatut);
    }
}
