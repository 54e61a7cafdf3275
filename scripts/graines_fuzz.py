#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target into tests/fuzz/corpus/<target>/. Each seed is in its target's
input format (see the comment at the top of each Fuzz*.cpp). Run again after a format change.
Inputs that once found a bug are kept in the same folders, by hand, and are not written here; so are
those ./ondeval.sh fuzz merges there (named by their hash), which a format change makes stale."""
import os
import struct

ICI = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'fuzz')
ETAT = (
    '<?xml version="1.0" encoding="UTF-8"?> <ONDEVAL><PARAM id="coupeBas" value="80.0"/>'
    '<PARAM id="coupeHaut" value="12000.0"/><PARAM id="delaiChorus" value="10.0"/>'
    '<PARAM id="delaiDoubler" value="22.0"/><PARAM id="depth" value="50.0"/>'
    '<PARAM id="detune" value="12.0"/><PARAM id="feedback" value="50.0"/>'
    '<PARAM id="largeur" value="100.0"/><PARAM id="mix" value="50.0"/><PARAM id="mode" value="0.0"/>'
    '<PARAM id="note" value="7.0"/><PARAM id="rate" value="0.7999999523162842"/>'
    '<PARAM id="sortie" value="0.0"/><PARAM id="sync" value="0.0"/><PARAM id="voix" value="2.0"/>'
    '</ONDEVAL>'
)
# Deep enough to be refused, small enough to keep the corpus small.
PROFOND = 40
LIMITE = 16


def ecrire(cible, nom, octets):
    dossier = os.path.join(ICI, 'corpus', cible)
    os.makedirs(dossier, exist_ok=True)
    with open(os.path.join(dossier, nom), 'wb') as f:
        f.write(octets if isinstance(octets, bytes) else octets.encode())


def bloc(texte):
    t = texte.encode()
    return b'VC2!' + struct.pack('<I', len(t) + 1) + t + b'\0'


def dedans(interieur):
    apres = ETAT.index('>', ETAT.index('<ONDEVAL')) + 1
    return ETAT[:apres] + interieur + ETAT[apres:]


def avec_doctype(texte, declarations):
    r = texte.index('<ONDEVAL')
    return texte[:r] + '<!DOCTYPE ONDEVAL [' + declarations + ']>' + texte[r:]


def etat():
    # The first byte 0: the block as it comes; 1: the framework's header put in front of the text.
    ecrire('etat', 'defaut', b'\0' + bloc(ETAT))
    ecrire('etat', 'texte', b'\1' + ETAT.encode())
    ecrire('etat', 'valeurs-extremes', b'\1' + ETAT.replace('"50.0"', '"nan"').replace('"80.0"', '"1e999"')
           .replace('"0.0"', '"-inf"').encode())
    ecrire('etat', 'autre-plugin', b'\0' + b'VC2!' + struct.pack('<I', 12) + b'<AUTRE a="1"/>')
    formes = {
        'guillemets': '<a b="/>">', 'apostrophes': "<a b='/>'>", 'texte': '<a>/>',
        'commentaire': '<!-- /> --><a>', 'cdata': '<a><![CDATA[/>]]>', 'instruction': '<a><?p />?>',
    }
    for nom, ouvrante in formes.items():
        for niveaux, quoi in ((PROFOND, 'profond'), (LIMITE - 1, 'limite')):
            ecrire('etat', f'{quoi}-{nom}', b'\1' + dedans(ouvrante * niveaux + '</a>' * niveaux).encode())
    ecrire('etat', 'doctype-profond',
           b'\1' + avec_doctype(dedans('<a>' * PROFOND + '</a>' * PROFOND), '<!ELEMENT a ANY>').encode())
    ecrire('etat', 'entite-recursive', b'\1' + avec_doctype(dedans('<a>&e;</a>'), '<!ENTITY e "&e;">').encode())
    ecrire('etat', 'entite-elements',
           b'\1' + avec_doctype(dedans('&e;'), '<!ENTITY e "<a><a></a></a>">').encode())
    ecrire('etat', 'entites-predefinies',
           b'\1' + dedans('<a b="&lt;&amp;&#47;&#x3e;">&gt;/&#62;</a>').encode())
    ecrire('etat', 'emplacement', b'\1' + dedans('<EMPLACEMENT nom="A"><PARAM id="mix" value="20.0"/>'
                                                 '<PARAM id="rate" value="nan"/></EMPLACEMENT>').encode())
    ecrire('etat', 'commentaire-ouvert', b'\1' + dedans('<!-- /><a>').encode())
    ecrire('etat', 'instruction-puis-texte', b'\1' + dedans('<a><?p?>x</a><?q?> <!-- --> <b/>').encode())


def lien():
    # The first byte 0: frames split at 0xFF; 2: the same, the last padded to the size that follows
    # (a 16-bit count of 16-byte units); 1: raw bytes, then the analyser closes the connection
    # unless they are whole frames.
    trames = lambda *t: b'\0' + b'\xff'.join(x.encode() if isinstance(x, str) else x for x in t)
    ecrire('lien', 'regler', trames('{"type": "regler", "parametre": "mix", "brut": 75}',
                                    '{"type": "regler", "parametre": "rate", "valeur": 0.25}'))
    ecrire('lien', 'regler-extremes', trames(
        '{"type": "regler", "parametre": "feedback", "brut": 1e400}',
        '{"type": "regler", "parametre": "mode", "valeur": -1e-400}',
        '{"type": "regler", "parametre": "depth", "brut": "nan"}',
        '{"type": "regler", "parametre": "detune", "brut": [1, 2]}',
        '{"type": "regler", "parametre": "inconnu", "valeur": 1}',
        '{"type": "regler", "parametre": "voix", "brut": {"a": 1}}'))
    ecrire('lien', 'messages', trames('{"type": "bienvenue"}', '', '[]', 'null', '{"type": 7}',
                                      '{"type": "parametres", "parametres": []}', '"texte"'))
    ecrire('lien', 'imbrication', trames('[' * 64 + ']' * 64, '{"a": ' * 65 + '1' + '}' * 65,
                                         '{"type": "x", "v": "' + '[' * 100 + '"}'))
    ecrire('lien', 'utf8-invalide', trames(b'{"type": "regler", "parametre": "mix\xc3", "brut": 1}',
                                           b'\xf0\x9f\x98', b'{"a": "\xed\xa0\x80"}'))
    ecrire('lien', 'grande-trame', b'\2' + struct.pack('<H', 2048) + b'{"type": "regler", "parametre": "mix", "brut": 3}')
    ecrire('lien', 'trame-maximale', b'\2' + struct.pack('<H', 0xFFFF) + b'{}')
    en_tete = lambda magie, n: struct.pack('<II', magie, n)
    ecrire('lien', 'brut-mauvaise-magie', b'\1' + en_tete(0x12345678, 2) + b'{}')
    ecrire('lien', 'brut-longueur-max', b'\1' + en_tete(0x4B455242, 1 << 20) + b'{"type"')
    ecrire('lien', 'brut-trop-long-coupe', b'\1' + en_tete(0x4B455242, (1 << 20) + 1) + b'{}')
    ecrire('lien', 'brut-trop-long', b'\1' + en_tete(0x4B455242, 0xFFFFFFFF))
    ecrire('lien', 'brut-en-tete-coupe', b'\1' + en_tete(0x4B455242, 2)[:5])
    ecrire('lien', 'brut-trames', b'\1' + en_tete(0x4B455242, 0) + en_tete(0x4B455242, 2) + b'{}'
           + en_tete(0x4B455242, 4) + b'null')


def moteur():
    # The first byte: the rate's index (low 4 bits) and stereo (bit 4); then records of settings
    # (one byte each choosing a value of interest, or 0xC0 and above followed by raw bits), the
    # transport, the block size and the kind of audio.
    def record(choix, transport=0, n=512, sorte=1, gain=0, defaut=20):
        # mode, sync, rate, note, tempo, depth, feedback, voix, 8 floats; unset ones: their default
        r = bytes([choix.get('mode', 2), choix.get('sync', 0), choix.get('rate', defaut), choix.get('note', 3),
                   choix.get('tempo', 10), choix.get('depth', defaut), choix.get('feedback', defaut),
                   choix.get('voix', 2)])
        r += bytes([choix.get(k, defaut) for k in ('detune', 'delaiChorus', 'delaiDoubler', 'largeur',
                                                    'coupeHaut', 'coupeBas', 'mix', 'sortie')])
        r += bytes([transport]) + bytes([10, 13]) + struct.pack('<H', n) + bytes([sorte, gain])
        return r
    for mode in range(4):
        ecrire('moteur', f'mode-{mode}', bytes([0x11]) + record({'mode': mode}) * 2)
    # NaN everywhere, then infinities, then the extremes, then a jump back to the defaults.
    sauts = b''.join(record({'mode': m}, defaut=d) for m, d in ((1, 0), (2, 2), (3, 4), (0, 19), (1, 22), (2, 20)))
    ecrire('moteur', 'sauts', bytes([0x10]) + sauts)
    ecrire('moteur', 'sync-transport', bytes([0x12]) + record({'sync': 1, 'mode': 1}, transport=7)
           + record({'sync': 1, 'tempo': 0, 'mode': 1}, transport=3) + record({'sync': 1, 'tempo': 2}, transport=9))
    ecrire('moteur', 'mono-chaud', bytes([0x04]) + record({'mode': 2, 'feedback': 19}, sorte=6, gain=63)
           + record({'mode': 1, 'feedback': 22}, sorte=7))
    ecrire('moteur', 'bits-bruts', bytes([0x15]) + b'\xc0\x07\x00\x00\x00' + b'\x01' + b'\xc0\x00\x00\xc0\x7f'
           + bytes(200))


def options():
    args = lambda *a: b'\0'.join(x.encode() for x in a)
    ecrire('options', 'rendu', args('--set', 'mode=Flanger', '--block', '256', '--tempo', '120', '--signature',
                                    '7/8', '--play', '--tail', '2.5', 'in.wav', 'out.wav'))
    ecrire('options', 'automation', args('--at', '1.5', 'mix=30', '--at', '0', 'rate=2', '--bypass',
                                         '--track', 'Guitare', '--state', 'a.bin', '--save-state', 'b.bin',
                                         '--realtime', 'in.wav', 'out.wav'))
    ecrire('options', 'auto', args('--auto-only', '--verbose', 'in.wav'))
    ecrire('options', 'capture', args('--capture-editor', 'x.png', '--scale', '2', '--auto', 'a', 'b'))
    ecrire('options', 'liste', args('--list-params', '--version'))
    ecrire('options', 'nombres', args('--block', '1e3', '--tempo', '+9.99e2', '--tail', '-0', '--at', '1e309',
                                      'x=1', 'a', 'b'))


def entree():
    # The first byte: the extension (low 2 bits: wav, aif, flac, ogg), the block size (next 2 bits),
    # bypass, a tempo, the plug-in's own tail.
    def wav(canaux, frequence, bits, trames, format_=1, coupe=None):
        donnees = b''.join(struct.pack('<h', (i * 997 % 2000) - 1000) for i in range(trames * canaux)) \
            if bits == 16 else b''.join(struct.pack('<f', ((i * 997 % 2000) - 1000) / 1000) for i in range(trames * canaux))
        fmt = struct.pack('<HHIIHH', format_, canaux, frequence, frequence * canaux * bits // 8, canaux * bits // 8, bits)
        corps = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(donnees)) + donnees
        fichier = b'RIFF' + struct.pack('<I', len(corps)) + corps
        return fichier[:coupe] if coupe else fichier
    ecrire('entree', 'wav-stereo-16', b'\x00' + wav(2, 44100, 16, 200))
    ecrire('entree', 'wav-mono-float', b'\x04' + wav(1, 48000, 32, 300, format_=3))
    ecrire('entree', 'wav-tronque', b'\x08' + wav(2, 48000, 16, 400, coupe=300))
    ecrire('entree', 'wav-queue-tempo', b'\x60' + wav(1, 8000, 16, 50))
    ecrire('entree', 'wav-trois-canaux', b'\x00' + wav(3, 44100, 16, 10))
    # AIFF: big-endian, the rate as an 80-bit float.
    trames = 100
    son = b''.join(struct.pack('>h', (i * 331 % 2000) - 1000) for i in range(trames))
    comm = struct.pack('>hIh', 1, trames, 16) + bytes.fromhex('400EAC44000000000000')
    ssnd = struct.pack('>II', 0, 0) + son
    corps = b'AIFF' + b'COMM' + struct.pack('>I', len(comm)) + comm + b'SSND' + struct.pack('>I', len(ssnd)) + ssnd
    ecrire('entree', 'aiff-mono', b'\x01' + b'FORM' + struct.pack('>I', len(corps)) + corps)
    # FLAC: STREAMINFO only (4096-sample blocks, 44100 Hz, stereo, 16 bits, 1000 samples), no frame.
    bits = (44100 << 44) | (1 << 41) | (15 << 36) | 1000
    info = struct.pack('>HH', 4096, 4096) + bytes(6) + bits.to_bytes(8, 'big') + bytes(16)
    ecrire('entree', 'flac-en-tete', b'\x02' + b'fLaC\x80' + len(info).to_bytes(3, 'big') + info)
    ecrire('entree', 'ogg-en-tete', b'\x03' + b'OggS\x00\x02' + bytes(22) + b'\x01\x1e\x01vorbis' + bytes(23))


def prereglage():
    valeurs = {'mode': '1', 'sync': '0', 'rate': '0.35', 'note': '7', 'depth': '100', 'feedback': '-70',
               'voix': '2', 'detune': '12', 'delaiChorus': '10', 'delaiDoubler': '22', 'largeur': '100',
               'coupeHaut': '20000', 'coupeBas': '20', 'mix': '50', 'sortie': '-1.5'}
    params = ''.join(f'  <PARAM id="{i}" value="{v}"/>\n' for i, v in valeurs.items())
    fichier = ('<?xml version="1.0" encoding="UTF-8"?>\n\n<ONDEVAL nom="Jet &#233;largi" version="1.0.0">\n'
               + params + '</ONDEVAL>\n')
    ecrire('prereglage', 'fichier', fichier)
    ecrire('prereglage', 'hors-plage', fichier.replace('"-70"', '"-96"'))
    ecrire('prereglage', 'nom-hostile', '../../.x\t/\\:é')


if __name__ == '__main__':
    etat()
    lien()
    moteur()
    options()
    entree()
    prereglage()
