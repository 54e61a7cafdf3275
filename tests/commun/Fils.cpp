/*
 * Inspects the running process through Linux's /proc and glibc's allocator statistics. Each thread
 * count is a fresh listing, so threads may start or end while it is taken.
 */
#include "tests/commun/Fils.h"

#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <malloc.h>
#include <thread>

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
            // A thread that ended since the directory was read has no name left to give and is
            // skipped.
            if (std::getline(comm, nom)) noms.push_back(nom);
        }
        ::closedir(dossier);
    }
    return noms;
}

int nombreFils(const std::string& nom)
{
    const auto noms = nomsFils();
    // The kernel keeps 15 characters of a thread name, so the wanted name is cut likewise. Longer
    // names sharing those 15 are counted together.
    return static_cast<int>(std::count(noms.begin(), noms.end(), nom.substr(0, 15)));
}

int nombreFilsRestants(const std::string& nom, int delaiMs)
{
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(delaiMs);
    // Counting before looking at the clock gives a real answer even with a delay of 0.
    int n = nombreFils(nom);
    while (n > 0 && std::chrono::steady_clock::now() < fin)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        n = nombreFils(nom);
    }
    return n;
}

long long octetsAlloues()
{
    const auto etat = ::mallinfo2();
    return static_cast<long long>(etat.hblkhd + etat.uordblks);
}
} // namespace essai
