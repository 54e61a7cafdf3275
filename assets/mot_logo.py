#!/usr/bin/env python3
"""Prints the SVG path data of the logo as C++ string literals, for editor/Logo.cpp: the two bar
rows of the icon and the wordmark "Ondeval".

The wordmark is a geometric sans drawn from a few parts: elliptical rings and bands for the round
letters, rectangles for the stems, one polygon for the v. Every sharp corner is softened by a
quadratic curve, echoing the rounded bars of the icon. Each part is a closed contour turning
clockwise on screen and each counter turns the other way, so that overlapping parts merge under
the non-zero winding rule while counters stay open.

Units: baseline at y = 0, y negative upward, cap height 750, x-height 570.
"""
import math

TIGE = 126      # stems and the sides of bowls
TRAVERSE = 112  # tops and bottoms of bowls: horizontals look heavier, so they are drawn thinner
BARRE = 102     # the e's bar
DIAGONALE = 120 # the v's strokes, measured across
ARRONDI = 22    # radius of the softened corners
HV, HH = TIGE / 2, TRAVERSE / 2
CAPITALE, HAUTEUR_X, DEBORD = 750, 570, 16
DEBUT, FIN = 73, 4962  # the wordmark's first and last ink


def nombre(v, decimales=1):
    t = f"{v:.{decimales}f}".rstrip("0").rstrip(".")
    return "0" if t in ("-0", "") else t


# Segments: ("L", p0, p1) a line, ("E", centre, rx, ry, t0, t1) an elliptical arc from parameter
# t0 to t1, where point(t) = centre + (rx cos t, ry sin t); y grows downward, so increasing t turns
# clockwise on screen.
def pt(c, rx, ry, t):
    return (c[0] + rx * math.cos(t), c[1] + ry * math.sin(t))


def debut(s):
    return s[1] if s[0] == "L" else pt(s[1], s[2], s[3], s[4])


def fin(s):
    return s[2] if s[0] == "L" else pt(s[1], s[2], s[3], s[5])


def tangente(s, a_la_fin):
    if s[0] == "L":
        d = (s[2][0] - s[1][0], s[2][1] - s[1][1])
    else:
        _, c, rx, ry, t0, t1 = s
        t = t1 if a_la_fin else t0
        sens = 1 if t1 > t0 else -1
        d = (-rx * math.sin(t) * sens, ry * math.cos(t) * sens)
    n = math.hypot(*d)
    return (d[0] / n, d[1] / n)


def raccourcir(s, r, au_debut):
    """The segment less an arc length r at one end."""
    if s[0] == "L":
        (x0, y0), (x1, y1) = s[1], s[2]
        n = math.hypot(x1 - x0, y1 - y0)
        k = r / n
        if au_debut:
            return ("L", (x0 + (x1 - x0) * k, y0 + (y1 - y0) * k), s[2])
        return ("L", s[1], (x1 - (x1 - x0) * k, y1 - (y1 - y0) * k))
    _, c, rx, ry, t0, t1 = s
    sens = 1 if t1 > t0 else -1
    t = t0 if au_debut else t1
    dt = r / math.hypot(rx * math.sin(t), ry * math.cos(t))
    return ("E", c, rx, ry, t0 + sens * dt, t1) if au_debut else ("E", c, rx, ry, t0, t1 - sens * dt)


def echantillons(s, n=24):
    if s[0] == "L":
        return [s[1], s[2]]
    _, c, rx, ry, t0, t1 = s
    return [pt(c, rx, ry, t0 + (t1 - t0) * i / n) for i in range(n + 1)]


def aire(segments):
    p = [q for s in segments for q in echantillons(s)]
    return sum(p[i][0] * p[(i + 1) % len(p)][1] - p[(i + 1) % len(p)][0] * p[i][1] for i in range(len(p))) / 2


def inverser(segments):
    """The same outline walked the other way."""
    inv = []
    for s in reversed(segments):
        inv.append(("L", s[2], s[1]) if s[0] == "L" else ("E", s[1], s[2], s[3], s[5], s[4]))
    return inv


class Contour:
    """A closed outline: clockwise on screen for ink, anticlockwise for a counter."""

    def __init__(self, segments, creux=False, vifs=()):
        """`vifs`: corners left sharp, by the index of the segment they end; for corners hidden
        inside another part, where softening would leave a nick at the seam."""
        if (aire(segments) < 0) != creux:
            raise ValueError("contour turning the wrong way")
        self.segments = segments
        self.vifs = set(vifs)

    def decaler(self, dx):
        def d(p):
            return (p[0] + dx, p[1])
        self.segments = [("L", d(s[1]), d(s[2])) if s[0] == "L" else ("E", d(s[1])) + s[2:]
                         for s in self.segments]

    def _adoucis(self):
        """The segments trimmed at each sharp corner, and for each the corner kept as a control
        point (None where the outline is smooth)."""
        segs = list(self.segments)
        n = len(segs)
        coins = [None] * n  # coins[i]: corner between segs[i] and segs[i + 1]
        for i in range(n):
            j = (i + 1) % n
            a, b = tangente(self.segments[i], True), tangente(self.segments[j], False)
            if a[0] * b[0] + a[1] * b[1] < math.cos(math.radians(8)) and i not in self.vifs:
                coins[i] = fin(self.segments[i])
        for i in range(n):
            if coins[i] is not None:
                segs[i] = raccourcir(segs[i], ARRONDI, False)
            if coins[i - 1] is not None:
                segs[i] = raccourcir(segs[i], ARRONDI, True)
        return segs, coins

    def points(self):
        segs, coins = self._adoucis()
        p = []
        for i, s in enumerate(segs):
            p += echantillons(s)
            if coins[i] is not None:
                a, c, b = fin(s), coins[i], debut(segs[(i + 1) % len(segs)])
                p += [((1 - u) ** 2 * a[0] + 2 * u * (1 - u) * c[0] + u * u * b[0],
                       (1 - u) ** 2 * a[1] + 2 * u * (1 - u) * c[1] + u * u * b[1])
                      for u in (i / 8 for i in range(1, 8))]
        return p

    def svg(self):
        segs, coins = self._adoucis()
        f = lambda p: f"{nombre(p[0])} {nombre(p[1])}"
        sortie = [f"M {f(debut(segs[0]))}"]
        for i, s in enumerate(segs):
            if s[0] == "L":
                sortie.append(f"L {f(s[2])}")
            else:
                # Pieces of at most a quarter turn: never a large arc, never an ambiguous half.
                _, c, rx, ry, t0, t1 = s
                m = max(1, math.ceil(abs(t1 - t0) / (math.pi / 2) - 1e-9))
                for k in range(1, m + 1):
                    q = pt(c, rx, ry, t0 + (t1 - t0) * k / m)
                    sortie.append(f"A {nombre(rx)} {nombre(ry)} 0 0 {1 if t1 > t0 else 0} {f(q)}")
            if coins[i] is not None:
                sortie.append(f"Q {f(coins[i])} {f(debut(segs[(i + 1) % len(segs)]))}")
        return " ".join(sortie) + " Z"


def rectangle(x0, y0, x1, y1, haut_vif=False):
    """Clockwise from the top left; `haut_vif` keeps the two top corners sharp."""
    return Contour([("L", (x0, y0), (x1, y0)), ("L", (x1, y0), (x1, y1)),
                    ("L", (x1, y1), (x0, y1)), ("L", (x0, y1), (x0, y0))], vifs=(0, 3) if haut_vif else ())


def polygone(*p):
    """Clockwise on screen."""
    return Contour([("L", p[i], p[(i + 1) % len(p)]) for i in range(len(p))])


def ellipse(c, rx, ry, creux=False):
    arcs = [("E", c, rx, ry, 0.0, math.pi), ("E", c, rx, ry, math.pi, 2 * math.pi)]
    return Contour(inverser(arcs) if creux else arcs, creux)


def anneau(c, rx, ry):
    """A closed ring of outer radii (rx, ry): sides TIGE thick, top and bottom TRAVERSE."""
    return [ellipse(c, rx, ry), ellipse(c, rx - TIGE, ry - TRAVERSE, creux=True)]


def bande(c, rx, ry, t0, t1, debut_vif=True, fin_vif=True):
    """The part of that ring between parameters t0 < t1, cut along the radius at both ends; an
    end that joins another part keeps sharp corners."""
    ri, si = rx - TIGE, ry - TRAVERSE
    vifs = ((0, 1) if fin_vif else ()) + ((2, 3) if debut_vif else ())
    return Contour([("E", c, rx, ry, t0, t1), ("L", pt(c, rx, ry, t1), pt(c, ri, si, t1)),
                    ("E", c, ri, si, t1, t0), ("L", pt(c, ri, si, t0), pt(c, rx, ry, t0))], vifs=vifs)


# Lower-case bowls run from the overshoot above the x-height to the one below the baseline.
RY_PANSE = (HAUTEUR_X + 2 * DEBORD) / 2
Y_PANSE = DEBORD - RY_PANSE
RX_PANSE = 290


def lettre_O():
    ry = (CAPITALE + 2 * DEBORD) / 2
    rx = 376
    return anneau((rx, DEBORD - ry), rx, ry), "rond", "rond"


def lettre_n():
    largeur, ry, yc = 540, 286, -300  # arch: its top overshoots the x-height
    rx = largeur / 2
    c = [rectangle(0, -HAUTEUR_X, TIGE, 0)]
    c.append(bande((rx, yc), rx, ry, math.pi, 2 * math.pi))
    c.append(rectangle(largeur - TIGE, yc, largeur, 0, haut_vif=True))
    return c, "droit", "droit"


def panse_et_tige(haut):
    c = anneau((RX_PANSE, Y_PANSE), RX_PANSE, RY_PANSE)
    c.append(rectangle(2 * RX_PANSE - TIGE, -haut, 2 * RX_PANSE, 0))
    return c


def lettre_d():
    return panse_et_tige(CAPITALE), "rond", "droit"


def lettre_a():
    return panse_et_tige(HAUTEUR_X), "rond", "droit"


def lettre_e():
    centre = (RX_PANSE, Y_PANSE)
    # The bowl opens at the lower right; it ends in a cut along the radius.
    c = [bande(centre, RX_PANSE, RY_PANSE, math.radians(34), 2 * math.pi, debut_vif=False)]
    # The bar, a little above the middle, ends on the bowl's outer edge.
    y0, y1 = Y_PANSE - 20 - BARRE / 2, Y_PANSE - 20 + BARRE / 2
    t0, t1 = math.asin((y0 - Y_PANSE) / RY_PANSE), math.asin((y1 - Y_PANSE) / RY_PANSE)
    gauche = RX_PANSE - (RX_PANSE - TIGE / 2)
    c.append(Contour([("L", (gauche, y0), pt(centre, RX_PANSE, RY_PANSE, t0)),
                      ("E", centre, RX_PANSE, RY_PANSE, t0, t1),
                      ("L", pt(centre, RX_PANSE, RY_PANSE, t1), (gauche, y1)),
                      ("L", (gauche, y1), (gauche, y0))]))
    return c, "rond", "rond"


def lettre_v():
    largeur, plat = 590, 72  # the apex is cut flat on the baseline
    m = largeur / 2
    dx, dy = m - plat / 2, HAUTEUR_X
    bras = DIAGONALE * math.hypot(dx, dy) / dy  # horizontal width of an arm
    creux_y = -HAUTEUR_X + (m - bras) * dy / dx
    return [polygone((0, -HAUTEUR_X), (bras, -HAUTEUR_X), (m, creux_y), (largeur - bras, -HAUTEUR_X),
                     (largeur, -HAUTEUR_X), (m + plat / 2, 0), (m - plat / 2, 0))], "diagonale", "diagonale"


def lettre_l():
    return [rectangle(0, -CAPITALE, TIGE, 0)], "droit", "droit"


# Side bearings by the kind of edge: straight stems need the most room, diagonals the least.
APPROCHE = {"droit": 72, "rond": 44, "diagonale": 14}


def encre(contours):
    p = [q for c in contours for q in c.points()]
    return min(x for x, _ in p), max(x for x, _ in p), min(y for _, y in p), max(y for _, y in p)


def mot_logo():
    lettres = [lettre_O(), lettre_n(), lettre_d(), lettre_e(), lettre_v(), lettre_a(), lettre_l()]
    largeurs = [encre(c)[1] - encre(c)[0] for c, _, _ in lettres]
    ecarts = [APPROCHE[lettres[i][2]] + APPROCHE[lettres[i + 1][1]] for i in range(len(lettres) - 1)]
    # The same tracking between every pair, so that the ink spans DEBUT to FIN.
    suivi = (FIN - DEBUT - sum(largeurs) - sum(ecarts)) / len(ecarts)
    x = DEBUT
    tous = []
    for i, (contours, _, _) in enumerate(lettres):
        gauche = encre(contours)[0]
        for c in contours:
            c.decaler(x - gauche)
        tous += contours
        if i < len(ecarts):
            x += largeurs[i] + ecarts[i] + suivi
    return tous, suivi


def barres(hauts):
    parties = []
    for k, haut in enumerate(hauts):
        x, y = nombre(4.5 + 10.5 * k), nombre(haut, 3)
        x7 = nombre(4.5 + 10.5 * k + 7)
        parties.append(f"M {x} {y} A 3.5 3.5 0 0 1 {x7} {y} L {x7} 86.5 A 3.5 3.5 0 0 1 {x} 86.5 Z")
    return parties


def litteral(nom, parties):
    lignes = [f'    "{p} "' for p in parties]
    lignes[-1] = lignes[-1][:-2] + '"'
    return f"const char* const {nom} =\n" + "\n".join(lignes) + ";"


if __name__ == "__main__":
    hauts_a = [22.096, 13.517, 20.744, 39.544, 58.904, 67.483, 60.256, 41.456, 22.096]
    hauts_b = [49.5 - 30 * math.sin(2 * math.pi * k / 8) for k in range(9)]
    contours, suivi = mot_logo()
    g, d, h, b = encre(contours)
    print(f"// Wordmark ink: x {nombre(g)} to {nombre(d)}, y {nombre(h)} to {nombre(b)}; tracking {nombre(suivi)}.")
    print(litteral("texteBarresA", barres(hauts_a)))
    print(litteral("texteBarresB", barres(hauts_b)))
    print(litteral("texteMotLogo", [c.svg() for c in contours]))
