#!/usr/bin/env python3
"""Vectors for the Ed25519 generators T, U and V, strict compressed-point
decompression, Keccak-256 and the Helios and Selene hash-initialisation
points, from Python integers and a Keccak-f[1600] written out here.

The permutation is checked against hashlib's SHA3-256 (same permutation,
padding byte 0x06) and the published Keccak-256 digests (padding byte 0x01)
before anything is written.

Writes input_generators.txt next to this script. Bytes are hex, '-' is the
empty string. Records:

  keccak256 MSG DIGEST           DIGEST = Keccak-256(MSG)
  decompress NAME ENC OK         OK = 1 when ENC is the canonical encoding
                                 of a point of Ed25519 (any order), else 0
  generator NAME ENC             T, U and V: points of the prime-order subgroup
  candidate CURVE NAME ENC OK    OK = 1 when ENC decodes strictly on CURVE,
                                 re-encodes to itself and is not the identity
  hash_init CURVE LABEL_HEX STEP ENC
                                 STEP-th hash of the chain from LABEL (1 = the
                                 hash of the label), with the last STEP the
                                 accepted one; ENC is that hash
"""
import hashlib
import os

from oracle_arith import ed_add, ed_mul, sqrt_mod

# ---------------------------------------------------------------- Keccak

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

# ---------------------------------------------------------------- fields


def le(v):
    return v.to_bytes(32, "little")


# ---------------------------------------------------------------- Ed25519

p = 2**255 - 19
l = 2**252 + 27742317777372353535851937790883648493
d = -121665 * pow(121666, -1, p) % p
IDENTITY = (0, 1)


def ed_encode(P):
    x, y = P
    return le(y | (x & 1) << 255)


def ed_decompress(b):
    """The canonical decoding: y below p, x from the curve equation with the
    sign bit choosing its parity, and x = 0 only with the sign bit clear."""
    v = int.from_bytes(b, "little")
    sign, y = v >> 255, v & (2**255 - 1)
    if y >= p:
        return None
    x = sqrt_mod((y * y - 1) * pow(d * y * y + 1, -1, p), p)
    if x is None or (x == 0 and sign):
        return None
    if x % 2 != sign:
        x = p - x
    P = (x, y)
    assert ed_encode(P) == b
    return P


GENERATORS = [
    ("T", "dc42e1d3307b2d4b3b02729abe577e231d79478141cb5b310ca9fa6e127616a3"),
    ("U", "8a948e2854073aa0bcb82f863c80865b5cc9be179723fc1cbf1c25b885597e54"),
    ("V", "1a423509f7675e912011d14b5610a857ddd588733413b515e003bc4055855bf1"),
]

base = ed_decompress(le(4 * pow(5, -1, p) % p))
# A point of order 8: the torsion part of some curve point, of full order.
y = 2
while True:
    Q = ed_decompress(le(y))
    y += 1
    if Q is not None and ed_mul(4, ed_mul(l, Q)) != IDENTITY:
        torsion8 = ed_mul(l, Q)
        break
no_x = 2
while ed_decompress(le(no_x)) is not None:
    no_x += 1

DECOMPRESS = [(name, bytes.fromhex(enc)) for name, enc in GENERATORS] + [
    ("identity", le(1)),
    ("identity_parity_bit", le(1 | 1 << 255)),
    ("base_point", ed_encode(base)),
    ("base_plus_order8", ed_encode(ed_add(base, torsion8))),
    ("y_p", le(p)),
    ("y_p_plus_1", le(p + 1)),
    ("y_all_ones", le(2**255 - 1)),
    ("y_without_x", le(no_x)),
    ("y_without_x_parity_bit", le(no_x | 1 << 255)),
] + [(f"order8_times_{k}", ed_encode(ed_mul(k, torsion8))) for k in range(1, 8)] + [
    # The order-2 point (0, -1) has x = 0: its parity bit must be clear.
    ("order2_parity_bit", le((p - 1) | 1 << 255)),
]

# ---------------------------------------------------------------- Helios, Selene

q = 2**255 - 0x08cab7e2e6960ce8067af49720ee20ad
CURVES = {
    "helios": (p, 0x26bdec0884fe05f20cb42071569fab6432be360d07da8c5b460b82b980fd8c60,
               b"Varnok Helios Hash Initializer"),
    "selene": (q, 0x38c40d10c226ef3bc597c2e1e25bc748e3401c3d031d14ca2265f309ba81efe4,
               b"Varnok Selene Hash Initializer"),
}


def sw_accepts(curve, enc):
    """Strict decoding (x below the modulus, y from the curve equation with
    the parity bit, identity as x = 0 without the bit), then the encoding
    must come back unchanged and the point must not be the identity."""
    m, b, _ = CURVES[curve]
    v = int.from_bytes(enc, "little")
    sign, x = v >> 255, v & (2**255 - 1)
    if x >= m or x == 0:
        return False
    y = sqrt_mod(x**3 - 3 * x + b, m)
    if y is None or (y == 0 and sign):
        return False
    if y % 2 != sign:
        y = m - y
    return le(x | (y & 1) << 255) == enc


def first_x(curve, want_root):
    m, b, _ = CURVES[curve]
    x = 1
    while (sqrt_mod(x**3 - 3 * x + b, m) is not None) != want_root:
        x += 1
    return x


def main():
    out = ["# Generated by gen_input_generators.py; hex bytes, '-' is the empty string."]

    messages = [b"", b"abc", b"The quick brown fox jumps over the lazy dog",
                CURVES["helios"][2]]
    messages += [bytes((7 * i + n) % 256 for i in range(n)) for n in (32, 135, 136, 137, 272, 300)]
    for m in messages:
        out.append(f"keccak256 {m.hex() or '-'} {keccak256(m).hex()}")

    for name, enc in DECOMPRESS:
        out.append(f"decompress {name} {enc.hex()} {int(ed_decompress(enc) is not None)}")
    for name, enc in GENERATORS:
        P = ed_decompress(bytes.fromhex(enc))
        assert P is not None and ed_mul(l, P) == IDENTITY and P != IDENTITY
        out.append(f"generator {name} {enc}")

    for curve, (m, b, label) in CURVES.items():
        root_x = first_x(curve, True)
        bare_x = first_x(curve, False)
        crafted = [
            ("zero", le(0)),
            ("zero_parity_bit", le(1 << 255)),
            ("x_modulus", le(m)),
            ("x_modulus_plus_root_x", le(m + root_x)),
            ("x_all_ones", le(2**256 - 1)),
            ("x_without_y", le(bare_x)),
            ("x_without_y_parity_bit", le(bare_x | 1 << 255)),
            ("point_even_y", le(root_x)),
            ("point_odd_y", le(root_x | 1 << 255)),
        ]
        for name, enc in crafted:
            out.append(f"candidate {curve} {name} {enc.hex()} {int(sw_accepts(curve, enc))}")

        h, step = keccak256(label), 1
        while True:
            out.append(f"hash_init {curve} {label.hex()} {step} {h.hex()}")
            if sw_accepts(curve, h):
                break
            h, step = keccak256(h), step + 1

    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "input_generators.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


main()
