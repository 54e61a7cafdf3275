#!/usr/bin/env python3
"""Lists the C++ functions longer than N lines in the given folders or files.

  scripts/longues_fonctions.py [-n N] [--all] PATH...

Each line gives the length, the place and the name, longest first; the length runs from the
line that starts the function's declaration to its closing brace. Exits with status 1 when a
function is over N (default 100), so that a script can check it. Lambdas and local classes count
with the function around them. It reads the text, not the program: no macros are expanded and
preprocessor lines are ignored, which is enough for this project's sources.
"""

import argparse
import os
import re
import sys

EXTENSIONS = (".cpp", ".cc", ".cxx", ".h", ".hpp", ".inc", ".mm")
IDENTIFIANT = re.compile(r"[A-Za-z_~][A-Za-z_0-9]*(?:\s*::\s*~?[A-Za-z_][A-Za-z_0-9]*)*")
PAS_DES_NOMS = {"__attribute__", "__declspec", "alignas", "decltype", "noexcept", "sizeof"}
PORTEES = re.compile(r"^(?:template\s*<.*>\s*)?(?:namespace|class|struct|union|enum)\b|^extern\s*\"\"$", re.S)


def nettoyer(texte):
    """The text with comments, literals and preprocessor lines blanked; newlines kept."""
    sortie = []
    i, n = 0, len(texte)
    debut_ligne = True
    while i < n:
        c = texte[i]
        if debut_ligne and c == "#":
            # A directive, with its continuation lines.
            while i < n and texte[i] != "\n":
                if texte[i] == "\\" and i + 1 < n and texte[i + 1] == "\n":
                    sortie.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        if texte.startswith("//", i):
            while i < n and texte[i] != "\n":
                i += 1
            continue
        if texte.startswith("/*", i):
            fin = texte.find("*/", i + 2)
            fin = n if fin < 0 else fin + 2
            sortie.append("\n" * texte.count("\n", i, fin))
            i = fin
            continue
        brut = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', texte[i:i + 40])
        if brut and (i == 0 or not (texte[i - 1].isalnum() or texte[i - 1] == "_")):
            fin = texte.find(")" + brut.group(1) + '"', i + brut.end())
            fin = n if fin < 0 else fin + len(brut.group(1)) + 2
            sortie.append('""' + "\n" * texte.count("\n", i, fin))
            i = fin
            continue
        if c == '"' or c == "'" and not separateur(texte, i):
            j = i + 1
            while j < n and texte[j] != c and texte[j] != "\n":
                j += 2 if texte[j] == "\\" else 1
            sortie.append(c + c)
            i = j + 1
            continue
        sortie.append(c)
        debut_ligne = c == "\n" or (debut_ligne and c in " \t")
        i += 1
    return "".join(sortie)


def separateur(texte, i):
    """True when the quote at i separates a number's digits (1'000), not a character literal."""
    j = i
    while j > 0 and (texte[j - 1].isalnum() or texte[j - 1] == "'"):
        j -= 1
    return j < i and texte[j].isdigit()


def fermante(texte, i):
    """The index of the brace that closes the one at i."""
    profondeur = 0
    for j in range(i, len(texte)):
        if texte[j] == "{":
            profondeur += 1
        elif texte[j] == "}":
            profondeur -= 1
            if profondeur == 0:
                return j
    return len(texte) - 1


def hors_parentheses(entete):
    """The header with the contents of (), [] and <> of templates left out."""
    sortie, profondeur = [], 0
    for c in entete:
        if c in "([":
            if profondeur == 0:
                sortie.append(c)
            profondeur += 1
        elif c in ")]":
            profondeur = max(0, profondeur - 1)
            if profondeur == 0:
                sortie.append(c)
        elif profondeur == 0:
            sortie.append(c)
    return "".join(sortie)


def nom(entete):
    """A readable name for the function whose header this is."""
    plat = " ".join(entete.split())
    lambda_ = re.search(r"(" + IDENTIFIANT.pattern + r")\s*=\s*\[", plat)
    if lambda_:
        return lambda_.group(1) + " (lambda)"
    operateur = re.search(r"((?:[A-Za-z_][A-Za-z_0-9]*\s*::\s*)*operator\s*(?:\(\)|[^\s(]+))\s*\(", plat)
    if operateur:
        return re.sub(r"\s+", "", operateur.group(1))
    candidats = [m for m in re.finditer(r"(" + IDENTIFIANT.pattern + r")\s*\(", plat)]
    for m in candidats:
        if not re.fullmatch(r"[A-Z][A-Z_0-9]+", m.group(1)) and m.group(1) not in PAS_DES_NOMS:
            return re.sub(r"\s+", "", m.group(1))
    if candidats:  # a test macro: TEST(Suite, Name)
        m = candidats[0]
        fin = plat.find(")", m.end())
        return plat[m.start():fin + 1]
    return plat[:60]


def fonctions(texte):
    """(first line, last line, name) of each function defined in the cleaned text."""
    trouvees = []
    entete_debut = 0
    parentheses = 0  # open in the header: a brace there is a lambda's in an argument
    i, n = 0, len(texte)
    while i < n:
        c = texte[i]
        if c == "(":
            parentheses += 1
        elif c == ")":
            parentheses = max(0, parentheses - 1)
        elif c == "{" and parentheses > 0:
            i = fermante(texte, i)
        elif c in ";}":
            entete_debut = i + 1
        elif c == "{":
            entete = texte[entete_debut:i]
            plat = hors_parentheses(entete).strip()
            plat = re.sub(r"^(?:(?:public|private|protected)\s*:(?!:)\s*)+", "", plat)
            if PORTEES.match(plat) or not plat:
                # A namespace, a class or a bare block: its functions are found inside.
                entete_debut = i + 1
            elif ")" in plat and "=" not in re.sub(r"operator\s*\S+", "", plat.split(")")[0]) or \
                    re.search(r"=\s*\[\]?", plat) and ")" in plat:
                fin = fermante(texte, i)
                suite = texte[fin + 1:].lstrip()
                if suite[:1] in (",", "{") and ")" in plat:
                    # A member's brace initialiser in a constructor's list: the body is further.
                    i = fin + 1
                    continue
                premiere = texte.count("\n", 0, entete_debut + len(entete) - len(entete.lstrip())) + 1
                derniere = texte.count("\n", 0, fin) + 1
                trouvees.append((premiere, derniere, nom(entete)))
                i = fin
                entete_debut = fin + 1
            else:
                # An initialiser (a table, an enum): nothing to count inside.
                i = fermante(texte, i)
                entete_debut = i + 1
        i += 1
    return trouvees


def fichiers(chemins):
    for chemin in chemins:
        if os.path.isfile(chemin):
            yield chemin
            continue
        for racine, dossiers, noms in os.walk(chemin):
            dossiers[:] = sorted(d for d in dossiers if not d.startswith((".", "build")))
            for f in sorted(noms):
                if f.endswith(EXTENSIONS):
                    yield os.path.join(racine, f)


def main():
    lecteur = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    lecteur.add_argument("-n", type=int, default=100, help="longest allowed, in lines (default 100)")
    lecteur.add_argument("--all", action="store_true", help="list every function, not only the long ones")
    lecteur.add_argument("chemins", nargs="+", metavar="PATH")
    options = lecteur.parse_args()
    longues = []
    for f in fichiers(options.chemins):
        with open(f, encoding="utf-8", errors="replace") as source:
            texte = nettoyer(source.read())
        for premiere, derniere, nom_fonction in fonctions(texte):
            lignes = derniere - premiere + 1
            if options.all or lignes > options.n:
                longues.append((lignes, f, premiere, nom_fonction))
    try:
        for lignes, f, premiere, nom_fonction in sorted(longues, key=lambda x: (-x[0], x[1], x[2])):
            print(f"{lignes:5d}  {f}:{premiere}  {nom_fonction}")
    except BrokenPipeError:  # piped into head
        sys.stdout = None
    return 1 if any(x[0] > options.n for x in longues) else 0


if __name__ == "__main__":
    sys.exit(main())
