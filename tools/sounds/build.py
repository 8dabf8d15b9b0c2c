"""Renders every sound of the game into assets/sounds/ and writes assets/sounds/sounds.json,
the table from audio source number to sound name and file.

Loudness: every effect is scaled so that its loudest 100 ms have an RMS of -16 dBFS, unless
that would push its peak above -1 dBFS (then the peak decides; this only holds back the
shortest clicks). The music sits under the effects: RMS over the whole loop -21 dBFS, peak at
most -3 dBFS. The music is stored as Ogg Vorbis (oggenc, fixed stream serial number so the
file is the same on every run); the effects are 16-bit mono WAV at 44.1 kHz.

    python3 tools/sounds/build.py [--only NAME,...]
"""

import json
import multiprocessing
import os
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, str(Path(__file__).resolve().parent))

import effects  # noqa: E402
import music  # noqa: E402
from synth import (RATE, db, fade_edges, loudest_window_rms, normalise, peak, trim_tail,  # noqa: E402
                   whole_rms, write_wav)

ROOT = Path(__file__).resolve().parents[2]
OUT = ROOT / 'assets' / 'sounds'

EFFECT_RMS_DB = -16.0
EFFECT_PEAK_DB = -1.0
MUSIC_RMS_DB = -21.0
MUSIC_PEAK_DB = -3.0
OGG_QUALITY = '4'
OGG_SERIAL = '4242'

# (source, name as the game calls it, file, maker, aliases)
SOURCES = [
    (0, 'Fon', 'fon.ogg', 'music.fon', []),
    (1, 'Kırılma', 'kirilma.wav', 'kirilma', []),
    (2, 'Extra', 'extra.wav', 'extra', []),
    (3, 'Havaifişek0', 'havaifisek0.wav', 'havaifisek:0', []),
    (4, 'Vaav', 'vaav.wav', 'vaav', []),
    (5, 'Alkış', 'alkis.wav', 'alkis', []),
    (6, 'Düğme', 'dugme.wav', 'dugme', []),
    (7, 'Geçersiz', 'gecersiz.wav', 'gecersiz', []),
    (8, 'Puff', 'puff.wav', 'puff', []),
    (9, 'Jeton', 'jeton.wav', 'jeton', []),
    (10, 'Jeton Kazan', 'jeton_kazan.wav', 'jeton_kazan', ['Extra Harf']),
    (11, 'Pırtlama', 'pirtlama.wav', 'pirtlama', []),
    (12, 'Harf Aç', 'harf_ac.wav', 'harf_ac', []),
    (13, 'İpucu', 'ipucu.wav', 'ipucu', []),
] + [(14 + i, f'Seç{i}', f'sec{i}.wav', f'sec:{i}', []) for i in range(8)] + [
    (21 + i, f'Havaifişek{i}', f'havaifisek{i}.wav', f'havaifisek:{i}', []) for i in range(1, 5)
] + [
    (26, 'Roket', 'roket.wav', 'roket', []),
    (27, 'Rüzgar', 'ruzgar.wav', 'ruzgar', []),
    (28, 'Kart Aç', 'kart_ac.wav', 'kart_ac', []),
    (29, 'Çekiç', 'cekic.wav', 'cekic', []),
] + [(30 + i, f'Çokiyi{i}', f'cokiyi{i}.wav', f'cokiyi:{i}', []) for i in range(3)]


def make(maker):
    if maker == 'music.fon':
        return music.fon()
    name, _, arg = maker.partition(':')
    function = getattr(effects, name)
    return function(int(arg)) if arg else function()


def encode_ogg(signal, target):
    with tempfile.TemporaryDirectory() as work:
        wav = Path(work) / 'fon.wav'
        write_wav(wav, signal)
        subprocess.run(['oggenc', '--quiet', '-q', OGG_QUALITY, '--serial', OGG_SERIAL, '-o', str(target), str(wav)],
                       check=True)


def render(entry):
    source, name, file, maker, _ = entry
    signal = make(maker)
    target = OUT / file
    if file.endswith('.ogg'):
        # The loop is periodic as rendered: no trimming or fades, or the seam would show.
        signal = normalise(signal, MUSIC_RMS_DB, MUSIC_PEAK_DB, measure=whole_rms)
        rms = whole_rms(signal)
        encode_ogg(signal, target)
    else:
        signal = fade_edges(trim_tail(signal))
        signal = normalise(signal, EFFECT_RMS_DB, EFFECT_PEAK_DB)
        rms = loudest_window_rms(signal)
        write_wav(target, signal)
    return f'{source:2d} {name:<12} {file:<16} {len(signal) / RATE:6.2f} s  peak {db(peak(signal)):6.1f} dBFS  ' \
           f'rms {db(rms):6.1f} dBFS'


def write_table():
    table = []
    for source, name, file, _, aliases in SOURCES:
        entry = {'source': source, 'name': name, 'file': file, 'loop': source == 0}
        if aliases:
            entry['aliases'] = aliases
        table.append(entry)
    with open(OUT / 'sounds.json', 'w', encoding='utf-8') as out:
        json.dump(table, out, ensure_ascii=False, indent=2)
        out.write('\n')


def main(argv):
    only = None
    if len(argv) == 2 and argv[0] == '--only':
        only = set(argv[1].split(','))
    elif argv:
        sys.exit('usage: build.py [--only NAME,...]')
    OUT.mkdir(parents=True, exist_ok=True)
    entries = [e for e in SOURCES if only is None or e[1] in only or e[2] in only]
    # The music takes longest: start it first.
    entries.sort(key=lambda e: e[0] != 0)
    with multiprocessing.Pool(min(len(entries), os.cpu_count() or 1)) as pool:
        for line in pool.imap(render, entries):
            print(line, flush=True)
    write_table()


if __name__ == '__main__':
    main(sys.argv[1:])
