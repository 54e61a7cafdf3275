// Many instances in one process, all playing and linked to one analyser that is killed and
// restarted, and instances destroyed in every state of their link.
#include "plugin/ModulationProcessor.h"
#include "services/Protocole.h"
#include "tests/commun/BoucleMessages.h"
#include "tests/commun/Processeur.h"
#include "tests/commun/FauxAnalyseur.h"
#include "tests/commun/Fils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <dirent.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using essai::maintenant;

namespace
{
constexpr double ECHANTILLONNAGE = 48000.0;
constexpr int BLOC = 480;
// A liveness bound, not a speed one: a destructor that hangs never returns.
constexpr double FIN_MAX_MS = 10000.0;

// ONDEVAL_CHARGE_INSTANCES lowers the count for slow runs (valgrind).
int nombreInstances()
{
    const char* texte = std::getenv("ONDEVAL_CHARGE_INSTANCES");
    const int n = texte != nullptr ? std::atoi(texte) : 0;
    return n > 0 ? std::min(n, 32) : 32;
}

int descripteursOuverts()
{
    int n = 0;
    if (DIR* dossier = ::opendir("/proc/self/fd"))
    {
        while (const dirent* e = ::readdir(dossier))
            if (e->d_name[0] != '.') ++n;
        ::closedir(dossier);
    }
    return n - 1; // the directory's own
}

int ecouter(int port, int file)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    const int oui = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof(oui));
    const auto a = FauxAnalyseur::adresse(port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) != 0 || ::listen(fd, file) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A port that never answers: a listener whose queue is full and is never accepted from, so that
// the kernel drops further connection requests and a client's attempt runs to its timeout.
class PortMuet
{
public:
    explicit PortMuet(int port) : ecoute(ecouter(port, 0))
    {
        for (int i = 0; i < 8 && ecoute >= 0; ++i)
        {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            const auto a = FauxAnalyseur::adresse(port);
            ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof(a));
            pollfd p{fd, POLLOUT, 0};
            const int pret = ::poll(&p, 1, 300);
            int erreur = 0;
            socklen_t taille = sizeof(erreur);
            if (pret == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erreur, &taille) == 0 && erreur == 0)
            {
                remplissage.push_back(fd);
                continue;
            }
            ::close(fd);
            muet = pret == 0; // no answer at all, rather than a refusal
            break;
        }
    }
    ~PortMuet()
    {
        for (const int fd : remplissage) ::close(fd);
        if (ecoute >= 0) ::close(ecoute);
    }
    bool estMuet() const { return ecoute >= 0 && muet; }

private:
    const int ecoute;
    std::vector<int> remplissage;
    bool muet = false;
};

// The analyser with any number of clients at once (the link tests' fake keeps one). Each
// connection is kept with the types of its messages in order, tagged with the epoch it was
// accepted in: every reopening starts a new one. Only its own thread touches the sockets.
class Analyseur
{
public:
    struct Connexion
    {
        int epoque = 0;
        std::string id; // of its first announce
        std::vector<std::string> types;
        bool fermeeParLeClient = false;
    };

    explicit Analyseur(int p) : port(p), fil([this] { boucle(); }) {}
    ~Analyseur()
    {
        arret = true;
        fil.join();
        fermerTout();
    }

    bool ouvrir() { return ordonner(Ordre::ouvrir); }
    bool fermer() { return ordonner(Ordre::fermer); }

    int epoque() const
    {
        const std::lock_guard<std::mutex> g(verrou);
        return epoqueCourante;
    }
    int annonces(int ep, const std::string& id) const
    {
        const std::lock_guard<std::mutex> g(verrou);
        const auto it = nombreAnnonces.find({ep, id});
        return it == nombreAnnonces.end() ? 0 : it->second;
    }
    std::vector<Connexion> connexions() const
    {
        const std::lock_guard<std::mutex> g(verrou);
        return historique;
    }
    int erreurs() const { return nombreErreurs.load(); }

private:
    enum class Ordre
    {
        aucun,
        ouvrir,
        fermer
    };
    struct Client
    {
        int fd;
        size_t rang; // in `historique`
        std::string tampon;
    };

    // Run by the thread between two polls; false when it did not answer in time or failed.
    bool ordonner(Ordre o)
    {
        std::unique_lock<std::mutex> g(verrou);
        ordre = o;
        reussi = false;
        const bool fait =
            condition.wait_for(g, std::chrono::seconds(10), [&] { return ordre == Ordre::aucun; });
        ordre = Ordre::aucun;
        return fait && reussi;
    }

    void boucle()
    {
        while (!arret)
        {
            {
                const std::lock_guard<std::mutex> g(verrou);
                if (ordre != Ordre::aucun)
                {
                    if (ordre == Ordre::ouvrir)
                    {
                        if (ecoute < 0) ecoute = ecouter(port, 64);
                        reussi = ecoute >= 0;
                        ++epoqueCourante;
                    }
                    else
                    {
                        fermerTout();
                        reussi = true;
                    }
                    ordre = Ordre::aucun;
                    condition.notify_all();
                }
            }
            std::vector<pollfd> attente{{ecoute, POLLIN, 0}};
            for (const auto& c : clients) attente.push_back({c.fd, POLLIN, 0});
            if (::poll(attente.data(), attente.size(), 10) <= 0) continue;
            // Downwards, as a read may drop its client; the accepted ones come after.
            for (size_t i = attente.size() - 1; i-- > 0;)
                if (attente[i + 1].revents != 0) lire(i);
            if (attente[0].revents != 0) accepter();
        }
    }

    void accepter()
    {
        for (int fd; (fd = ::accept4(ecoute, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;)
        {
            const std::lock_guard<std::mutex> g(verrou);
            Connexion c;
            c.epoque = epoqueCourante;
            historique.push_back(c);
            clients.push_back({fd, historique.size() - 1, {}});
        }
    }

    void lire(size_t i)
    {
        auto& client = clients[i];
        char morceau[65536];
        const auto n = ::recv(client.fd, morceau, sizeof(morceau), 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        const std::lock_guard<std::mutex> g(verrou);
        auto& connexion = historique[client.rang];
        if (n <= 0)
        {
            connexion.fermeeParLeClient = true;
            fermerClient(i);
            return;
        }
        client.tampon.append(morceau, static_cast<size_t>(n));
        while (client.tampon.size() >= 8)
        {
            const auto longueur = FauxAnalyseur::lireLE(client.tampon.data() + 4);
            if (FauxAnalyseur::lireLE(client.tampon.data()) != FauxAnalyseur::MAGIE)
            {
                ++nombreErreurs;
                fermerClient(i);
                return;
            }
            if (client.tampon.size() < 8 + static_cast<size_t>(longueur)) return;
            const auto message = juce::JSON::parse(
                juce::String::fromUTF8(client.tampon.data() + 8, static_cast<int>(longueur)));
            client.tampon.erase(0, 8 + static_cast<size_t>(longueur));
            const auto type = message["type"].toString().toStdString();
            if (type.empty()) ++nombreErreurs;
            connexion.types.push_back(type);
            if (type != "bonjour") continue;
            if (connexion.id.empty()) connexion.id = message["id"].toString().toStdString();
            ++nombreAnnonces[{connexion.epoque, message["id"].toString().toStdString()}];
        }
    }

    void fermerClient(size_t i)
    {
        ::close(clients[i].fd);
        clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // Thread side, or after the thread has ended.
    void fermerTout()
    {
        while (!clients.empty()) fermerClient(clients.size() - 1);
        if (ecoute >= 0) ::close(ecoute);
        ecoute = -1;
    }

    const int port;
    int ecoute = -1;
    std::vector<Client> clients;
    mutable std::mutex verrou;
    std::condition_variable condition;
    Ordre ordre = Ordre::aucun;
    bool reussi = false;
    int epoqueCourante = 0;
    std::vector<Connexion> historique;
    std::map<std::pair<int, std::string>, int> nombreAnnonces;
    std::atomic<int> nombreErreurs{0};
    std::atomic<bool> arret{false};
    std::thread fil; // last: starts once everything above exists
};

// The host's audio thread: a 220 Hz tone at -12 dBFS into every playing instance, one 10 ms block
// each per round, at about real time. An instance leaves the round before it is destroyed.
class Lecture
{
public:
    Lecture() : fil([this] { jouer(); }) {}
    ~Lecture()
    {
        arret = true;
        fil.join();
    }
    void ajouter(ModulationProcessor* p)
    {
        const std::lock_guard<std::mutex> g(verrou);
        instances.push_back(p);
    }
    void retirer(ModulationProcessor* p)
    {
        const std::lock_guard<std::mutex> g(verrou);
        instances.erase(std::remove(instances.begin(), instances.end(), p), instances.end());
    }

private:
    void jouer()
    {
        constexpr double pas = 2.0 * juce::MathConstants<double>::pi * 220.0 / ECHANTILLONNAGE;
        juce::AudioBuffer<float> source(1, BLOC), tampon(2, BLOC);
        juce::MidiBuffer midi;
        long long echantillon = 0;
        double prochain = maintenant();
        while (!arret)
        {
            for (int i = 0; i < BLOC; ++i)
                source.setSample(
                    0, i, static_cast<float>(0.25 * std::sin(pas * static_cast<double>(echantillon + i))));
            echantillon += BLOC;
            {
                const std::lock_guard<std::mutex> g(verrou);
                for (auto* p : instances)
                {
                    for (int c = 0; c < 2; ++c) tampon.copyFrom(c, 0, source, 0, 0, BLOC);
                    p->processBlock(tampon, midi);
                }
            }
            // Behind, no catching up; and a pause in every round, as a device's callback leaves
            // between blocks, so that a slow machine still runs the other threads.
            prochain = std::max(prochain + 1000.0 * BLOC / ECHANTILLONNAGE, maintenant() + 1.0);
            std::this_thread::sleep_for(
                std::chrono::microseconds(static_cast<long long>((prochain - maintenant()) * 1000.0)));
        }
    }

    std::mutex verrou;
    std::vector<ModulationProcessor*> instances;
    std::atomic<bool> arret{false};
    std::thread fil; // last: starts once everything above exists
};

class Charge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        descripteursAvant = descripteursOuverts();
        // Every search first meets the silent port, so a young instance spends a while connecting.
        muet = std::make_unique<PortMuet>(kerbane::reseau::premierPort());
        ASSERT_TRUE(muet->estMuet()) << "a connection to the full queue should time out";
        analyseur = std::make_unique<Analyseur>(kerbane::reseau::premierPort() + 1);
        ASSERT_TRUE(analyseur->ouvrir());
        lecture = std::make_unique<Lecture>();
    }

    void TearDown() override
    {
        for (auto& [id, p] : instances) detruire(id, "at the end");
        lecture.reset();
        if (analyseur != nullptr)
        {
            EXPECT_EQ(analyseur->erreurs(), 0) << "frames or messages the analyser refused";
        }
        analyseur.reset();
        muet.reset();
        essai::pomper(100); // callbacks the connections left on the message thread
        for (const char* nom : {"Reseau Kerbane", "Kerbane lecture", "Ondeval mesures"})
            EXPECT_EQ(essai::nombreFilsRestants(nom), 0) << nom;
        EXPECT_EQ(descripteursOuverts(), descripteursAvant) << "a socket or another descriptor left open";
    }

    // Prepared and playing, or only constructed, as a host that scans its plug-ins does.
    ModulationProcessor& creer(bool jouer = true)
    {
        auto p = std::make_unique<ModulationProcessor>();
        auto& nouveau = *p;
        instances.emplace(p->membre().identifiant.toStdString(), std::move(p));
        if (!jouer) return nouveau;
        EXPECT_TRUE(essai::preparer(nouveau, ECHANTILLONNAGE, 2, BLOC));
        lecture->ajouter(&nouveau);
        return nouveau;
    }

    // Takes the instance out of the audio round, as a host stops processing first, then destroys it.
    void detruire(const std::string& id, const std::string& situation)
    {
        auto& p = instances.at(id);
        if (p == nullptr) return;
        lecture->retirer(p.get());
        const double debut = maintenant();
        p.reset();
        EXPECT_LT(maintenant() - debut, FIN_MAX_MS) << "destroyed " << situation;
    }

    std::vector<std::string> vivantes() const
    {
        std::vector<std::string> ids;
        for (const auto& [id, p] : instances)
            if (p != nullptr) ids.push_back(id);
        return ids;
    }

    bool toutesAnnoncees(int delaiMs)
    {
        const int ep = analyseur->epoque();
        const auto ids = vivantes();
        return essai::attendreQue(
            [&]
            {
                return std::all_of(ids.begin(), ids.end(),
                                   [&](const std::string& id) { return analyseur->annonces(ep, id) > 0; });
            },
            delaiMs);
    }

    // Within the current epoch: every living instance has one connection, which opened with its
    // announce and announced once; no connection sent anything before its announce.
    void verifierEpoque()
    {
        const int ep = analyseur->epoque();
        std::map<std::string, int> parId;
        for (const auto& c : analyseur->connexions())
        {
            if (c.epoque != ep || c.types.empty()) continue;
            EXPECT_EQ(c.types.front(), "bonjour") << "the first message of a connection, epoch " << ep;
            EXPECT_EQ(std::count(c.types.begin(), c.types.end(), "bonjour"), 1) << "epoch " << ep;
            ++parId[c.id];
        }
        for (const auto& id : vivantes())
        {
            EXPECT_EQ(parId[id], 1) << "connections of " << id << " in epoch " << ep;
            EXPECT_EQ(analyseur->annonces(ep, id), 1) << id << " in epoch " << ep;
        }
    }

    bool toutesDeconnectees(int delaiMs)
    {
        return essai::attendreQue(
            [&]
            {
                return std::none_of(instances.begin(), instances.end(),
                                    [](const auto& e)
                                    { return e.second != nullptr && e.second->membre().connecte.load(); });
            },
            delaiMs);
    }

    int descripteursAvant = 0;
    std::unique_ptr<PortMuet> muet;
    std::unique_ptr<Analyseur> analyseur;
    std::unique_ptr<Lecture> lecture;
    std::map<std::string, std::unique_ptr<ModulationProcessor>> instances;
};
} // namespace

TEST_F(Charge, PlayingInstancesAnnounceThemselvesAgainAfterEachAnalyserRestart)
{
    const int n = nombreInstances();
    for (int i = 0; i < n; ++i) creer();
    ASSERT_TRUE(toutesAnnoncees(30000));
    verifierEpoque();

    // The audio reaches the analyser from every connection.
    const int premiere = analyseur->epoque();
    EXPECT_TRUE(essai::attendreQue(
        [&]
        {
            const auto c = analyseur->connexions();
            return std::all_of(c.begin(), c.end(),
                               [&](const Analyseur::Connexion& k) {
                                   return k.epoque != premiere ||
                                          std::count(k.types.begin(), k.types.end(), "mesures") > 0;
                               });
        },
        10000));

    for (int redemarrage = 1; redemarrage <= 2; ++redemarrage)
    {
        ASSERT_TRUE(analyseur->fermer());
        ASSERT_TRUE(toutesDeconnectees(10000)) << "restart " << redemarrage;
        // Down long enough for every instance to fail a whole search, silent port included, and
        // fall back to its search period.
        essai::pomper(1200);
        ASSERT_TRUE(analyseur->ouvrir());
        ASSERT_TRUE(toutesAnnoncees(30000)) << "restart " << redemarrage;
        essai::pomper(300); // a second announce would come now
        verifierEpoque();
    }
    for (const auto& id : vivantes())
    {
        int total = 0;
        for (int ep = 1; ep <= analyseur->epoque(); ++ep) total += analyseur->annonces(ep, id);
        EXPECT_EQ(total, 3) << id;
    }
}

TEST_F(Charge, InstancesDestroyedWhileConnectingConnectedOrComputingAutoGoInTime)
{
    const int n = nombreInstances();
    for (int i = 0; i < n; ++i) creer();
    ASSERT_TRUE(toutesAnnoncees(30000));
    auto ids = vivantes();

    // One instance listens for Auto while the others come and go; the compute is watched through
    // the real compute function.
    auto& aAuto = *instances.at(ids[0]);
    auto commence = std::make_shared<std::atomic<bool>>(false);
    auto fini = std::make_shared<std::atomic<bool>>(false);
    auto& controleur = aAuto.autoReglage();
    controleur.fonctionCalcul =
        [reel = controleur.fonctionCalcul, commence, fini](const auto& b, double echantillonnage)
    {
        *commence = true;
        auto r = reel(b, echantillonnage);
        *fini = true;
        return r;
    };
    controleur.demarrer();
    ASSERT_EQ(controleur.etat.load(), kerbane::autoreglage::Auto::ecoute);

    // Connected, and sending its measurements.
    const int quart = std::max(1, n / 8);
    for (int i = 1; i <= quart; ++i) detruire(ids[static_cast<size_t>(i)], "while connected");
    EXPECT_TRUE(essai::attendreQue(
        [&]
        {
            const auto c = analyseur->connexions();
            return std::all_of(ids.begin() + 1, ids.begin() + 1 + quart,
                               [&](const std::string& id)
                               {
                                   return std::any_of(c.begin(), c.end(),
                                                      [&](const Analyseur::Connexion& k)
                                                      { return k.id == id && k.fermeeParLeClient; });
                               });
        },
        5000))
        << "a destroyed instance closes its connection";

    // Connecting: a young instance is still waiting on the silent port, its first one.
    for (int i = 0; i < quart; ++i)
    {
        auto& jeune = creer(false);
        const auto id = jeune.membre().identifiant.toStdString();
        essai::pomper(50);
        EXPECT_FALSE(jeune.membre().connecte.load()) << "not yet past the silent port";
        detruire(id, "while connecting");
    }

    // Searching, with the analyser gone.
    ASSERT_TRUE(analyseur->fermer());
    ASSERT_TRUE(toutesDeconnectees(10000));
    for (int i = quart + 1; i <= 2 * quart; ++i)
    {
        essai::pomper(150); // at different points of their search
        detruire(ids[static_cast<size_t>(i)], "while searching");
    }
    ASSERT_TRUE(analyseur->ouvrir());
    ASSERT_TRUE(toutesAnnoncees(30000)) << "the others come back";
    verifierEpoque();

    // Computing Auto: destroyed as soon as the capture is full and the worker has started.
    ASSERT_TRUE(essai::attendreQue(
        [&] { return controleur.etat.load() != kerbane::autoreglage::Auto::ecoute; }, 40000));
    ASSERT_EQ(controleur.etat.load(), kerbane::autoreglage::Auto::calcul) << controleur.messageActuel();
    EXPECT_FALSE(fini->load()) << "the compute should still be running";
    detruire(ids[0], "while computing Auto");
    EXPECT_TRUE(commence->load() && fini->load()) << "the compute ran whole before the instance went";
}

// What the playing instances above hit now and then: a message sent between the moment a new
// connection is in place and its announce (a measurement, a track name) would reach the analyser
// from an instance it does not know yet. The announce's parameter list is held here to widen that
// moment.
TEST(Annonce, NothingSentMeanwhileOvertakesTheAnnounce)
{
    FauxAnalyseur faux(kerbane::reseau::premierPort());
    std::atomic<int> etape{0}; // 1: the first list is being built, 2: let go
    kerbane::reseau::Membre membre("Reseau Kerbane", "Ondeval", "plugin", "1.0.0", true);
    membre.fournirParametres = [&]
    {
        int attendu = 0;
        if (etape.compare_exchange_strong(attendu, 1))
        {
            const double fin = maintenant() + 10000.0;
            while (etape == 1 && !membre.threadShouldExit() && maintenant() < fin) juce::Thread::sleep(1);
        }
        return juce::var(juce::Array<juce::var>());
    };
    membre.startThread();
    ASSERT_TRUE(essai::attendreQue([&] { return etape == 1; }, 5000));
    membre.envoyer(kerbane::reseau::objet({{"type", "piste"}, {"piste", "Basse"}}));
    etape = 2;
    ASSERT_TRUE(essai::attendreQue([&] { return faux.nombre("bonjour") == 1; }, 5000));
    essai::pomper(300);
    const auto recus = faux.recus();
    EXPECT_EQ(recus.front().message["type"].toString().toStdString(), "bonjour");
    for (const auto& r : recus) EXPECT_EQ(r.connexion, 1) << r.texte;
}
