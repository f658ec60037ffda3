#!/usr/bin/env python3
# Writes the first 64 frames of generated rain at 48 kHz, playing (gain target
# 0.5), computed from the generator's formulas on their own: 32-bit floats
# (every operation rounded to float32), the xorshift stream, the rain recipe,
# tanh. The ambient sound tests compare the program's samples with it.
# Usage: ambient-rain.py > ambient-rain-48k.txt
import math
import struct


def f(x):
    return struct.unpack('f', struct.pack('f', x))[0]


MASK = (1 << 64) - 1
seed = 0x9E3779B97F4A7C15


def white():
    global seed
    seed ^= (seed << 13) & MASK
    seed ^= seed >> 7
    seed ^= (seed << 17) & MASK
    signed = seed - (1 << 64) if seed >> 63 else seed
    return f((signed >> 40) / 8388608.0)


def uniform():
    return f(f(white() + 1.0) * 0.5)


class Channel:
    def __init__(self):
        self.lp1 = 0.0
        self.slow = 0.0
        self.drop = 0.0
        self.phase = 0.0
        self.freq = 2000.0


rate = f(48000.0)
two_pi = f(6.283185)


def rain(c):
    w = white()
    c.lp1 = f(c.lp1 + f(f(w - c.lp1) * f(0.45)))
    c.slow = f(c.slow + f(f(c.lp1 - c.slow) * f(0.04)))
    base = f(f(c.lp1 - c.slow) * f(0.55))
    if uniform() < f(0.0007):
        c.drop = f(f(uniform() * f(0.5)) + f(0.25))
        c.freq = f(f(uniform() * f(3500.0)) + f(1500.0))
    if c.drop <= f(0.001):
        return base
    out = f(base + f(c.drop * f(math.sin(c.phase))))
    c.phase = f(c.phase + f(f(two_pi * c.freq) / rate))
    if c.phase > two_pi:
        c.phase = f(c.phase - two_pi)
    c.drop = f(c.drop * f(0.9988))
    return out


gain = 0.0
target = f(0.5)
left, right = Channel(), Channel()
print("# frame left right")
for i in range(64):
    gain = f(gain + f(f(target - gain) * f(0.00006)))
    l = f(math.tanh(f(rain(left) * gain)))
    r = f(math.tanh(f(rain(right) * gain)))
    print(f"{i} {l:.9g} {r:.9g}")
