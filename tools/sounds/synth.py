"""Small synthesis toolkit for the game's sounds: oscillators, envelopes, noise, filters,
a plate-like reverb, loudness normalisation and WAV output. Python standard library only.

Signals are plain lists of floats in -1..1 at RATE samples per second. Everything that is
random takes an explicit random.Random, so a given seed always gives the same sound.
"""

import math
import random
import struct
import wave

RATE = 44100
TAU = 2.0 * math.pi


def samples(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * samples(seconds)


def mix_into(target, source, at_seconds=0.0, gain=1.0, wrap=False):
    """Adds source into target starting at at_seconds. With wrap, what runs past the end
    continues at the start (used for seamless loops); otherwise the target grows."""
    start = samples(at_seconds)
    length = len(target)
    for i, value in enumerate(source):
        j = start + i
        if j >= length:
            if wrap:
                j %= length
            else:
                target.extend([0.0] * (j - length + 1))
                length = len(target)
        target[j] += value * gain
    return target


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


# --- envelopes -------------------------------------------------------------------------

def envelope_exp(count, attack, decay):
    """Linear attack of `attack` seconds, then exponential decay with time constant `decay`."""
    a = max(1, samples(attack))
    out = []
    for i in range(count):
        if i < a:
            out.append(i / a)
        else:
            out.append(math.exp(-(i - a) / (decay * RATE)))
    return out


def envelope_adsr(count, attack, decay, sustain, release):
    a = max(1, samples(attack))
    d = max(1, samples(decay))
    r = max(1, samples(release))
    hold_end = max(a + d, count - r)
    out = []
    for i in range(count):
        if i < a:
            v = i / a
        elif i < a + d:
            v = 1.0 - (1.0 - sustain) * (i - a) / d
        elif i < hold_end:
            v = sustain
        else:
            v = sustain * max(0.0, 1.0 - (i - hold_end) / r)
        out.append(v)
    return out


def apply(signal, env):
    return [s * e for s, e in zip(signal, env)]


def end_fade(signal, seconds=0.012):
    """A note cut off while it still rings would click: every generated note ends in a
    short fade."""
    n = len(signal)
    fo = min(n, samples(seconds))
    for i in range(fo):
        signal[n - 1 - i] *= i / fo
    return signal


def fade_edges(signal, fade_in=0.002, fade_out=0.01):
    """Short linear fades so no sound starts or ends with a click."""
    n = len(signal)
    fi = min(n, samples(fade_in))
    fo = min(n, samples(fade_out))
    for i in range(fi):
        signal[i] *= i / fi
    for i in range(fo):
        signal[n - 1 - i] *= i / fo
    return signal


# --- sources ---------------------------------------------------------------------------

def partials_tone(freq, seconds, partials, attack=0.003, detune=0.0):
    """Additive tone. partials: (ratio, amplitude, decay seconds). Each partial decays on its
    own, which gives marimbas, bells and plucks their character."""
    n = samples(seconds)
    out = [0.0] * n
    a = max(1, samples(attack))
    for ratio, amp, decay in partials:
        step = TAU * freq * ratio * (1.0 + detune) / RATE
        k = 1.0 / (decay * RATE)
        for i in range(n):
            env = (i / a if i < a else 1.0) * math.exp(-i * k)
            out[i] += amp * env * math.sin(step * i)
    return end_fade(out)


def fm_tone(freq, seconds, ratio, index, index_decay, attack=0.002, decay=0.5):
    """Two-operator FM: a bright, bell-like attack that mellows as the index decays."""
    n = samples(seconds)
    a = max(1, samples(attack))
    wc = TAU * freq / RATE
    wm = wc * ratio
    out = []
    for i in range(n):
        t = i / RATE
        mod = index * math.exp(-t / index_decay) * math.sin(wm * i)
        env = (i / a if i < a else 1.0) * math.exp(-t / decay)
        out.append(env * math.sin(wc * i + mod))
    return end_fade(out)


def glide(f0, f1, seconds, shape='exp', wave_kind='sine'):
    """A tone whose pitch moves from f0 to f1 over its length."""
    n = samples(seconds)
    phase = 0.0
    out = []
    for i in range(n):
        x = i / max(1, n - 1)
        f = f0 * (f1 / f0) ** x if shape == 'exp' else f0 + (f1 - f0) * x
        phase += TAU * f / RATE
        out.append(oscillator(wave_kind, phase))
    return end_fade(out)


def oscillator(kind, phase):
    if kind == 'sine':
        return math.sin(phase)
    p = (phase / TAU) % 1.0
    if kind == 'triangle':
        return 4.0 * abs(p - 0.5) - 1.0
    if kind == 'square':
        return 1.0 if p < 0.5 else -1.0
    if kind == 'saw':
        return 2.0 * p - 1.0
    raise ValueError(kind)


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(samples(seconds))]


# --- filters ---------------------------------------------------------------------------

def svf(signal, cutoff, q=0.7, mode='low'):
    """State-variable filter; cutoff is a number in Hz or a function of time in seconds,
    so sweeps come for free. mode: 'low', 'band' or 'high'."""
    low = band = 0.0
    damp = 1.0 / q
    out = []
    for i, x in enumerate(signal):
        fc = cutoff(i / RATE) if callable(cutoff) else cutoff
        f = 2.0 * math.sin(math.pi * min(fc, RATE / 6.0) / RATE)
        low += f * band
        high = x - low - damp * band
        band += f * high
        out.append(low if mode == 'low' else band if mode == 'band' else high)
    return out


def one_pole_low(signal, cutoff):
    k = 1.0 - math.exp(-TAU * cutoff / RATE)
    y = 0.0
    out = []
    for x in signal:
        y += k * (x - y)
        out.append(y)
    return out


# --- space -----------------------------------------------------------------------------

_COMBS = (1557, 1617, 1491, 1422)
_ALLPASSES = (225, 556)


def reverb(signal, wet=0.25, room=0.82, damping=0.3, tail=0.8, loop=False):
    """A small Schroeder/Freeverb-style reverb. With loop, the signal is treated as one
    period of an endless loop: it is run twice and the second pass is kept, so the tail of
    the end rings into the start and the loop has no seam."""
    passes = 2 if loop else 1
    source = signal if loop else signal + [0.0] * samples(tail)
    n = len(source)
    combs = [[0.0] * d for d in _COMBS]
    comb_pos = [0] * len(_COMBS)
    comb_low = [0.0] * len(_COMBS)
    alls = [[0.0] * d for d in _ALLPASSES]
    all_pos = [0] * len(_ALLPASSES)
    out = [0.0] * n
    for p in range(passes):
        for i in range(n):
            x = source[i] * 0.2
            acc = 0.0
            for c in range(len(_COMBS)):
                buf = combs[c]
                pos = comb_pos[c]
                y = buf[pos]
                comb_low[c] = y * (1.0 - damping) + comb_low[c] * damping
                buf[pos] = x + comb_low[c] * room
                comb_pos[c] = (pos + 1) % len(buf)
                acc += y
            for a in range(len(_ALLPASSES)):
                buf = alls[a]
                pos = all_pos[a]
                b = buf[pos]
                buf[pos] = acc + b * 0.5
                all_pos[a] = (pos + 1) % len(buf)
                acc = b - acc * 0.5
            if p == passes - 1:
                out[i] = source[i] * (1.0 - wet) + acc * wet
    return out


# --- loudness --------------------------------------------------------------------------

def db(value):
    return 20.0 * math.log10(max(value, 1e-12))


def peak(signal):
    return max((abs(s) for s in signal), default=0.0)


def loudest_window_rms(signal, window=0.1):
    """RMS of the loudest 100 ms: how loud a short effect sounds at its strongest."""
    w = max(1, samples(window))
    best = 0.0
    acc = 0.0
    squares = [s * s for s in signal]
    for i, sq in enumerate(squares):
        acc += sq
        if i >= w:
            acc -= squares[i - w]
        best = max(best, acc)
    return math.sqrt(best / min(w, len(signal))) if signal else 0.0


def whole_rms(signal):
    return math.sqrt(sum(s * s for s in signal) / len(signal)) if signal else 0.0


def normalise(signal, rms_db, peak_db, measure=loudest_window_rms):
    """Scales the signal so its loudness (by default the RMS of its loudest 100 ms) reaches
    rms_db, unless that would lift the peak above peak_db, in which case the peak limit wins."""
    current_rms = measure(signal)
    current_peak = peak(signal)
    if current_peak <= 0.0:
        return signal
    gain = min(10 ** ((rms_db - db(current_rms)) / 20.0), 10 ** ((peak_db - db(current_peak)) / 20.0))
    return [s * gain for s in signal]


def trim_tail(signal, threshold_db=-60.0):
    limit = 10 ** (threshold_db / 20.0)
    end = len(signal)
    while end > 1 and abs(signal[end - 1]) < limit:
        end -= 1
    return signal[:end]


# --- files -----------------------------------------------------------------------------

def write_wav(path, signal, rate=RATE):
    """16-bit mono PCM. Values are clipped to the 16-bit range, rounding half away from 0."""
    frames = bytearray()
    for s in signal:
        v = max(-1.0, min(1.0, s)) * 32767.0
        frames += struct.pack('<h', int(v + 0.5) if v >= 0 else -int(-v + 0.5))
    with wave.open(str(path), 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


def rng_for(name):
    """A generator seeded from the sound's name, so each sound has its own fixed randomness."""
    seed = 0
    for ch in name.encode('utf-8'):
        seed = (seed * 131 + ch) % 2 ** 32
    return random.Random(seed)
