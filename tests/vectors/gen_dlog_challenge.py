#!/usr/bin/env python3
"""Vectors for challenge points and the discrete-log challenge, from Python
integers and hashlib's BLAKE2b-512.

    python3 tests/vectors/gen_dlog_challenge.py

Writes challenge_points.txt and dlog_challenge.txt next to this script.
Every value is 64 hex digits, little-endian canonical. FIELD is p (2^255-19)
or q (the Helios scalar field), PARAMS is ed (X = 127, YX = 125 powers) or
hs (X = 128, YX = 126). For a list L, "first second last sum" are L[0],
L[1], L[-1] and the sum of all entries in the field.

challenge_points.txt:
  cp FIELD PARAMS KIND a slope x y inv_two_y  y two_y dy_dx gap  X YX XDY
    KIND: random, x_zero, tangent (s = dy_dx) or wrong_inverse,
    with X, YX, XDY the summaries of the lists x^(i+1), y·x^(i+1) and
    dy_dx·x^(i+1), dy_dx = (3x^2 + a)·inv_two_y and gap = 3x^2 + a - 2y·s.

dlog_challenge.txt, per case NAME on curve CURVE (ed25519, helios, selene):
  case NAME CURVE CONTEXT              a fresh transcript on CONTEXT
  table NAME t x y                     generator of table t (2^i·G rows)
  drawn NAME n0 n1                     field challenges drawn for C0, C1
  point NAME k x y                     C0, C1, C2
  line NAME slope intercept
  cp NAME k y two_y dy_dx gap X YX XDY challenge point k
  gens NAME t first second last sum    challenged generators of table t
  next NAME DIGEST                     challenge_bytes drawn afterwards
"""
import hashlib
import os

from oracle_arith import inv, sqrt_mod as sqrt, wei_add as add, wei_mul as mul

HERE = os.path.dirname(os.path.abspath(__file__))
p = 2**255 - 19
q = 2**255 - 0x08cab7e2e6960ce8067af49720ee20ad
FIELDS = {"p": p, "q": q}
SIZES = {"ed": (253, 127, 125), "hs": (255, 128, 126)}  # bits, x powers, yx powers

ED_A = 0x2aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa984914a144
ED_B = 0x7b425ed097b425ed097b425ed097b425ed097b425ed097b4260b5e9c7710c864
CURVES = {
    # name: (modulus, a, b, params, generator)
    "ed25519": (p, ED_A, ED_B, "ed", None),
    "helios": (p, p - 3, 0x26bdec0884fe05f20cb42071569fab6432be360d07da8c5b460b82b980fd8c60, "hs",
               (1, 0x611dffc62fe02c759e5ac10f40e009b8e3b147387068aaf810dbdf2d817c67ba)),
    "selene": (q, q - 3, 0x38c40d10c226ef3bc597c2e1e25bc748e3401c3d031d14ca2265f309ba81efe4, "hs",
               (1, 0x39098c0a54bd9d2781c7d734720d5ca639ee79deeefcd74517fced93ad6635c0)),
}


def hx(v):
    return v.to_bytes(32, "little").hex()


def summary(values, m):
    return [hx(values[0]), hx(values[1]), hx(values[-1]), hx(sum(values) % m)]


def challenge_point(m, params, a, s, x, y, inv_two_y):
    _, nx, nyx = SIZES[params]
    xs = [pow(x, i + 1, m) for i in range(nx)]
    yxs = [y * pow(x, i + 1, m) % m for i in range(nyx)]
    numerator = (3 * x * x + a) % m
    dy_dx = numerator * inv_two_y % m
    xdy = [dy_dx * xs[i] % m for i in range(nyx)]
    gap = (numerator - 2 * y * s) % m
    return [hx(y), hx(2 * y % m), hx(dy_dx), hx(gap)] + summary(xs, m) + summary(yxs, m) + summary(xdy, m)


class Transcript:
    def __init__(self, context):
        self.absorbed = bytearray(context)

    def challenge_bytes(self):
        self.absorbed.append(2)
        return hashlib.blake2b(bytes(self.absorbed), digest_size=64).digest()

    def challenge(self, m):
        c = int.from_bytes(self.challenge_bytes(), "little") % m
        assert c != 0
        return c


def sample(transcript, m, a, b, odd):
    drawn = 0
    while True:
        x = transcript.challenge(m)
        drawn += 1
        y = sqrt(x * x * x + a * x + b, m)
        if y is None:
            continue
        if y % 2 != odd:
            y = (m - y) % m
        return (x, y), drawn


def dlog_challenge(curve, context, generators):
    m, a, b, params, _ = CURVES[curve]
    bits = SIZES[params][0]
    t = Transcript(context)
    byte0 = t.challenge_bytes()[0]
    c0, n0 = sample(t, m, a, b, byte0 & 1)
    c1, n1 = sample(t, m, a, b, (byte0 >> 1) & 1)
    s = add(c0, c1, a, m)
    c2 = (s[0], (m - s[1]) % m)
    slope = (c1[1] - c0[1]) * inv(c1[0] - c0[0], m) % m
    intercept = (c0[1] - slope * c0[0]) % m
    points = [c0, c1, c2]
    for x, y in points:
        assert (slope * x + intercept - y) % m == 0
    cps = [challenge_point(m, params, a, slope, x, y, inv(2 * y, m)) for x, y in points]
    gens = []
    for G in generators:
        row, entries = G, []
        for _ in range(bits):
            entries.append(inv(slope * row[0] + intercept - row[1], m))
            row = add(row, row, a, m)
        gens.append(entries)
    return {"byte0": byte0, "drawn": (n0, n1), "points": points, "line": (slope, intercept),
            "cps": cps, "gens": gens, "next": t.challenge_bytes()}


def ed25519_generator():
    """The Wei25519 image of the Ed25519 basepoint."""
    A = 486662
    ey = 4 * inv(5, p) % p
    d = -121665 * inv(121666, p) % p
    ex = sqrt((ey * ey - 1) * inv(d * ey * ey + 1, p), p)
    if ex % 2:
        ex = p - ex
    c = sqrt(-(A + 2), p)
    if c % 2 == 0:
        c = p - c
    u = (1 + ey) * inv(1 - ey, p) % p
    v = c * u * inv(ex, p) % p
    return ((u + A * inv(3, p)) % p, v)


def write_challenge_points(out):
    rng = Transcript(b"challenge point inputs".ljust(32, b"\0"))
    for field, params, a_of in (("p", "ed", lambda m: ED_A), ("p", "hs", lambda m: m - 3),
                                ("q", "hs", lambda m: m - 3)):
        m = FIELDS[field]
        a = a_of(m)
        for kind in ("random", "x_zero", "tangent", "wrong_inverse"):
            x, y, s = rng.challenge(m), rng.challenge(m), rng.challenge(m)
            inv_two_y = inv(2 * y, m)
            if kind == "x_zero":
                x = 0
            if kind == "tangent":
                s = (3 * x * x + a) * inv_two_y % m
            if kind == "wrong_inverse":
                inv_two_y = rng.challenge(m)
            fields = [field, params, kind, hx(a), hx(s), hx(x), hx(y), hx(inv_two_y)]
            out.write(" ".join(["cp"] + fields + challenge_point(m, params, a, s, x, y, inv_two_y)) + "\n")


def write_dlog_challenge(out):
    ed_g = ed25519_generator()
    tables = {
        # Four tables as the Ed25519 challenge gets them; 3G, 5G, 7G, G.
        "ed25519": [mul(k, ed_g, ED_A, p) for k in (3, 5, 7, 1)],
        "helios": [CURVES["helios"][4]],
        "selene": [CURVES["selene"][4]],
    }
    for curve, generators in tables.items():
        # Contexts covering all four parity patterns, at least one of them
        # skipping a candidate x.
        seen, skipped, k = {}, False, 0
        while len(seen) < 4 or not skipped:
            context = hashlib.blake2b(b"dlog challenge %s %d" % (curve.encode(), k), digest_size=32).digest()
            k += 1
            result = dlog_challenge(curve, context, generators)
            pattern = result["byte0"] & 3
            if pattern in seen and (skipped or max(result["drawn"]) == 1):
                continue
            if pattern in seen:
                del seen[pattern]
            seen[pattern] = (context, result)
            skipped = any(max(r["drawn"]) > 1 for _, r in seen.values())
        for pattern in sorted(seen):
            context, r = seen[pattern]
            name = "%s-%d" % (curve, pattern)
            m = CURVES[curve][0]
            lines = [["case", name, curve, context.hex()]]
            lines += [["table", name, str(t), hx(G[0]), hx(G[1])] for t, G in enumerate(generators)]
            lines.append(["drawn", name, str(r["drawn"][0]), str(r["drawn"][1])])
            lines += [["point", name, str(k), hx(P[0]), hx(P[1])] for k, P in enumerate(r["points"])]
            lines.append(["line", name, hx(r["line"][0]), hx(r["line"][1])])
            lines += [["cp", name, str(k)] + cp for k, cp in enumerate(r["cps"])]
            lines += [["gens", name, str(t)] + summary(g, m) for t, g in enumerate(r["gens"])]
            lines.append(["next", name, r["next"].hex()])
            out.write("".join(" ".join(line) + "\n" for line in lines))


with open(os.path.join(HERE, "challenge_points.txt"), "w") as f:
    write_challenge_points(f)
with open(os.path.join(HERE, "dlog_challenge.txt"), "w") as f:
    write_dlog_challenge(f)
