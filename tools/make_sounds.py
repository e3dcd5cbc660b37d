#!/usr/bin/env python3
"""Synthesises the game's seven sound effects into content/sounds/NAME.wav.

Short, soft sounds built from sine partials with smooth envelopes, so they stay pleasant
when heard a hundred times a session: a bubbly pop to place a letter, a soft downward
blip to take one back, a bright two-note chime for a correct answer, a little fanfare
for a win, a soft low "uh-uh" for a wrong answer, and airy swishes for dialogs sliding in and out.

Deterministic: the same script always writes the same files. Python standard library only.
"""
import math
import os
import random
import struct
import wave

RATE = 44100
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")


def envelope(t, attack, decay):
    """Quick rise, exponential fall; t, attack and decay in seconds."""
    if t < attack:
        return math.sin(0.5 * math.pi * t / attack)
    return math.exp(-(t - attack) / decay)


def tone(freq_start, freq_end, length, attack, decay, partials=((1, 1.0),), vibrato=0.0):
    """A gliding tone: frequency moves from freq_start to freq_end along an exponential."""
    n = int(length * RATE)
    out = [0.0] * n
    phase = [0.0] * len(partials)
    for i in range(n):
        t = i / RATE
        f = freq_start * (freq_end / freq_start) ** (t / length)
        f *= 1.0 + vibrato * math.sin(2 * math.pi * 5.5 * t)
        s = 0.0
        for k, (mult, amp) in enumerate(partials):
            phase[k] += 2 * math.pi * f * mult / RATE
            s += amp * math.sin(phase[k])
        out[i] = s * envelope(t, attack, decay)
    return out


def noise_swish(length, rising, seed):
    """Filtered noise whose brightness sweeps up (rising) or down: a soft whoosh."""
    rnd = random.Random(seed)
    n = int(length * RATE)
    out = [0.0] * n
    low = 0.0
    band = 0.0
    for i in range(n):
        t = i / RATE
        x = t / length
        sweep = x if rising else 1.0 - x
        # One-pole low-pass whose cut-off follows the sweep, then a gentle high-pass.
        cutoff = 300.0 + 3200.0 * sweep
        a = 1.0 - math.exp(-2 * math.pi * cutoff / RATE)
        low += a * (rnd.uniform(-1.0, 1.0) - low)
        band += 0.02 * (low - band)
        shape = math.sin(math.pi * x) ** 1.5
        out[i] = (low - band) * shape
    return out


def mix(length, *parts):
    """parts: (start seconds, samples, gain)."""
    n = int(length * RATE)
    out = [0.0] * n
    for start, samples, gain in parts:
        o = int(start * RATE)
        for i, s in enumerate(samples):
            if o + i < n:
                out[o + i] += s * gain
    return out


def write(name, samples, peak=0.7):
    top = max(1e-9, max(abs(s) for s in samples))
    scale = peak / top
    # Short fades at both ends so no clip starts or stops with a click.
    fade = int(0.004 * RATE)
    frames = bytearray()
    for i, s in enumerate(samples):
        g = 1.0
        if i < fade:
            g = i / fade
        elif i > len(samples) - fade:
            g = (len(samples) - i) / fade
        frames += struct.pack("<h", int(max(-1.0, min(1.0, s * scale * g)) * 32767))
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))
    print("wrote", os.path.relpath(path))


BELL = ((1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.05))
SOFT = ((1, 1.0), (2, 0.2))


def main():
    # Place: a round, bubbly pop that rises a little.
    write("place", mix(0.16, (0.0, tone(520, 880, 0.16, 0.004, 0.045, SOFT), 1.0)), peak=0.6)

    # Pull-back: the pop reversed in pitch, lower and shorter.
    write("pull-back", mix(0.15, (0.0, tone(620, 330, 0.15, 0.004, 0.04, SOFT), 1.0)), peak=0.55)

    # Correct: two bell notes, a major third apart, the second ringing out.
    write("correct", mix(0.7,
                         (0.00, tone(880.0, 880.0, 0.30, 0.004, 0.10, BELL), 0.8),
                         (0.09, tone(1108.7, 1108.7, 0.60, 0.004, 0.22, BELL), 1.0)), peak=0.65)

    # Victory: a rising C-major arpeggio ending on a held chord with a little shimmer.
    notes = [523.25, 659.25, 783.99, 1046.5]
    parts = [(0.11 * i, tone(f, f, 0.5, 0.005, 0.14, BELL), 0.8) for i, f in enumerate(notes)]
    chord_at = 0.11 * len(notes)
    for f in (523.25, 659.25, 783.99, 1046.5):
        parts.append((chord_at, tone(f, f, 1.0, 0.01, 0.38, BELL, vibrato=0.003), 0.45))
    parts.append((chord_at, tone(2093.0, 2093.0, 0.6, 0.01, 0.15, ((1, 1.0),), vibrato=0.01), 0.15))
    write("victory", mix(chord_at + 1.0, *parts), peak=0.7)

    # Wrong: two soft low notes falling a semitone and a bit, the second with a slight
    # wobble: a gentle "uh-uh" under the shake, never a harsh buzzer.
    WARM = ((1, 1.0), (2, 0.3), (3, 0.1))
    write("wrong", mix(0.34,
                       (0.00, tone(311.1, 300.0, 0.14, 0.006, 0.05, WARM), 0.9),
                       (0.13, tone(277.2, 246.9, 0.21, 0.006, 0.08, WARM, vibrato=0.012), 1.0)), peak=0.5)

    # Dialog in: a rising whoosh with a soft tone on top; out: the same falling.
    write("dialog-in", mix(0.3,
                           (0.0, noise_swish(0.28, True, 7), 0.6),
                           (0.05, tone(400, 700, 0.22, 0.03, 0.08, SOFT), 0.35)), peak=0.45)
    write("dialog-out", mix(0.3,
                            (0.0, noise_swish(0.26, False, 11), 0.6),
                            (0.02, tone(650, 380, 0.22, 0.02, 0.07, SOFT), 0.35)), peak=0.45)


if __name__ == "__main__":
    main()
