"""The game's sound effects, one function each. Every function returns a raw signal; the
builder normalises and writes it. Lengths and pitches are chosen to fit what the game does
at that moment (a brick breaking, a coin landing, a letter popping in...)."""

import math

from synth import (RATE, apply, envelope_adsr, envelope_exp, fm_tone, glide, midi_hz, mix_into,
                   noise, one_pole_low, partials_tone, reverb, rng_for, samples, silence, svf)

# Timbres as (ratio, amplitude, decay seconds) partial lists.
MARIMBA = [(1.0, 1.0, 0.32), (3.93, 0.22, 0.05), (9.2, 0.05, 0.015), (2.0, 0.12, 0.12)]
BELL = [(1.0, 1.0, 0.7), (2.76, 0.45, 0.35), (5.4, 0.22, 0.18), (8.93, 0.1, 0.08)]
COIN = [(1.0, 1.0, 0.18), (2.32, 0.55, 0.1), (3.79, 0.32, 0.06), (5.12, 0.16, 0.04)]
KALIMBA = [(1.0, 1.0, 0.55), (5.8, 0.12, 0.04), (2.0, 0.08, 0.2)]


def burst(rng, seconds, centre, q, decay, attack=0.001):
    """A short band of noise: the raw material of clicks, claps, crackles and debris."""
    n = noise(seconds, rng)
    return apply(svf(n, centre, q, 'band'), envelope_exp(len(n), attack, decay))


def thud(f0, f1, seconds, decay):
    tone = glide(f0, f1, seconds)
    return apply(tone, envelope_exp(len(tone), 0.002, decay))


def notes(sequence, timbre, spacing, length, gain_step=0.0):
    """Plays midi notes one after another, each `spacing` seconds after the last."""
    out = silence(spacing * len(sequence) + length)
    for i, note in enumerate(sequence):
        mix_into(out, partials_tone(midi_hz(note), length, timbre), i * spacing, 1.0 + gain_step * i)
    return out


def kirilma():
    rng = rng_for('kirilma')
    out = silence(0.5)
    mix_into(out, thud(150, 55, 0.2, 0.05), 0.0, 0.9)
    mix_into(out, burst(rng, 0.25, 1700, 0.8, 0.05), 0.0, 1.2)
    mix_into(out, burst(rng, 0.2, 600, 0.9, 0.07), 0.005, 0.8)
    for i in range(7):
        at = 0.03 + rng.uniform(0.0, 0.28)
        mix_into(out, burst(rng, 0.05, rng.uniform(2500, 5500), 2.0, 0.008), at, 0.7 - 0.07 * i)
    return reverb(out, wet=0.12, tail=0.25)


def extra():
    out = silence(0.7)
    mix_into(out, fm_tone(midi_hz(88), 0.6, 3.0, 1.5, 0.08, decay=0.25), 0.0, 0.8)
    mix_into(out, fm_tone(midi_hz(95), 0.6, 3.0, 1.5, 0.08, decay=0.3), 0.08, 0.9)
    return reverb(out, wet=0.25, tail=0.4)


def havaifisek(variant):
    """Firework bursts: a boom, a bright pop and a crackling tail; each variant differs in
    pitch, size and crackle, and the first one is launched with a whistle."""
    rng = rng_for(f'havaifisek{variant}')
    boom_hz = (90, 120, 75, 105, 140)[variant]
    crackles = (28, 45, 20, 60, 35)[variant]
    start = 0.0
    out = silence(1.5)
    if variant == 0:
        whistle = glide(900, 2200, 0.35)
        mix_into(out, apply(whistle, envelope_adsr(len(whistle), 0.05, 0.1, 0.6, 0.05)), 0.0, 0.18)
        start = 0.35
    mix_into(out, apply(one_pole_low(noise(0.6, rng), 380), envelope_exp(samples(0.6), 0.002, 0.16)), start, 2.4)
    mix_into(out, thud(boom_hz * 1.6, boom_hz * 0.6, 0.3, 0.08), start, 0.7)
    mix_into(out, burst(rng, 0.05, 3000, 0.7, 0.01), start, 0.8)
    for i in range(crackles):
        at = start + 0.12 + rng.uniform(0.0, 0.8) * (0.4 + 0.6 * i / crackles)
        fade = 1.0 - (at - start) / 1.1
        mix_into(out, burst(rng, 0.03, rng.uniform(3000, 7000), 3.0, 0.004), at, 0.55 * max(0.1, fade))
    return reverb(out, wet=0.28, tail=0.5)


def saw(freq, seconds, harmonics=10, vibrato=0.0):
    """A band-limited sawtooth built from its harmonics (no aliasing at any pitch here)."""
    n = samples(seconds)
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        wobble = 1.0 + vibrato * math.sin(2 * math.pi * 5.5 * t) * min(1.0, t / 0.3)
        phase = 2 * math.pi * freq * t * wobble
        out[i] = sum(math.sin(k * phase) / k for k in range(1, harmonics + 1))
    return out


def vaav():
    """A cheerful "wow": a bright major chord whose filter opens like a mouth saying "waah"."""
    out = silence(1.1)
    for note in (60, 64, 67, 72, 76):
        tone = saw(midi_hz(note), 1.0, harmonics=8, vibrato=0.004)
        mix_into(out, tone, 0.0, 0.22)
    env = envelope_adsr(len(out), 0.04, 0.25, 0.6, 0.45)

    def mouth(t):
        return 350 + 2600 * min(1.0, t / 0.25) * (1.0 - 0.5 * min(1.0, max(0.0, t - 0.3) / 0.6))

    return reverb(apply(svf(out, mouth, 1.6, 'low'), env), wet=0.2, tail=0.4)


def alkis():
    rng = rng_for('alkis')
    length = 2.2
    out = silence(length + 0.1)
    t = 0.0
    while t < length:
        level = min(1.0, 0.2 + t / 0.15) * (1.0 if t < 1.1 else max(0.0, 1.0 - (t - 1.1) / 1.1))
        clap = burst(rng, 0.04, rng.uniform(900, 2600), 1.2, rng.uniform(0.008, 0.016))
        mix_into(out, clap, t, level * rng.uniform(0.5, 1.0))
        t += rng.uniform(0.006, 0.03)
    return reverb(out, wet=0.22, tail=0.4)


def dugme():
    tone = glide(1400, 900, 0.06)
    out = apply(tone, envelope_exp(len(tone), 0.001, 0.014))
    click = burst(rng_for('dugme'), 0.01, 4000, 0.7, 0.002)
    return mix_into(out, click, 0.0, 0.35)


def gecersiz():
    out = silence(0.4)
    for i, note in enumerate((57, 53)):
        tone = [0.0] * samples(0.16)
        for k in range(1, 8, 2):  # odd harmonics: a soft, hollow square
            mix_into(tone, partials_tone(midi_hz(note) * k, 0.16, [(1.0, 1.0 / k, 0.5)]), 0.0)
        mix_into(out, apply(one_pole_low(tone, 1200), envelope_adsr(len(tone), 0.005, 0.05, 0.7, 0.04)), i * 0.15)
    return out


def puff():
    rng = rng_for('puff')
    n = noise(0.32, rng)
    soft = svf(n, lambda t: 2600 * (1.0 - t / 0.35) + 300, 0.6, 'low')
    out = apply(soft, envelope_exp(len(soft), 0.012, 0.07))
    return mix_into(out, thud(110, 70, 0.12, 0.04), 0.0, 0.4)


def jeton():
    out = silence(0.45)
    mix_into(out, partials_tone(midi_hz(95), 0.35, COIN), 0.0, 0.7)
    mix_into(out, partials_tone(midi_hz(100), 0.38, COIN), 0.07, 1.0)
    return out


def jeton_kazan():
    out = notes([84, 88, 91, 96, 100], COIN, 0.07, 0.45, gain_step=0.05)
    mix_into(out, partials_tone(midi_hz(103), 0.5, BELL), 0.36, 0.35)
    return reverb(out, wet=0.25, tail=0.35)


def pirtlama():
    tone = glide(320, 950, 0.06)
    return apply(tone, envelope_exp(len(tone), 0.002, 0.022))


def harf_ac():
    out = fm_tone(midi_hz(91), 0.4, 3.5, 1.2, 0.05, decay=0.16)
    return reverb(out, wet=0.2, tail=0.3)


def ipucu():
    """A magic shimmer: a quick run up a pentatonic scale, each note left ringing."""
    run = [72, 74, 76, 79, 81, 84, 86, 88, 91, 93, 96]
    out = notes(run, BELL, 0.045, 0.5)
    return reverb([s * 0.5 for s in out], wet=0.35, tail=0.5)


SELECT_NOTES = (72, 74, 76, 79, 81, 84, 86, 88)  # a major pentatonic: any order stays sweet


def sec(step):
    note = SELECT_NOTES[step]
    out = partials_tone(midi_hz(note), 0.3, MARIMBA)
    mix_into(out, partials_tone(midi_hz(note + 12), 0.2, [(1.0, 0.15, 0.08)]), 0.0)
    return out


def roket():
    rng = rng_for('roket')
    length = 1.1
    body = svf(noise(length, rng), lambda t: 300 + 2400 * (t / length) ** 1.5, 1.3, 'band')
    env = [min(1.0, i / samples(0.5)) * max(0.0, 1.0 - max(0, i - samples(0.75)) / samples(0.35))
           for i in range(samples(length))]
    out = apply(body, env)
    rumble = apply(one_pole_low(noise(length, rng), 140), env)
    mix_into(out, rumble, 0.0, 2.0)
    whistle = glide(400, 1800, length)
    mix_into(out, apply(whistle, env), 0.0, 0.08)
    return out


def ruzgar():
    rng = rng_for('ruzgar')
    length = 0.7
    sweep = svf(noise(length, rng), lambda t: 450 + 1500 * math.sin(math.pi * min(1.0, t / length)), 1.6, 'band')
    env = [math.sin(math.pi * i / samples(length)) ** 2 for i in range(samples(length))]
    return apply(sweep, env)


def kart_ac():
    """The card opens: a warm chord swells under a rising sparkle."""
    out = silence(1.5)
    for note in (60, 64, 67, 72):
        tone = partials_tone(midi_hz(note), 1.4, [(1.0, 1.0, 0.9), (2.0, 0.3, 0.5), (3.0, 0.1, 0.3)], attack=0.06)
        mix_into(out, tone, 0.0, 0.28)
    mix_into(out, notes([79, 84, 88, 91, 96, 100], BELL, 0.06, 0.7), 0.05, 0.3)
    return reverb(out, wet=0.32, tail=0.6)


def cekic():
    rng = rng_for('cekic')
    out = silence(0.35)
    mix_into(out, thud(190, 70, 0.25, 0.06), 0.0, 1.0)
    mix_into(out, burst(rng, 0.1, 900, 3.0, 0.03), 0.0, 1.6)
    mix_into(out, partials_tone(2400, 0.15, [(1.0, 1.0, 0.05), (1.6, 0.5, 0.03)]), 0.0, 0.12)
    return reverb(out, wet=0.12, tail=0.25)


def cokiyi(level):
    """Praise, from "good" to "excellent": longer and higher jingles, the last with a chord."""
    runs = ([67, 71, 74], [72, 76, 79, 84], [67, 72, 76, 79, 84])
    run = runs[level]
    out = notes(run, MARIMBA, 0.09, 0.45)
    mix_into(out, notes(run, BELL, 0.09, 0.6), 0.0, 0.35)
    if level == 2:
        for note in (72, 76, 79, 84):
            mix_into(out, partials_tone(midi_hz(note), 0.9, BELL), 0.45, 0.25)
        mix_into(out, notes([91, 96, 100], BELL, 0.04, 0.5), 0.5, 0.2)
    return reverb(out, wet=0.25, tail=0.5)
