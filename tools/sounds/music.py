"""The background music "Fon": a calm 72-second loop in F major at 80 beats a minute.

Four chords, two bars each (Fmaj7, Dm7, Bbmaj7, C9sus), played three times: first pad, bass
and a sparse music-box arpeggio; then the arpeggio doubles and a melody joins; the third time
the melody changes and thins out towards the return. Every note is mixed into the loop
with wrap-around, and the reverb runs over the loop twice, so what rings past the end sounds
at the start: the loop repeats without a seam.
"""

import math

from synth import (RATE, TAU, envelope_adsr, midi_hz, mix_into, partials_tone, reverb, rng_for,
                   samples)

BEAT = 0.75
BAR = 4 * BEAT
CHORD_BARS = 2
CYCLES = 3
LENGTH = BAR * CHORD_BARS * 4 * CYCLES  # 72 s, a whole number of samples

CHORDS = [  # (pad voicing, bass note)
    ([57, 60, 64, 65], 41),  # Fmaj7
    ([57, 60, 62, 65], 38),  # Dm7
    ([57, 62, 65, 70], 34),  # Bbmaj7
    ([55, 58, 62, 65], 36),  # C9sus (Gm7 over C)
]
PENTATONIC = [72, 74, 77, 79, 81, 84, 86]  # C D F G A C D

MUSIC_BOX = [(1.0, 1.0, 0.9), (2.0, 0.25, 0.4), (3.0, 0.08, 0.2), (5.8, 0.05, 0.05)]
BASS = [(1.0, 1.0, 1.1), (2.0, 0.3, 0.5), (3.0, 0.06, 0.25)]
MELODY = [(1.0, 1.0, 1.2), (2.0, 0.35, 0.6), (4.0, 0.1, 0.25), (6.1, 0.04, 0.06)]


def pad_note(note, seconds, release):
    """Two slightly detuned sines and a soft octave: a slow, warm pad voice."""
    total = seconds + release
    n = samples(total)
    f = midi_hz(note)
    steps = (TAU * f * 0.9975 / RATE, TAU * f * 1.0025 / RATE, TAU * f * 2.0 / RATE)
    env = envelope_adsr(n, 1.2, 1.0, 0.8, release)
    return [env[i] * (0.5 * math.sin(steps[0] * i) + 0.5 * math.sin(steps[1] * i) + 0.12 * math.sin(steps[2] * i))
            for i in range(n)]


def chord_at(bar):
    return CHORDS[(bar // CHORD_BARS) % len(CHORDS)]


def add_pad(loop):
    for start_bar in range(0, int(LENGTH / BAR), CHORD_BARS):
        voicing, _ = chord_at(start_bar)
        for note in voicing:
            mix_into(loop, pad_note(note, CHORD_BARS * BAR, 2.0), start_bar * BAR, 0.055, wrap=True)


def add_bass(loop, rng):
    for bar in range(int(LENGTH / BAR)):
        _, root = chord_at(bar)
        for beat, gain in ((0, 0.32), (2, 0.2)):
            mix_into(loop, partials_tone(midi_hz(root), 2.0, BASS, attack=0.01), bar * BAR + beat * BEAT,
                     gain * rng.uniform(0.9, 1.0), wrap=True)


ARPEGGIOS = ([0, 1, 2, 3, 2, 1, 2, 3], [0, 2, 1, 3, 2, 3, 1, 2])


def add_arpeggio(loop, rng):
    for bar in range(int(LENGTH / BAR)):
        cycle = bar // (CHORD_BARS * 4)
        voicing, _ = chord_at(bar)
        pattern = ARPEGGIOS[bar % 2]
        step = 2 if cycle == 0 else 1  # the first time round: quarter notes only
        for i in range(0, 8, step):
            note = voicing[pattern[i]] + 12
            gain = (0.16 if i % 2 == 0 else 0.11) * rng.uniform(0.8, 1.0)
            mix_into(loop, partials_tone(midi_hz(note), 1.6, MUSIC_BOX), bar * BAR + i * BEAT / 2, gain, wrap=True)


RHYTHMS = (  # (start beat, length in beats) within one bar
    [(0, 1.5), (1.5, 0.5), (2, 2)],
    [(0, 1), (1, 1), (2, 1), (3, 1)],
    [(0, 2), (2, 1.5), (3.5, 0.5)],
    [(0, 3)],
)


def nearest_index(note):
    return min(range(len(PENTATONIC)), key=lambda k: abs(PENTATONIC[k] - note))


def melody_bars(rng, first_bar, bar_count, sparse):
    """A gentle random walk on the pentatonic scale that starts each bar near a chord tone."""
    events = []
    position = 3
    for bar in range(first_bar, first_bar + bar_count):
        voicing, _ = chord_at(bar)
        rhythm = RHYTHMS[3] if sparse and bar % 2 == 1 else rng.choice(RHYTHMS[:3])
        for k, (beat, length) in enumerate(rhythm):
            if k == 0:
                position = nearest_index(voicing[rng.randrange(len(voicing))] + 12)
            else:
                position = max(0, min(len(PENTATONIC) - 1, position + rng.choice((-2, -1, -1, 1, 1, 2))))
            events.append((bar * BAR + beat * BEAT, PENTATONIC[position], length * BEAT))
    return events


def add_melody(loop, rng):
    bars_per_cycle = CHORD_BARS * 4
    events = melody_bars(rng, bars_per_cycle, bars_per_cycle, sparse=False)
    events += melody_bars(rng, 2 * bars_per_cycle, bars_per_cycle, sparse=True)
    for at, note, length in events:
        tone = partials_tone(midi_hz(note), max(1.2, length + 0.8), MELODY, attack=0.008)
        mix_into(loop, tone, at, 0.2, wrap=True)


def fon():
    rng = rng_for('fon')
    loop = [0.0] * samples(LENGTH)
    add_pad(loop)
    add_bass(loop, rng)
    add_arpeggio(loop, rng)
    add_melody(loop, rng)
    return reverb(loop, wet=0.3, room=0.84, damping=0.35, loop=True)
