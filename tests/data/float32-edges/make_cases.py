#!/usr/bin/env python3
"""Writes cases.txt: decimal texts at the edges of the quick ways of rounding a
decimal to a float32 (mantissas about 2^24 and 2^53, exponents at the ends of
the exact powers of ten, 19 and 20 digits, texts at and next to a point
halfway between two floats), each as `BITS TEXT` with BITS the float32
nearest to TEXT (ties to even), found by exact rational arithmetic."""

import random
import struct
from fractions import Fraction
from pathlib import Path


def bits_of(f):
    return struct.unpack('<I', struct.pack('<f', f))[0]


def value_of(b):
    return Fraction(struct.unpack('<f', struct.pack('<I', b))[0])


def nearest_float32(x):
    """The float32 nearest to the positive rational x, ties to even."""
    guess = bits_of(float(x))  # within one float of the answer
    best = None
    for b in (guess - 1, guess, guess + 1):
        if b < 0 or b >= 0x7F800000:
            continue
        d = abs(value_of(b) - x)
        if best is None or d < best[0] or (d == best[0] and b % 2 == 0):
            best = (d, b)
    return best[1]


def value(text):
    mantissa, _, exponent = text.lstrip('+-').lower().partition('e')
    whole, _, fraction = mantissa.partition('.')
    digits = int((whole + fraction) or '0')
    return Fraction(digits) * Fraction(10) ** (int(exponent or 0) - len(fraction))


def texts():
    # Mantissas about 2^24 and 2^53 with every exponent near the limits.
    for m in (2**24 - 1, 2**24, 2**24 + 1, 2**24 + 3, 2**53 - 1, 2**53, 2**53 + 1, 2**53 + 3, 10**19 - 1):
        for e in (-28, -27, -23, -22, -21, -11, -10, -9, -1, 0, 1, 10, 11, 22, 23, 27, 28):
            yield f'{m}e{e}'
    # Points halfway between two floats, written exactly where that is short,
    # and the shortest texts a few units of 10^-17 off them.
    rng = random.Random(20270105)
    for _ in range(400):
        b = rng.randrange(0x30000000, 0x4F000000)
        midpoint = (value_of(b) + value_of(b + 1)) / 2
        for digits in (16, 17):
            scaled = midpoint
            exponent = 0
            while scaled >= 10**digits:
                scaled /= 10
                exponent += 1
            while scaled < 10**(digits - 1):
                scaled *= 10
                exponent -= 1
            for offset in (-2, -1, 0, 1, 2):
                yield f'{round(scaled) + offset}e{exponent}'
    # Halfway points whose exact decimal is short.
    for text in ('16777217', '16777217.0', '1677721.7e1', '167772170e-1', '0.16777217e8', '33554434.0',
                 '33554435', '3355443.5e1', '8388608.5', '83886085e-1', '0.5000000298023223876953125',
                 '1.00000005960464477539062500'):
        yield text
    # Fractions of 9 and 16 digits, as programs write them, each sign.
    for _ in range(400):
        yield f'{rng.choice(("", "-"))}{rng.randrange(0, 2)}.{rng.randrange(10**9):09d}'
        yield f'{rng.randrange(0, 1000)}.{rng.randrange(10**13):013d}'


def main():
    lines = []
    for text in texts():
        x = value(text)
        sign = 0x80000000 if text.startswith('-') else 0
        if x == 0:
            bits = 0
        elif x >= 2**128 or x < Fraction(2)**-126:
            continue  # beyond the normal range: the published set covers those
        else:
            bits = nearest_float32(x)
            if bits >= 0x7F800000:
                continue
        lines.append(f'{bits | sign:08x} {text}')
    Path(__file__).with_name('cases.txt').write_text('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
