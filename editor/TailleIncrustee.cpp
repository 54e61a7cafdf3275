// The framework's X11 declarations bring the X headers' macros with them: kept to this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/TailleIncrustee.h"

TailleIncrustee::TailleIncrustee(juce::Component& f) : fenetre(f) {}

TailleIncrustee::~TailleIncrustee()
{
    if (haut != nullptr) haut->removeComponentListener(this);
}

void TailleIncrustee::suivre()
{
    auto* nouveau = fenetre.getTopLevelComponent();
    // A window of its own (the Standalone's, a test's) is sized through the window manager.
    if (nouveau == &fenetre || dynamic_cast<juce::ResizableWindow*>(nouveau) != nullptr ||
        juce::JUCEApplicationBase::isStandaloneApp())
        nouveau = nullptr;
    if (nouveau != haut)
    {
        if (haut != nullptr) haut->removeComponentListener(this);
        haut = nouveau;
        if (haut != nullptr) haut->addComponentListener(this);
    }
    annoncer();
}

void TailleIncrustee::componentMovedOrResized(juce::Component&, bool, bool)
{
    // Called after the framework has set the window's bounds and with them its own hints, which
    // leave these out: told again.
    annoncee = {};
    annoncer();
}

void TailleIncrustee::peinte()
{
    if (peinteDepuis) return;
    peinteDepuis = true;
    annoncee = {};
}

void TailleIncrustee::componentBeingDeleted(juce::Component& c)
{
    if (&c == haut) haut = nullptr;
}

void TailleIncrustee::annoncer()
{
#if JUCE_LINUX || JUCE_BSD
    auto* pair = haut != nullptr ? haut->getPeer() : nullptr;
    auto* systeme = juce::XWindowSystem::getInstanceWithoutCreating();
    if (pair == nullptr || systeme == nullptr || systeme->getDisplay() == nullptr) return;
    const auto taille = (pair->getBounds().toDouble() * pair->getPlatformScaleFactor()).toNearestInt();
    if (taille.isEmpty() || (pair->getNativeHandle() == annonceA && taille == annoncee)) return;
    if (pair->getNativeHandle() != annonceA) peinteDepuis = false;
    annonceA = pair->getNativeHandle();
    annoncee = taille;
    const auto fenetreX = static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(pair->getNativeHandle()));
    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock verrou;
    auto* indices = x->xAllocSizeHints();
    if (indices == nullptr) return;
    // The framework writes the size alone (USSize, USPosition); the host reads the others.
    indices->flags = USSize | PMinSize | PMaxSize | PBaseSize;
    indices->width = indices->min_width = indices->max_width = indices->base_width = taille.getWidth();
    indices->height = indices->min_height = indices->max_height = indices->base_height = taille.getHeight();
    x->xSetWMNormalHints(systeme->getDisplay(), fenetreX, indices);
    x->xFree(indices);
    // The host reads them through a connection of its own, when it next lays its window out:
    // they must have reached the server by then, not wait in this connection's queue.
    x->xSync(systeme->getDisplay(), False);
#endif
}
