#!/usr/bin/env python3
"""Lists the C++ functions longer than N lines (default 100), longest first.

    scripts/fonctions_longues.py [-n N] [FOLDER_OR_FILE ...]   (default: the product's folders)

A function's length runs from the line of its name to its closing brace. The sources are read
with a brace counter that first blanks comments, string and character literals (raw strings
included) and preprocessor lines; a brace opens a function when what precedes it at namespace or
class level holds a parameter list and is no namespace, class, struct, union or enum head.
Lambdas and local classes count within the function that holds them. Exits 1 when any function
is over the limit, so a script or CI stage can use it as a check.
"""
import argparse
import os
import re
import sys

DOSSIERS = ["engine", "auto", "plugin", "editor", "services", "tools"]
EXTENSIONS = (".cpp", ".h", ".hpp", ".inc", ".cc")
CONTENEURS = re.compile(r"\b(namespace|class|struct|union|enum)\b")


def blanchir(texte):
    """The text with comments, literals and preprocessor lines replaced by spaces (newlines kept)."""
    sortie = []
    i, n = 0, len(texte)
    debut_ligne = True
    while i < n:
        c = texte[i]
        if debut_ligne and c in " \t":
            sortie.append(c)
            i += 1
            continue
        if debut_ligne and c == "#":
            # A directive, with its continuation lines.
            while i < n and texte[i] != "\n":
                if texte[i] == "\\" and i + 1 < n and texte[i + 1] == "\n":
                    sortie.append(" \n")
                    i += 2
                    continue
                sortie.append(" ")
                i += 1
            continue
        debut_ligne = c == "\n"
        if texte.startswith("//", i):
            while i < n and texte[i] != "\n":
                sortie.append(" ")
                i += 1
        elif texte.startswith("/*", i):
            fin = texte.find("*/", i + 2)
            fin = n if fin < 0 else fin + 2
            sortie.append(re.sub(r"[^\n]", " ", texte[i:fin]))
            i = fin
        elif c == "R" and i + 1 < n and texte[i + 1] == '"' and not (i > 0 and (texte[i - 1].isalnum() or texte[i - 1] == "_")):
            ouverture = texte.find("(", i + 2)
            delimiteur = texte[i + 2:ouverture]
            fin = texte.find(")" + delimiteur + '"', ouverture)
            fin = n if fin < 0 else fin + len(delimiteur) + 2
            sortie.append(re.sub(r"[^\n]", " ", texte[i:fin]))
            i = fin
        elif c in "\"'":
            # A digit separator (1'000) is no character literal.
            if c == "'" and i > 0 and texte[i - 1].isalnum() and i + 1 < n and texte[i + 1].isalnum():
                sortie.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and texte[j] != c and texte[j] != "\n":
                j += 2 if texte[j] == "\\" else 1
            sortie.append(" " * (min(j, n - 1) + 1 - i))
            i = j + 1
        else:
            sortie.append(c)
            i += 1
    return "".join(sortie)


def nom_de(tete):
    """The function's name in its head: what stands before the first parenthesis at depth 0."""
    profondeur = 0
    for k, c in enumerate(tete):
        if c in "<":
            profondeur += 1
        elif c == ">" and profondeur > 0:
            profondeur -= 1
        elif c == "(" and profondeur == 0:
            avant = tete[:k].rstrip()
            m = re.search(r"(operator\s*\S+|[~\w:]+)$", avant)
            return m.group(1) if m else avant.split()[-1] if avant.split() else "?"
    return "?"


def fonctions(chemin):
    """(name, first line, last line) of each function defined in the file."""
    with open(chemin, encoding="utf-8", errors="replace") as f:
        texte = blanchir(f.read())
    trouvees = []
    pile = []  # per open brace: 'c' container, 'f' function (with its start), 'a' anything else
    tete_debut = 0
    ligne = 1
    debut_fonction = None
    for i, c in enumerate(texte):
        if c == "\n":
            ligne += 1
        elif c == "{":
            dans_fonction = any(p[0] in "fa" for p in pile)
            if dans_fonction:
                pile.append(("a",))
            else:
                tete = texte[tete_debut:i]
                if CONTENEURS.search(tete) and "(" not in tete.split("=")[0].split(":")[0] or re.search(
                        r"\bextern\s*$", tete):
                    pile.append(("c",))
                elif pile and pile[-1][0] == "i" or re.search(r"\)[^(){}]*:[^:]", tete) and re.search(r"[\w>]\s*$", tete):
                    # A member's braced initialiser in a constructor's list: the head goes on.
                    pile.append(("i",))
                    continue
                elif "(" in tete and "=" not in re.sub(r"\boperator\s*[^\s(]+", "", tete.split("(")[0]):
                    decalage = len(tete) - len(tete.lstrip())
                    premiere = ligne - texte[tete_debut + decalage:i].count("\n")
                    pile.append(("f", nom_de(tete.strip()), premiere))
                else:
                    pile.append(("a",))
            tete_debut = i + 1
        elif c == "}":
            if pile:
                sommet = pile.pop()
                if sommet[0] == "f":
                    trouvees.append((sommet[1], sommet[2], ligne))
                if sommet[0] == "i" or any(p[0] == "i" for p in pile):
                    continue
            tete_debut = i + 1
        elif c == ";" and not any(p[0] in "fa" for p in pile):
            tete_debut = i + 1
        elif c == ":" and not any(p[0] in "fa" for p in pile):
            # public: / private: / protected: end a head, a scope's :: does not.
            avant = texte[tete_debut:i].strip()
            if avant in ("public", "private", "protected"):
                tete_debut = i + 1
    return trouvees


def main():
    analyse = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    analyse.add_argument("-n", type=int, default=100, help="the limit in lines (default 100)")
    analyse.add_argument("chemins", nargs="*", help="folders or files (default: the product's folders)")
    arguments = analyse.parse_args()
    racine = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    chemins = arguments.chemins or [os.path.join(racine, d) for d in DOSSIERS]
    fichiers = []
    for chemin in chemins:
        if os.path.isfile(chemin):
            fichiers.append(chemin)
            continue
        for dossier, _, noms in os.walk(chemin):
            fichiers += [os.path.join(dossier, nom) for nom in noms if nom.endswith(EXTENSIONS)]
    longues = []
    for fichier in sorted(fichiers):
        for nom, debut, fin in fonctions(fichier):
            if fin - debut + 1 > arguments.n:
                longues.append((fin - debut + 1, os.path.relpath(fichier, racine), debut, nom))
    for lignes, fichier, debut, nom in sorted(longues, reverse=True):
        print(f"{lignes:5d}  {fichier}:{debut}  {nom}")
    return 1 if longues else 0


if __name__ == "__main__":
    sys.exit(main())
