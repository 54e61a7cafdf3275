/*
 * Reads Linux's /proc for this process: the comm file of each task gives a thread's name, counted
 * by exact match, and statm's second figure, in pages, gives the resident bytes.
 */
#include "tests/services/Fils.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <unistd.h>

namespace essai
{
std::vector<std::string> nomsFils()
{
    std::vector<std::string> noms;
    if (DIR* dossier = ::opendir("/proc/self/task"))
    {
        while (const dirent* entree = ::readdir(dossier))
        {
            if (entree->d_name[0] == '.') continue;
            std::ifstream comm(std::string("/proc/self/task/") + entree->d_name + "/comm");
            std::string nom;
            // A thread that ended since readdir has no name left to read and is skipped.
            if (std::getline(comm, nom)) noms.push_back(nom);
        }
        ::closedir(dossier);
    }
    return noms;
}

int nombreFils(const std::string& nom)
{
    const auto noms = nomsFils();
    // The kernel keeps 15 characters, so the name sought is cut alike before comparing.
    return static_cast<int>(std::count(noms.begin(), noms.end(), nom.substr(0, 15)));
}

long long octetsResidents()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, residentes = 0;
    statm >> pages >> residentes;
    return residentes * ::sysconf(_SC_PAGESIZE);
}
} // namespace essai
