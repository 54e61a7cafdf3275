#include "editor/CataloguePrereglages.h"

#include "plugin/ModulationProcessor.h"
#include "plugin/Programmes.h"

CataloguePrereglages::CataloguePrereglages(ModulationProcessor& p, DossierPrereglages d)
    : dossier(std::move(d)), processeur(p)
{
    relire();
}

void CataloguePrereglages::relire()
{
    lesUtilisateurs = dossier.lister();
}

std::vector<CataloguePrereglages::Element> CataloguePrereglages::suite() const
{
    std::vector<Element> s;
    for (int i = 0; i < programmes::NOMBRE; ++i) s.push_back({programmes::nom(i), programmes::valeurs(i), i});
    for (const auto& e : lesUtilisateurs)
        if (e.valeurs) s.push_back({e.nom, *e.valeurs, -1});
    return s;
}

juce::String CataloguePrereglages::nomAffiche() const
{
    const auto v = programmes::actuelles(processeur.arbre());
    const auto& charge = processeur.prereglageCharge();
    if (charge && modulation::memesValeurs(v, charge->valeurs)) return charge->nom;
    const int k = programmes::correspondant(v);
    if (k > 0) return programmes::nom(k);
    if (k == 0) return {};
    for (const auto& e : lesUtilisateurs)
        if (e.valeurs && modulation::memesValeurs(v, *e.valeurs)) return e.nom;
    return charge ? charge->nom + " *" : juce::String();
}

bool CataloguePrereglages::utilisateurCharge() const
{
    const auto& charge = processeur.prereglageCharge();
    if (!charge) return false;
    // A factory preset is one of the programs, by name and values.
    for (int i = 0; i < programmes::NOMBRE; ++i)
        if (programmes::nom(i) == charge->nom &&
            modulation::memesValeurs(programmes::valeurs(i), charge->valeurs))
            return false;
    return existe(charge->nom);
}

bool CataloguePrereglages::existe(const juce::String& nom) const
{
    for (const auto& e : lesUtilisateurs)
        if (e.valeurs && e.nom == nom) return true;
    return false;
}

void CataloguePrereglages::charger(const Element& e)
{
    // At the defaults the button shows no preset: nothing is marked changed from them.
    if (e.programme == 0)
        processeur.prereglageCharge().reset();
    else
        processeur.prereglageCharge() = PrereglageUtilisateur{e.nom, e.valeurs};
    if (e.programme >= 0)
        processeur.setCurrentProgram(e.programme);
    else
        programmes::appliquer(processeur.arbre(), e.valeurs);
}

int CataloguePrereglages::position(const std::vector<Element>& s) const
{
    const auto v = programmes::actuelles(processeur.arbre());
    const auto& charge = processeur.prereglageCharge();
    for (std::size_t i = 0; i < s.size(); ++i)
        if (charge && s[i].nom == charge->nom) return static_cast<int>(i);
    for (std::size_t i = 0; i < s.size(); ++i)
        if (modulation::memesValeurs(v, s[i].valeurs)) return static_cast<int>(i);
    return -1;
}

void CataloguePrereglages::avancer(int sens)
{
    relire();
    const auto s = suite();
    const int n = static_cast<int>(s.size());
    const int ici = position(s);
    const int la = ici < 0 ? (sens > 0 ? 0 : n - 1) : ((ici + sens) % n + n) % n;
    const auto& e = s[static_cast<std::size_t>(la)];
    if (e.programme == 0)
        processeur.prereglageCharge().reset();
    else
        processeur.prereglageCharge() = PrereglageUtilisateur{e.nom, e.valeurs};
    programmes::appliquerChangements(processeur.arbre(), e.valeurs);
}

bool CataloguePrereglages::enregistrer(const juce::String& nom)
{
    const PrereglageUtilisateur p{fichierPrereglage::nomPropre(nom),
                                  programmes::actuelles(processeur.arbre())};
    const bool fait = dossier.enregistrer(p);
    if (fait) processeur.prereglageCharge() = p;
    relire();
    return fait;
}

bool CataloguePrereglages::renommerCharge(const juce::String& nom)
{
    if (!utilisateurCharge()) return false;
    auto& charge = *processeur.prereglageCharge();
    const bool fait = dossier.renommer(charge.nom, nom);
    if (fait) charge.nom = fichierPrereglage::nomPropre(nom);
    relire();
    return fait;
}

bool CataloguePrereglages::supprimerCharge()
{
    if (!utilisateurCharge()) return false;
    const bool fait = dossier.supprimer(processeur.prereglageCharge()->nom);
    if (fait) processeur.prereglageCharge().reset();
    relire();
    return fait;
}
