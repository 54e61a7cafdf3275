/*
 * Tests the plug-in's end of the link to an analyser: the choice of port, the JSON helpers, then a
 * real Membre talking over sockets to a FauxAnalyseur in the same process. In the link tests the
 * analyser exists before the member's thread starts, and a test that sends first waits for the
 * "bonjour" announcement. Settings received are applied on the message thread, which is the test's
 * own, so they take effect only while attendreQue or pomper runs its queue. The checks read the
 * analyser's record of messages and connections, and the processor's values and gesture counters.
 */
#include "services/Brancher.h"
#include "services/Connexion.h"
#include "services/Membre.h"
#include "services/Protocole.h"
#include "tests/commun/BoucleMessages.h"
#include "tests/commun/FauxAnalyseur.h"
#include "tests/commun/Fils.h"
#include "tests/services/ProcesseurEssai.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using essai::maintenant;
using kerbane::reseau::Membre;
using kerbane::reseau::premierPort;

namespace
{
// In milliseconds. A wait ends as soon as its condition holds, so a long limit costs time only
// when a test is failing.
constexpr int DELAI = 5000;
// A change leaves with the next 250 ms poll. A loaded machine may delay it by a few polls; a member
// that no longer polls while connected would wait at least the 2000 ms of a search.
constexpr double SONDAGE_LARGE = 1500.0;
// Sends give up after Membre::Connexion::DELAI_ENVOI_MS; against an analyser that reads nothing, a
// send without that limit would never return, so any finite bound proves it, far above the limit.
constexpr double ENVOI_LARGE = 5000.0;

// The suite is pasted in as it stands, which lets a test write what a JSON printer would not, such
// as NaN or 1e999.
std::string regler(const char* suite)
{
    return std::string(R"({"type": "regler", "parametre": "mix", )") + suite + "}";
}

// A "regler" of mix to 75, padded with spaces to exactly `taille` bytes.
std::string reglerRembourre(size_t taille)
{
    auto texte = regler(R"("brut": 75)");
    // The unpadded text is 50 bytes, so 1 MiB takes 1,048,526 spaces, put before the closing brace
    // where JSON ignores them. A taille under 50 would wrap the unsigned difference to a huge
    // count.
    texte.insert(texte.size() - 1, taille - texte.size(), ' ');
    return texte;
}

// Sleeps without running the message queue.
bool attendreSansMessages(const std::function<bool()>& condition, int delaiMs)
{
    const auto fin = maintenant() + delaiMs;
    while (!condition() && maintenant() < fin) juce::Thread::sleep(5);
    // Asked once more after the deadline, so a condition met during the last sleep still counts.
    return condition();
}
} // namespace

// The cases sit on both edges of the accepted range: 1025 is in and 1024 out, 65530 is in and
// 65531 out. From 65530 the five ports that follow still exist, up to 65535.
TEST(Protocole, TheFirstPortComesFromTheVariableOrIs47860)
{
    const struct
    {
        const char* texte;
        int port;
    } cas[] = {{nullptr, 47860}, {"", 47860},      {"50000", 50000}, {"1024", 47860},  {"1025", 1025},
               {"abc", 47860},   {"65530", 65530}, {"65531", 47860}, {"99999", 47860}, {"-50000", 47860}};
    for (const auto& c : cas)
        EXPECT_EQ(kerbane::reseau::portDepuisTexte(c.texte), c.port) << (c.texte ? c.texte : "(absent)");
}

// These keys are in neither ascending nor descending order, so any sorting would show. An empty
// var is written as null.
TEST(Protocole, AnObjectKeepsTheOrderOfItsKeys)
{
    const auto o =
        kerbane::reseau::objet({{"zeta", 1}, {"alpha", "a"}, {"mu", true}, {"liste", juce::var()}});
    EXPECT_EQ(juce::JSON::toString(o, true), R"({"zeta": 1, "alpha": "a", "mu": true, "liste": null})");
}

// Depth is the largest number of brackets and braces open at once, closed later or not: object,
// array, object, array make 4. An escaped quote does not end a string, but the quote after an
// escaped backslash does, so the two arrays that follow it count and give 3.
TEST(Protocole, JsonDepthIgnoresStrings)
{
    const struct
    {
        std::string texte;
        int profondeur;
    } cas[] = {{"", 0},
               {"42", 0},
               {"[]", 1},
               {R"({"a": [1, {"b": []}]})", 4},
               {R"({"a": "[[[[{{{{"})", 1},
               {R"({"a": "\"[[[["})", 1},
               {R"(["\\", [[]]])", 3},
               {std::string(100000, '['), 100000}};
    for (const auto& c : cas)
        EXPECT_EQ(kerbane::reseau::profondeurJson(c.texte.data(), c.texte.size()), c.profondeur)
            << c.texte.substr(0, 40);
}

// Fixture for the link tests: a processor, an analyser and a member, the last two created by each
// test so that it can choose the port and the moment.
class Lien : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The member goes before the analyser and the processor it is attached to, so its thread
        // has ended by the time they disappear.
        membre.reset();
        faux.reset();
    }

    static int port(int rang) { return premierPort() + rang; }

    // Call it once the analyser is in place. The host's name and the parameters are attached
    // before the thread starts, because both go into the announcement, which may leave as soon as
    // a connection opens.
    void demarrer()
    {
        membre = std::make_unique<Membre>("Reseau Kerbane", "Ondeval", "plugin", "1.0.0", true);
        membre->logiciel = "Hote d'essai";
        kerbane::reseau::brancher(*membre, processeur.parametres);
        membre->startThread(juce::Thread::Priority::low);
    }

    // The count runs over the analyser's whole life, reconnections included: after a first
    // announcement, a return is awaited with n = 2.
    bool annonces(size_t n, int delai = DELAI)
    {
        return essai::attendreQue([&] { return faux->nombre("bonjour") >= n; }, delai);
    }

    // Sends `json` then a marker that sets mix to 75, and waits until the marker has been applied:
    // frames are handled in order, so everything before it has been handled too.
    bool envoyerPuisMarquer(const std::string& json)
    {
        // Mix starts away from 75, otherwise the final wait would succeed before the marker
        // arrived. The counters are cleared after this move, so they hold only what the two frames
        // cause: one gesture if the first frame sets nothing, two if it does.
        processeur.poser("mix", 50.0f);
        processeur.debutsGeste = processeur.finsGeste = 0;
        if (!faux->envoyer(json) || !faux->envoyer(regler(R"("brut": 75)"))) return false;
        return essai::attendreQue([&] { return processeur.brut("mix") == 75.0f; }, DELAI);
    }

    // Declared first, hence destroyed last, after the member that refers to its parameters.
    ProcesseurEssai processeur;
    std::unique_ptr<FauxAnalyseur> faux;
    std::unique_ptr<Membre> membre;
};

TEST_F(Lien, FindsTheAnalyserOnTheFourthPortAndAnnouncesItself)
{
    faux = std::make_unique<FauxAnalyseur>(port(3));
    // A second analyser listens further on. A member trying ports in another order could settle
    // there, and its connection count would show it.
    FauxAnalyseur plusLoin(port(5));
    demarrer();
    ASSERT_TRUE(annonces(1));
    EXPECT_EQ(plusLoin.connexions(), 0) << "the ports are tried in ascending order";

    const auto arrivee = faux->recus("bonjour").front();
    // The raw text is checked as well as the parsed message: one line, with the type first and the
    // identifier second.
    EXPECT_EQ(arrivee.texte.find('\n'), std::string::npos);
    EXPECT_EQ(arrivee.texte.rfind(R"({"type": "bonjour", "id": ")", 0), 0u) << arrivee.texte.substr(0, 60);

    const auto& bonjour = arrivee.message;
    EXPECT_EQ(FauxAnalyseur::cles(bonjour),
              (std::vector<std::string>{"type", "id", "plugin", "role", "version", "piste", "logiciel",
                                        "parametres"}));
    const auto id = bonjour["id"].toString();
    EXPECT_EQ(id, membre->identifiant);
    EXPECT_EQ(id.length(), 32);
    EXPECT_TRUE(id.containsOnly("0123456789abcdef")) << id;
    // Without dashes, the version digit of a UUID comes after 8 + 4 hexadecimal digits, at index
    // 12.
    EXPECT_EQ(id[12], '4') << "a version-4 identifier";
    EXPECT_EQ(bonjour["plugin"].toString(), "Ondeval");
    EXPECT_EQ(bonjour["role"].toString(), "plugin");
    EXPECT_EQ(bonjour["version"].toString(), "1.0.0");
    EXPECT_EQ(bonjour["piste"].toString(), "");
    EXPECT_EQ(bonjour["logiciel"].toString(), "Hote d'essai");

    const auto* liste = bonjour["parametres"].getArray();
    ASSERT_NE(liste, nullptr);
    ASSERT_EQ(liste->size(), NOMBRE_PARAMETRES);
    std::map<juce::String, juce::var> parId;
    for (int i = 0; i < liste->size(); ++i)
    {
        const auto& p = liste->getReference(i);
        // The list follows the order of IDS_PARAMETRES; later tests rely on it when they pick an
        // entry by its index.
        EXPECT_EQ(p["id"].toString(), IDS_PARAMETRES[static_cast<size_t>(i)]);
        EXPECT_EQ(FauxAnalyseur::cles(p),
                  (std::vector<std::string>{"id", "nom", "valeur", "brut", "texte", "pas"}));
        parId[p["id"].toString()] = p;
    }
    EXPECT_EQ(parId["rate"]["texte"].toString(), "0.80 Hz");
    EXPECT_EQ(parId["feedback"]["texte"].toString(), "+50 %");
    EXPECT_EQ(parId["coupeHaut"]["texte"].toString(), "12000 Hz");
    EXPECT_EQ(parId["rate"]["nom"].toString(), "Rate");
    // Each parameter travels in two scales: brut in the knob's own units and valeur normalised
    // from 0 to 1, so mix at 50 is also 0.5.
    EXPECT_NEAR(static_cast<double>(parId["mix"]["brut"]), 50.0, 1e-6);
    EXPECT_NEAR(static_cast<double>(parId["mix"]["valeur"]), 0.5, 1e-6);
    EXPECT_TRUE(parId["mix"]["pas"].isInt());
}

TEST_F(Lien, AMovedParameterGivesASingleParametersMessage)
{
    faux = std::make_unique<FauxAnalyseur>(port(0));
    demarrer();
    ASSERT_TRUE(annonces(1));
    // 800 ms covers three polls of 250 ms, enough for a member that sends its list on every poll
    // to be caught.
    essai::pomper(800);
    EXPECT_EQ(faux->nombre("parametres"), 0u) << "nothing changed, nothing sent";

    const double debut = maintenant();
    processeur.poser("coupeHaut", 20000.0f);
    ASSERT_TRUE(essai::attendreQue([&] { return faux->nombre("parametres") >= 1; }, DELAI));
    const auto premier = faux->recus("parametres").front();
    // Uses the arrival time noted by the analyser, so the test's own delay in noticing the message
    // is not counted.
    EXPECT_LT(premier.temps - debut, SONDAGE_LARGE) << "polled every 250 ms";
    essai::pomper(800);
    EXPECT_EQ(faux->nombre("parametres"), 1u);

    EXPECT_EQ(FauxAnalyseur::cles(premier.message), (std::vector<std::string>{"type", "parametres"}));
    const auto* liste = premier.message["parametres"].getArray();
    ASSERT_NE(liste, nullptr);
    ASSERT_EQ(liste->size(), NOMBRE_PARAMETRES);
    // The whole list is sent even for a single move, so the entry keeps its usual place: 11 for
    // coupeHaut, 12 for coupeBas.
    EXPECT_EQ(liste->getReference(11)["id"].toString(), "coupeHaut");
    // At 20000 the value's text becomes "Off", and the unit is still appended.
    EXPECT_EQ(liste->getReference(11)["texte"].toString(), "Off Hz");

    // A message has just left with a poll: a move made now waits for the next poll, one period
    // later, whatever the phase of the first move above was.
    processeur.poser("coupeBas", 100.0f);
    ASSERT_TRUE(essai::attendreQue([&] { return faux->nombre("parametres") >= 2; }, DELAI));
    const double apresUnTour = maintenant();
    // The second move waits for the first to be received; made together, both could leave in one
    // poll and give a single message.
    processeur.poser("coupeBas", 200.0f);
    ASSERT_TRUE(essai::attendreQue([&] { return faux->nombre("parametres") >= 3; }, DELAI));
    const auto messages = faux->recus("parametres");
    EXPECT_LT(messages[2].temps - apresUnTour, SONDAGE_LARGE) << "polled every 250 ms";
    essai::pomper(800);
    EXPECT_EQ(faux->nombre("parametres"), 3u) << "one message per move";
    // In the order of the moves, each with its own value.
    const struct
    {
        size_t rang;
        double coupeBas;
    } ordre[] = {{1, 100.0}, {2, 200.0}};
    for (const auto& o : ordre)
        EXPECT_NEAR(static_cast<double>(messages[o.rang].message["parametres"][12]["brut"]), o.coupeBas, 1e-6)
            << o.rang;
}

// The cases fix how a value is read: brut in the knob's units, valeur times the 0 to 100 range
// (0.25 gives 25), both held within bounds (150 gives 100, -3 gives 0). With both keys brut wins,
// and with neither mix goes to 0.
TEST_F(Lien, ASetMessageSetsTheValueThroughAGestureTheHostSees)
{
    faux = std::make_unique<FauxAnalyseur>(port(0));
    demarrer();
    ASSERT_TRUE(annonces(1));
    const struct
    {
        std::string json;
        float mix;
    } cas[] = {{regler(R"("brut": 75)"), 75.0f},   {regler(R"("valeur": 0.25)"), 25.0f},
               {regler(R"("brut": 150)"), 100.0f}, {regler(R"("brut": -3)"), 0.0f},
               {regler(R"("valeur": 7)"), 100.0f}, {regler(R"("brut": 10, "valeur": 0.9)"), 10.0f},
               {regler(R"("cle": 1)"), 0.0f}};
    for (const auto& c : cas)
    {
        processeur.poser("mix", 50.0f);
        processeur.debutsGeste = processeur.finsGeste = 0;
        ASSERT_TRUE(faux->envoyer(c.json));
        // Waits for the end of the gesture rather than for the value, so that the value and both
        // counters are settled when they are compared.
        EXPECT_TRUE(essai::attendreQue([&] { return processeur.finsGeste.load() >= 1; }, DELAI)) << c.json;
        EXPECT_EQ(processeur.brut("mix"), c.mix) << c.json;
        EXPECT_EQ(processeur.debutsGeste.load(), 1) << c.json;
        EXPECT_EQ(processeur.finsGeste.load(), 1) << c.json;
    }
}

// Each case carries a setting of mix that must be ignored, or text that is no such message, and
// all go through one connection. A case that was obeyed would be hidden by the marker's 75, which
// is why the gestures are counted.
TEST_F(Lien, WhatSetsNothingChangesNothingAndTheConnectionHolds)
{
    faux = std::make_unique<FauxAnalyseur>(port(0));
    demarrer();
    ASSERT_TRUE(annonces(1));

    std::string profond = R"({"type": "regler", "parametre": "mix", "brut": 10, "x": )";
    // Well formed and otherwise a valid setting: only its depth, the object plus 100,000 arrays,
    // sets it apart.
    profond += std::string(100000, '[') + std::string(100000, ']') + "}";
    // The number cases differ in kind: 1e999 overflows a double, while 1e300 fits one but exceeds
    // a float's range of about 3.4e38. The last case is cut after 30 characters, right behind the
    // key "parametre".
    const std::string cas[] = {
        R"({"type": "regler", "parametre": "inconnu", "brut": 10})",
        R"({"type": "bienvenue", "parametre": "mix", "brut": 10})",
        R"({"type": "autre", "parametre": "mix", "brut": 10})",
        R"({"parametre": "mix", "brut": 10})",
        "regler mix 10",
        R"([{"type": "regler", "parametre": "mix", "brut": 10}])",
        R"("regler")",
        "",
        regler(R"("brut": NaN)"),
        regler(R"("brut": "nan")"),
        regler(R"("brut": 1e999)"),
        regler(R"("brut": -1e999)"),
        regler(R"("brut": 1e300)"),
        regler(R"("valeur": "nan")"),
        regler(R"("valeur": 1e999)"),
        profond,
        regler("\"brut\": 10, \"nom\": \"\xff\xfe\xc3\""),
        regler(R"("brut": 10)").substr(0, 30),
    };
    for (const auto& json : cas)
    {
        ASSERT_TRUE(envoyerPuisMarquer(json)) << json.substr(0, 80);
        EXPECT_EQ(processeur.debutsGeste.load(), 1) << "only the marker sets a value: " << json.substr(0, 80);
    }
    // A member that dropped the link on a bad message and came back would still pass the loop; the
    // single connection and announcement rule that out.
    EXPECT_EQ(faux->connexions(), 1);
    EXPECT_EQ(faux->nombre("bonjour"), 1u);
    EXPECT_TRUE(membre->connecte);
}

// The accepting side of the depth limit: one object plus 63 arrays. Mix starts at its default of
// 50, so reaching 20 proves that the message was obeyed.
TEST_F(Lien, SixtyFourLevelsOfNestingAreAccepted)
{
    faux = std::make_unique<FauxAnalyseur>(port(0));
    demarrer();
    ASSERT_TRUE(annonces(1));
    // The object is the first level.
    const auto json = regler(("\"brut\": 20, \"x\": " + std::string(63, '[') + std::string(63, ']')).c_str());
    processeur.debutsGeste = 0;
    ASSERT_TRUE(faux->envoyer(json));
    EXPECT_TRUE(essai::attendreQue([&] { return processeur.brut("mix") == 20.0f; }, DELAI));
}

// Starts a member without brancher, to see what its own handler receives. The types "bienvenue"
// and "regler" are kept from it, while text that is not JSON does arrive, as a value with no type,
// hence the empty string.
TEST_F(Lien, OtherTypesGoToSurMessage)
{
    faux = std::make_unique<FauxAnalyseur>(port(0));
    std::vector<juce::String> vus;
    membre = std::make_unique<Membre>("Reseau Kerbane", "Ondeval", "plugin", "1.0.0", true);
    // Set before the thread starts, so no message can arrive ahead of it. The handler runs on the
    // message thread, which also reads vus, so the vector needs no lock.
    membre->surMessage = [&](const juce::var& m) { vus.push_back(m["type"].toString()); };
    membre->startThread(juce::Thread::Priority::low);
    ASSERT_TRUE(annonces(1));
    for (const char* json : {R"({"type": "bienvenue"})", R"({"type": "regler", "parametre": "mix"})",
                             R"({"type": "autre"})", "pas du json", R"({"type": "fin"})"})
        ASSERT_TRUE(faux->envoyer(json));
    EXPECT_TRUE(essai::attendreQue([&] { return vus.size() >= 3; }, DELAI));
    // Leaves time for an unwanted fourth call to show up before the list is compared.
    essai::pomper(200);
    EXPECT_EQ(vus, (std::vector<juce::String>{"autre", "", "fin"}));
}

// A frame is a header of eight bytes, the magic then the payload's length, both little-endian,
// followed by the payload. For each fault the member must drop the connection, set nothing, keep
// its memory bounded, then connect and announce itself again.
TEST_F(Lien, AMalformedFrameEndsTheConnectionAndTheMemberComesBack)
{
    faux = std::make_unique<FauxAnalyseur>(port(0));
    demarrer();
    ASSERT_TRUE(annonces(1));
    const auto json = regler(R"("brut": 10)");
    const auto u32 = [](size_t v) { return static_cast<std::uint32_t>(v); };
    const struct
    {
        const char* nom;
        std::function<void()> envoyer;
    } cas[] = {
        {"wrong magic", [&] { faux->envoyerTrame(0x4B455243u, u32(json.size()), json); }},
        {"byte-swapped header", [&] { faux->envoyerTrame(0x4252454Bu, u32(json.size()) << 24, json); }},
        {"4 GiB declared", [&] { faux->envoyerTrame(FauxAnalyseur::MAGIE, 0xFFFFFFF0u, json); }},
        {"1 MiB + 1",
         [&] { faux->envoyerTrame(FauxAnalyseur::MAGIE, (1u << 20) + 1, reglerRembourre((1u << 20) + 1)); }},
        {"payload cut, then closed",
         [&]
         {
             // Declares 90 bytes but sends 50, so the member is still waiting for 40 when the
             // connection closes.
             faux->envoyerTrame(FauxAnalyseur::MAGIE, u32(json.size() + 40), json);
             faux->fermerClient();
         }},
        {"header cut, then closed",
         [&]
         {
             // Five of the header's eight bytes: the magic and the first byte of the length. The
             // explicit count fixes how many are sent.
             faux->envoyerOctets(std::string("\x42\x52\x45\x4B\x10", 5));
             faux->fermerClient();
         }},
    };
    size_t annoncesAttendues = 1;
    // Allocated bytes, not resident ones: an allocation that is never touched counts all the same.
    const auto memoireAvant = essai::octetsAlloues();
    for (const auto& c : cas)
    {
        processeur.poser("mix", 50.0f);
        processeur.debutsGeste = 0;
        const int fins = faux->finsDuClient();
        // Who closes is read from the case's name: one holding "closed" skips the check that the
        // plug-in hung up. Keep the word when renaming a case.
        const bool fermeeParLAnalyseur = std::string(c.nom).find("closed") != std::string::npos;
        c.envoyer();
        ++annoncesAttendues;
        // Watched all along the reconnection, so that a block freed again by the end counts too.
        long long croissance = 0;
        ASSERT_TRUE(essai::attendreQue(
            [&]
            {
                // Only the peak matters: a buffer allocated on the strength of a false length may
                // be freed before the new announcement.
                croissance = std::max(croissance, essai::octetsAlloues() - memoireAvant);
                return faux->nombre("bonjour") >= annoncesAttendues;
            },
            DELAI))
            << c.nom << ": the member must reconnect and announce anew";
        if (!fermeeParLAnalyseur)
        {
            EXPECT_GT(faux->finsDuClient(), fins) << c.nom << ": the plug-in closes";
        }
        // Time for a setting wrongly taken from the bad frame to reach the message thread and
        // show.
        essai::pomper(100);
        EXPECT_EQ(processeur.brut("mix"), 50.0f) << c.nom;
        EXPECT_EQ(processeur.debutsGeste.load(), 0) << c.nom;
        croissance = std::max(croissance, essai::octetsAlloues() - memoireAvant);
        // 64 MiB leaves ample room for the 1 MiB frames and ordinary noise, yet is far below the 4
        // GiB one header declares.
        EXPECT_LT(croissance, 64ll << 20) << c.nom << ": memory stays bounded";
    }
    // The bound itself: a frame of exactly 1 MiB is read and obeyed.
    ASSERT_TRUE(faux->envoyer(reglerRembourre(1u << 20)));
    EXPECT_TRUE(essai::attendreQue([&] { return processeur.brut("mix") == 75.0f; }, DELAI));
    // No further announcement: the largest frame allowed was read on the connection already open.
    EXPECT_EQ(faux->nombre("bonjour"), annoncesAttendues);
}

TEST_F(Lien, TinyFramesDoNotSwellTheMessageThreadQueue)
{
    faux = std::make_unique<FauxAnalyseur>(port(0));
    demarrer();
    ASSERT_TRUE(annonces(1));
    essai::pomper(100);

    // 200 000 frames of one byte each (a bare number, ignored): 1.8 MB on the wire, but a
    // callback for each one waiting for the message thread, which does not run its queue meanwhile.
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer reads the burst some ten times slower and keeps its own heap, which the
    // heap count below (glibc's) does not see: there a tenth of the burst is enough for the threads.
    constexpr int TRAMES = 20000;
#else
    constexpr int TRAMES = 200000;
#endif
    std::string rafale;
    rafale.reserve(9u * TRAMES);
    const char trame[] = "\x42\x52\x45\x4B" // the magic, little-endian
                         "\x01\x00\x00\x00" // one byte
                         "0";
    // The length is given because the frame contains zero bytes, at which a plain append would
    // stop; 9 also leaves out the literal's own terminator.
    for (int i = 0; i < TRAMES; ++i) rafale.append(trame, 9);

    // Taken once the burst is built, so its own 1.8 MB is not counted as growth.
    const auto memoireAvant = essai::octetsAlloues();
    std::atomic<bool> envoyee{false}, entiere{false};
    // Sent from another thread, since the send can block once the member stops reading, and this
    // thread has to keep watching the memory.
    std::thread envoi(
        [&]
        {
            // Stored before envoyee, so whoever sees envoyee true also sees the result of the
            // send.
            entiere = faux->envoyerOctets(rafale);
            envoyee = true;
        });
    long long croissance = 0;
    // Stops early if the bound is passed; the check below judges the peak, so the returned value
    // is not needed. With 200,000 frames, 16 MiB is about 84 bytes each: a queue holding a
    // callback for every frame would need to stay under that.
    attendreSansMessages(
        [&]
        {
            croissance = std::max(croissance, essai::octetsAlloues() - memoireAvant);
            return croissance > (16ll << 20);
        },
        2500);
    EXPECT_LT(croissance, 16ll << 20) << "the frames waiting for the message thread stay bounded";

    // Once the message thread runs again, the rest is read: nothing was lost, the link holds.
    ASSERT_TRUE(essai::attendreQue([&] { return envoyee.load(); }, 20000));
    envoi.join();
    EXPECT_TRUE(entiere);
    // The marker comes after the whole burst, so its arrival shows that the stream was still read
    // frame by frame to the end.
    ASSERT_TRUE(envoyerPuisMarquer(R"({"type": "bienvenue"})"));
    EXPECT_EQ(processeur.debutsGeste.load(), 1);
    EXPECT_EQ(faux->connexions(), 1);
    EXPECT_TRUE(membre->connecte);
}

TEST_F(Lien, AnAnalyserThatClosesAndComesBackGetsANewAnnouncement)
{
    faux = std::make_unique<FauxAnalyseur>(port(2));
    demarrer();
    ASSERT_TRUE(annonces(1));
    faux->fermer();
    // The loss has to be noticed first, or the message below could still be sent on the old
    // connection instead of meeting a disconnected member.
    EXPECT_TRUE(essai::attendreQue([&] { return !membre->connecte; }, DELAI));
    membre->envoyer(kerbane::reseau::objet({{"type", "piste"}, {"piste", "perdu"}}));
    essai::pomper(500);
    ASSERT_TRUE(faux->rouvrir());
    // Longer than the usual limit, because the member may have to sit out a search interval of
    // 2000 ms before it tries again.
    ASSERT_TRUE(annonces(2, 8000));
    EXPECT_TRUE(membre->connecte);
    const auto bonjours = faux->recus("bonjour");
    EXPECT_EQ(bonjours[1].connexion, 2);
    // The identifier belongs to the member, not to the connection, so the analyser can recognise
    // who has returned.
    EXPECT_EQ(bonjours[1].message["id"], bonjours[0].message["id"]);
    EXPECT_EQ(bonjours[1].message["parametres"].size(), NOMBRE_PARAMETRES)
        << "the list is sent in full again";
    EXPECT_EQ(faux->nombre("piste"), 0u) << "nothing is queued while disconnected";
}

TEST_F(Lien, NoSocketOpensWhileTheWindowHoldsTheGate)
{
    faux = std::make_unique<FauxAnalyseur>(port(0));
    {
        // lock_guard takes the shared mutex exclusively. It is held before the member starts, so
        // even the first attempt finds the gate closed, and it is released at the end of the
        // block, without which no announcement could follow.
        const std::lock_guard<std::shared_mutex> porte(Membre::ouvertures());
        demarrer();
        essai::pomper(500);
        // A connect that went ahead would be complete by now, waiting in the listener's backlog.
        EXPECT_FALSE(membre->connecte);
    }
    ASSERT_TRUE(annonces(1));
}

TEST_F(Lien, AnAnalyserThatClosesAtOnceIsRetriedUntilARealConnection)
{
    faux = std::make_unique<FauxAnalyseur>(port(0));
    faux->fermerSitotAcceptees(3);
    demarrer();
    // Three refused attempts, each followed by a 2000 ms search interval, would take about 6
    // seconds, well inside this limit.
    ASSERT_TRUE(annonces(1, 15000));
    EXPECT_EQ(faux->fermeesSitot(), 3);
    essai::pomper(600);
    EXPECT_TRUE(membre->connecte);
    // The three connections closed at once have their own counter, so only the lasting one is
    // counted here.
    EXPECT_EQ(faux->connexions(), 1);
}

TEST_F(Lien, TheThreadAloneNoticesADeadConnectionAndALateLossSparesTheNextOne)
{
    faux = std::make_unique<FauxAnalyseur>(port(0));
    demarrer();
    ASSERT_TRUE(annonces(1));
    essai::pomper(100);

    // The loss is queued for the message thread, which does not run here: the member thread alone
    // must see the dead connection, search again and announce.
    faux->fermerClient();
    // Must not run the queue: with attendreQue the queued loss would be delivered, and the test
    // would no longer show that the thread manages alone.
    ASSERT_TRUE(attendreSansMessages([&] { return faux->nombre("bonjour") >= 2; }, DELAI));
    EXPECT_TRUE(membre->connecte);

    // Now the old connection's loss is delivered: it must not clear the new connection's flag.
    essai::pomper(800);
    EXPECT_TRUE(membre->connecte);
    EXPECT_EQ(faux->connexions(), 2);
    // If the late loss had cleared the flag, the member could have searched again, and a third
    // announcement would betray it.
    EXPECT_EQ(faux->nombre("bonjour"), 2u);
}

TEST_F(Lien, AnAnalyserThatStopsReadingBlocksNeitherTheSendsNorTheTrackName)
{
    faux = std::make_unique<FauxAnalyseur>(port(0));
    demarrer();
    ASSERT_TRUE(annonces(1));
    // The connection stays open but is no longer drained: the system's buffers fill up, and from
    // then on a send has to wait for room.
    faux->suspendreLecture(true);

    const auto gros =
        kerbane::reseau::objet({{"type", "piste"}, {"piste", juce::String::repeatedString("x", 20000)}});
    // Only the sending thread writes these, so reading the maximum and then storing it loses no
    // update; the test checks them after the join.
    std::atomic<double> envoiLePlusLong{0.0};
    std::atomic<int> envois{0};
    std::atomic<bool> perteVue{false};
    std::thread releves(
        [&]
        {
            // Like the measurement thread: sends until the connection gives up.
            for (int i = 0; i < 200; ++i)
            {
                // The only place perteVue is set: running through all 200 sends with the
                // connection still up leaves it false and fails the test.
                if (!membre->connecte)
                {
                    perteVue = true;
                    break;
                }
                const double t = maintenant();
                membre->envoyer(gros);
                envoiLePlusLong = std::max(envoiLePlusLong.load(), maintenant() - t);
                ++envois;
            }
        });
    // Meanwhile the message thread renames the track and Auto reads the name.
    double lectureLaPlusLongue = 0.0;
    for (int i = 0; i < 40 && membre->connecte; ++i)
    {
        const double t = maintenant();
        membre->changerPiste("Piste " + juce::String(i));
        membre->envoyer(gros);
        EXPECT_EQ(membre->nomPiste(), "Piste " + juce::String(i));
        // The time covers the rename, a send and the read together, as all three could be held up
        // behind the other thread's blocked send.
        lectureLaPlusLongue = std::max(lectureLaPlusLongue, maintenant() - t);
        essai::pomper(5);
    }
    releves.join();
    EXPECT_TRUE(perteVue) << "a send that times out ends the connection (" << envois.load() << " sends)";
    EXPECT_LT(envoiLePlusLong.load(), ENVOI_LARGE);
    EXPECT_LT(lectureLaPlusLongue, ENVOI_LARGE);

    // Reading must resume before the wait, or the new announcement would reach an analyser that
    // does not look at it.
    faux->suspendreLecture(false);
    ASSERT_TRUE(annonces(2, 8000)) << "and the member searches again";
}

// Destroys the member in four situations, each with a fresh analyser and member, and checks both
// the time taken and the threads left behind.
TEST_F(Lien, DestructionEndsInTimeWithoutLeavingAThread)
{
    // Lives outside the cases because it must outlast the member: the sender is still at work when
    // the member is destroyed, and is joined afterwards.
    std::thread pulverisateur;
    const struct
    {
        const char* situation;
        std::function<void()> preparer;
    } cas[] = {
        {"connected", [&] { ASSERT_TRUE(annonces(1)); }},
        {"searching",
         [&]
         {
             // Closed without waiting for an announcement; after 600 ms the member has no analyser
             // to talk to and is stopped in the middle of its search.
             faux->fermer();
             essai::pomper(600);
         }},
        {"regler arriving",
         [&]
         {
             ASSERT_TRUE(annonces(1));
             pulverisateur = std::thread(
                 [f = faux.get()]
                 {
                     // 300 settings with values from 0 to 99. Sends may fail once the member is
                     // gone, so their results are not checked.
                     for (int i = 0; i < 300; ++i)
                         f->envoyer(regler(("\"brut\": " + std::to_string(i % 100)).c_str()));
                 });
             essai::pomper(20);
         }},
        {"analyser not reading",
         [&]
         {
             ASSERT_TRUE(annonces(1));
             faux->suspendreLecture(true);
             const auto gros = kerbane::reseau::objet(
                 {{"type", "piste"}, {"piste", juce::String::repeatedString("y", 30000)}});
             // 120,000 bytes in all towards an analyser that reads nothing, so that destruction
             // may find data still unsent.
             for (int i = 0; i < 4; ++i) membre->envoyer(gros);
         }},
    };
    for (const auto& c : cas)
    {
        faux = std::make_unique<FauxAnalyseur>(port(1));
        demarrer();
        c.preparer();
        const double debut = maintenant();
        membre.reset();
        EXPECT_LT(maintenant() - debut, 3500.0) << c.situation;
        // Linux keeps 15 characters of a thread's name; these two have 14 and 15, so neither is
        // cut.
        EXPECT_EQ(essai::nombreFilsRestants("Reseau Kerbane"), 0) << c.situation;
        EXPECT_EQ(essai::nombreFilsRestants("Kerbane lecture"), 0) << c.situation;
        essai::pomper(50); // callbacks of the destroyed connection are dropped, not run
        // Joined before the analyser is destroyed, because the thread holds a bare pointer to it.
        if (pulverisateur.joinable()) pulverisateur.join();
        faux.reset();
    }
}
