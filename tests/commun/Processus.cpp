#include "tests/commun/Processus.h"

#include "tests/commun/BoucleMessages.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace essai
{
Processus::Processus(const juce::StringArray& commande, const juce::StringArray& environnement,
                     const juce::File& journal)
{
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string v = *e;
        bool remplacee = false;
        for (const auto& n : environnement)
            remplacee = remplacee || v.rfind(n.upToFirstOccurrenceOf("=", true, false).toStdString(), 0) == 0;
        if (!remplacee) variables.push_back(v);
    }
    for (const auto& n : environnement) variables.push_back(n.toStdString());
    std::vector<std::string> mots;
    for (const auto& m : commande) mots.push_back(m.toStdString());

    std::vector<char*> envp, argv;
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    for (auto& m : mots) argv.push_back(m.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const auto chemin = journal.getFullPathName().toStdString();
    posix_spawn_file_actions_addopen(&actions, 1, chemin.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

Processus::~Processus()
{
    arreter();
}

bool Processus::enVie()
{
    if (pid <= 0 || fini) return false;
    if (::waitpid(pid, &statut, WNOHANG) == pid) fini = true;
    return !fini;
}

int Processus::arreter(int delaiMs)
{
    if (pid <= 0) return -1;
    if (!enVie()) return statut;
    ::kill(pid, SIGTERM);
    if (attendreQue([this] { return !enVie(); }, delaiMs)) return statut;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &statut, 0);
    fini = true;
    statut = -1;
    return -1;
}
} // namespace essai
