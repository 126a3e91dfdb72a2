"""Keccak-256 (Keccak-f[1600], rate 136, padding byte 0x01) shared by the
fixture generators, written out from the Keccak reference: round constants
and rotation offsets are derived, not tabled. Checked on import against
hashlib's SHA3-256 (same permutation, padding byte 0x06) and published
Keccak-256 digests.
"""
import hashlib

MASK = 2**64 - 1
ROUND_CONSTANTS = []
ROTATIONS = [[0] * 5 for _ in range(5)]


def _setup():
    # Round constants from the degree-8 LFSR, rotation offsets from the
    # (x, y) -> (y, 2x + 3y) walk, as the Keccak reference defines them.
    r = 1
    for _ in range(24):
        c = 0
        for j in range(7):
            r = ((r << 1) ^ ((r >> 7) * 0x71)) % 256
            if r & 2:
                c |= 1 << ((1 << j) - 1)
        ROUND_CONSTANTS.append(c)
    x, y = 1, 0
    for t in range(24):
        ROTATIONS[x][y] = ((t + 1) * (t + 2) // 2) % 64
        x, y = y, (2 * x + 3 * y) % 5


_setup()


def rotl(v, n):
    return ((v << n) | (v >> (64 - n))) & MASK if n else v


def keccak_f(a):
    """a[x][y], 25 lanes of 64 bits."""
    for rc in ROUND_CONSTANTS:
        c = [a[x][0] ^ a[x][1] ^ a[x][2] ^ a[x][3] ^ a[x][4] for x in range(5)]
        d = [c[(x - 1) % 5] ^ rotl(c[(x + 1) % 5], 1) for x in range(5)]
        a = [[a[x][y] ^ d[x] for y in range(5)] for x in range(5)]
        b = [[0] * 5 for _ in range(5)]
        for x in range(5):
            for y in range(5):
                b[y][(2 * x + 3 * y) % 5] = rotl(a[x][y], ROTATIONS[x][y])
        a = [[b[x][y] ^ (~b[(x + 1) % 5][y] & b[(x + 2) % 5][y]) for y in range(5)]
             for x in range(5)]
        a[0][0] ^= rc
    return a


def sponge256(msg, pad):
    rate = 136
    data = bytearray(msg) + bytes([pad])
    data += bytes(-len(data) % rate)
    data[-1] |= 0x80
    a = [[0] * 5 for _ in range(5)]
    for off in range(0, len(data), rate):
        block = data[off:off + rate]
        for i in range(rate // 8):
            x, y = i % 5, i // 5
            a[x][y] ^= int.from_bytes(block[8 * i:8 * i + 8], "little")
        a = keccak_f(a)
    out = b"".join(a[i % 5][i // 5].to_bytes(8, "little") for i in range(4))
    return out


def keccak256(msg):
    return sponge256(msg, 0x01)


for n in list(range(0, 300)):
    m = bytes((7 * i + n) % 256 for i in range(n))
    assert sponge256(m, 0x06) == hashlib.sha3_256(m).digest(), n
PUBLISHED = [
    (b"", "c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470"),
    (b"abc", "4e03657aea45a94fc7d47ba826c8d667c0d1e6e33a64a036ec44f58fa12d6c45"),
    (b"The quick brown fox jumps over the lazy dog",
     "4d741b6f1eb29cb2a9b9911c82f56fa8d73b04959d3d9d222895df6c0b28aa15"),
]
for m, digest in PUBLISHED:
    assert keccak256(m).hex() == digest, m
