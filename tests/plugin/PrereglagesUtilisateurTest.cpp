// The user's preset files on a real folder: what is written reads back exactly, what is not a
// preset of ours in full is refused, names cannot leave the folder, and writes are never seen half
// done.
#include "plugin/DossierPrereglages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace
{
namespace P = modulation::parametre;

// Values off every default and off the decimal grid where the step allows it.
modulation::Valeurs valeursEssai()
{
    return {2.0f,  1.0f,  3.37f, 9.0f,    81.0f,  -42.0f, 3.0f, 25.3f,
            17.3f, 31.9f, 61.0f, 8123.0f, 207.0f, 35.0f,  -6.4f};
}

struct Dossier : ::testing::Test
{
    juce::TemporaryFile racine{"", juce::TemporaryFile::putNumbersInBrackets};
    juce::File chemin;
    void SetUp() override { chemin = racine.getFile().getChildFile("presets"); }
    void TearDown() override { racine.getFile().deleteRecursively(); }
    DossierPrereglages dossier() const { return DossierPrereglages(chemin); }
};

std::optional<PrereglageUtilisateur> lireTexte(const std::string& t)
{
    return fichierPrereglage::lire(t.data(), t.size());
}

std::string texteValide(const juce::String& nom = "Essai")
{
    return fichierPrereglage::ecrire({nom, valeursEssai()}).toStdString();
}

std::string remplacer(std::string t, const std::string& de, const std::string& par)
{
    const auto i = t.find(de);
    EXPECT_NE(i, std::string::npos) << de;
    if (i != std::string::npos) t.replace(i, de.size(), par);
    return t;
}
} // namespace

TEST_F(Dossier, APresetReadsBackBitForBitWithItsNameAndVersionInReadableXml)
{
    const auto v = valeursEssai();
    ASSERT_TRUE(dossier().enregistrer({juce::String::fromUTF8("Chœurs du soir"), v}));
    const auto fichier = chemin.getChildFile(juce::String::fromUTF8("Chœurs du soir.xml"));
    ASSERT_TRUE(fichier.existsAsFile());
    const auto texte = fichier.loadFileAsString();
    const auto document = juce::parseXML(texte);
    ASSERT_NE(document, nullptr) << texte;
    EXPECT_EQ(document->getStringAttribute("nom"), juce::String::fromUTF8("Chœurs du soir"));
    EXPECT_EQ(document->getStringAttribute("version"), JucePlugin_VersionString);
    EXPECT_GE(juce::StringArray::fromLines(texte).size(), 16) << "one line per parameter";

    const auto lu = DossierPrereglages::lireFichier(fichier);
    ASSERT_TRUE(lu.has_value());
    EXPECT_EQ(lu->nom, juce::String::fromUTF8("Chœurs du soir"));
    for (std::size_t i = 0; i < v.size(); ++i)
        EXPECT_EQ(lu->valeurs[i], v[i]) << modulation::PARAMETRES[i].id;

    // Every float of a range survives, not only short decimals.
    auto extremes = v;
    extremes[P::rate] = std::nextafter(10.0f, 0.0f);
    extremes[P::sortie] = std::nextafter(-12.0f, 0.0f);
    const auto t = fichierPrereglage::ecrire({"x", extremes}).toStdString();
    const auto relu = lireTexte(t);
    ASSERT_TRUE(relu.has_value());
    EXPECT_EQ(relu->valeurs, extremes);
}

TEST_F(Dossier, WhatIsNotAWholePresetOfOursIsRefused)
{
    const auto valide = texteValide();
    ASSERT_TRUE(lireTexte(valide).has_value());
    juce::Random aleatoire(5);
    std::string hasard(3000, '\0');
    for (auto& c : hasard) c = static_cast<char>(aleatoire.nextInt(256));
    const struct
    {
        const char* cas;
        std::string texte;
    } cas[] = {
        {"random bytes", hasard},
        {"empty", ""},
        {"truncated", valide.substr(0, valide.size() / 2)},
        {"truncated at the last element", valide.substr(0, valide.rfind("</ONDEVAL>"))},
        {"NaN", remplacer(valide, "value=\"81\"", "value=\"nan\"")},
        {"infinite", remplacer(valide, "value=\"81\"", "value=\"inf\"")},
        {"above the range", remplacer(valide, "value=\"81\"", "value=\"100.5\"")},
        {"below the range", remplacer(valide, "value=\"-6.4\"", "value=\"-12.1\"")},
        {"a mode between two", remplacer(valide, "id=\"mode\" value=\"2\"", "id=\"mode\" value=\"1.5\"")},
        {"a mode past the last", remplacer(valide, "id=\"mode\" value=\"2\"", "id=\"mode\" value=\"4\"")},
        {"a number and text", remplacer(valide, "value=\"81\"", "value=\"81abc\"")},
        {"a parameter missing", remplacer(valide, "<PARAM id=\"mix\" value=\"35\"/>", "")},
        {"a parameter twice", remplacer(valide, "<PARAM id=\"mix\" value=\"35\"/>",
                                        "<PARAM id=\"mix\" value=\"35\"/><PARAM id=\"mix\" value=\"3\"/>")},
        {"an unknown parameter", remplacer(valide, "<PARAM id=\"mix\"", "<PARAM id=\"mixe\"")},
        {"no name", remplacer(valide, "nom=\"Essai\"", "")},
        {"a name of spaces", remplacer(valide, "nom=\"Essai\"", "nom=\"   \"")},
        {"another plug-in's state",
         remplacer(remplacer(valide, "<ONDEVAL", "<AUTREPLUGIN"), "</ONDEVAL>", "</AUTREPLUGIN>")},
        {"not UTF-8", remplacer(valide, "Essai", "Ess\xC0\x80i")},
    };
    for (const auto& c : cas) EXPECT_FALSE(lireTexte(c.texte).has_value()) << c.cas;

    // In the folder: refused files are listed as unreadable under their file name, never applied.
    const auto d = dossier();
    ASSERT_TRUE(d.enregistrer({"Bon", valeursEssai()}));
    for (const auto& c : cas)
    {
        juce::FileOutputStream flux(
            chemin.getChildFile(juce::String(c.cas).replaceCharacter('\'', '_') + ".xml"));
        ASSERT_TRUE(flux.openedOk());
        flux.write(c.texte.data(), c.texte.size());
    }
    // 30 MB that start like a preset: not read at all.
    {
        juce::FileOutputStream flux(chemin.getChildFile("enorme.xml"));
        ASSERT_TRUE(flux.openedOk());
        flux.writeText(juce::String(valide).upToLastOccurrenceOf("</ONDEVAL>", false, false), false, false,
                       nullptr);
        const std::string commentaire(1 << 20, ' ');
        for (int i = 0; i < 30; ++i) flux.write(commentaire.data(), commentaire.size());
    }
    const auto liste = d.lister();
    ASSERT_EQ(liste.size(), std::size(cas) + 2);
    int lisibles = 0;
    for (const auto& e : liste)
    {
        if (e.valeurs)
        {
            ++lisibles;
            EXPECT_EQ(e.nom, "Bon");
        }
        else
            EXPECT_EQ(e.nom, e.fichier.getFileNameWithoutExtension());
    }
    EXPECT_EQ(lisibles, 1);
    EXPECT_FALSE(DossierPrereglages::lireFichier(chemin.getChildFile("enorme.xml")).has_value());
    EXPECT_FALSE(d.trouver("enorme").has_value());
}

TEST_F(Dossier, HostileNamesSaveInsideTheFolderAndKeepTheirShownName)
{
    const auto d = dossier();
    const char* const noms[] = {
        "../../x",          "/etc/passwd", "..", ".cache", "a\\b:c*d?e\"f<g>h|i", "tab\there\nnew line",
        " .. leading dots", "con"};
    const juce::String long_ = juce::String::repeatedString(juce::String::fromUTF8("é"), 200);
    juce::StringArray tous(noms, static_cast<int>(std::size(noms)));
    tous.add(long_);
    for (const auto& nom : tous)
    {
        SCOPED_TRACE(nom);
        ASSERT_TRUE(d.enregistrer({nom, valeursEssai()}));
    }
    const auto dehors = racine.getFile().findChildFiles(juce::File::findFilesAndDirectories, false);
    EXPECT_EQ(dehors.size(), 1) << "only the presets folder beside it";
    EXPECT_FALSE(racine.getFile().getChildFile("x").exists());
    const auto fichiers = chemin.findChildFiles(juce::File::findFilesAndDirectories, false, "*");
    EXPECT_EQ(fichiers.size(), tous.size());
    for (const auto& f : fichiers)
    {
        SCOPED_TRACE(f.getFileName());
        EXPECT_EQ(f.getParentDirectory(), chemin);
        EXPECT_FALSE(f.getFileName().startsWithChar('.'));
        EXPECT_LE(f.getFileName().getNumBytesAsUTF8(), 80u + 4u);
        const auto nom = f.getFileName();
        for (auto p = nom.getCharPointer(); !p.isEmpty(); ++p) EXPECT_GE(*p, 0x20u);
    }
    // The names shown are the given ones, control characters out, long ones cut.
    juce::StringArray lus;
    for (const auto& e : d.lister()) lus.add(e.nom);
    EXPECT_TRUE(lus.contains("../../x"));
    EXPECT_TRUE(lus.contains("a\\b:c*d?e\"f<g>h|i"));
    EXPECT_TRUE(lus.contains("tabherenew line"));
    EXPECT_TRUE(lus.contains(long_.substring(0, fichierPrereglage::NOM_MAX)));
    EXPECT_TRUE(d.trouver("../../x").has_value());
}

TEST_F(Dossier, SavingAgainReplacesRenamingAndDeletingActOnTheNamedPresetOnly)
{
    const auto d = dossier();
    auto v = valeursEssai();
    ASSERT_TRUE(d.enregistrer({"Pad", v}));
    ASSERT_TRUE(d.enregistrer({"Lead", v}));
    v[P::mix] = 80.0f;
    ASSERT_TRUE(d.enregistrer({"Pad", v}));
    ASSERT_EQ(d.lister().size(), 2u) << "replaced, not added";
    EXPECT_EQ(d.trouver("Pad")->valeurs[P::mix], 80.0f);
    EXPECT_EQ(d.trouver("Lead")->valeurs[P::mix], 35.0f);

    // Two names that make one file name are two presets.
    ASSERT_TRUE(d.enregistrer({"a/b", v}));
    ASSERT_TRUE(d.enregistrer({"a_b", valeursEssai()}));
    EXPECT_EQ(d.trouver("a/b")->valeurs[P::mix], 80.0f);
    EXPECT_EQ(d.trouver("a_b")->valeurs[P::mix], 35.0f);

    EXPECT_FALSE(d.renommer("Pad", "Lead")) << "a name in use";
    EXPECT_FALSE(d.renommer("Absent", "Autre"));
    ASSERT_TRUE(d.renommer("Pad", "Nappe"));
    EXPECT_FALSE(d.trouver("Pad").has_value());
    EXPECT_EQ(d.trouver("Nappe")->valeurs[P::mix], 80.0f);
    EXPECT_FALSE(chemin.getChildFile("Pad.xml").exists());
    ASSERT_TRUE(d.supprimer("Lead"));
    EXPECT_FALSE(d.supprimer("Lead"));
    juce::StringArray restent;
    for (const auto& e : d.lister()) restent.add(e.nom);
    restent.sort(false);
    EXPECT_EQ(restent.joinIntoString("|"), "Nappe|a/b|a_b");
}

TEST_F(Dossier, AFileBeingWrittenIsNeverListed)
{
    const auto d = dossier();
    ASSERT_TRUE(d.enregistrer({"Pad", valeursEssai()}));
    // What a write cut short leaves beside the presets, and what leaves nothing of the old file.
    const auto t = texteValide("Pad");
    chemin.getChildFile(".Pad.xml.ecriture").replaceWithData(t.data(), t.size() / 2);
    chemin.getChildFile(".Cache.xml").replaceWithData(t.data(), t.size());
    ASSERT_EQ(d.lister().size(), 1u);
    auto v = valeursEssai();
    v[P::depth] = 12.0f;
    ASSERT_TRUE(d.enregistrer({"Pad", v}));
    EXPECT_EQ(d.lister().size(), 1u);
    EXPECT_EQ(d.trouver("Pad")->valeurs[P::depth], 12.0f);
    EXPECT_EQ(chemin.findChildFiles(juce::File::findFiles, false, "*.ecriture").size(), 1)
        << "the write took its own temporary file's place and left the stray one alone";
}

TEST(PrereglagesUtilisateur, TheFolderFollowsXdgDataHome)
{
    const char* avant = std::getenv("XDG_DATA_HOME");
    const std::string garde = avant != nullptr ? avant : "";
    setenv("XDG_DATA_HOME", "/tmp/ailleurs", 1);
    EXPECT_EQ(DossierPrereglages::parDefaut().getFullPathName(), "/tmp/ailleurs/Ondeval/presets");
    setenv("XDG_DATA_HOME", "relatif", 1); // to be ignored
    EXPECT_EQ(DossierPrereglages::parDefaut(), juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                                                   .getChildFile(".local/share/Ondeval/presets"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DossierPrereglages::parDefaut(), juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                                                   .getChildFile(".local/share/Ondeval/presets"));
    if (avant != nullptr) setenv("XDG_DATA_HOME", garde.c_str(), 1);
}
