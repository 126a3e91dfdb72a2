#!/usr/bin/env python3
"""Vectors for the Helios and Selene generator sets and the chunk hash of the
curve tree, recomputed from the published table procedure with Python
integers and the Keccak-256 of oracle_keccak.py.

Entry i >= 1 of array A (g_bold or h_bold) of curve C: the chain starts at
Keccak-256("Varnok C A" || i as 4 bytes little-endian) and goes on by hashing
the previous 32 bytes, up to the first candidate that decodes strictly on C,
re-encodes to itself, is not the identity and differs from g, h, both given
entry-0 points and every entry made before it in either array (g_bold first).
Entry 0 of each array is the given point.

  gen_generator_sets.py [TABLE_DIR]

writes generator_sets.txt next to this script. With TABLE_DIR (the build's
generator-tables directory) it also compares every recomputed entry with
helios_generators.bin and selene_generators.bin there, and checks the
entries before it in the file for a collision, the one thing a script that
derives single entries cannot see by itself. Records (hex little-endian):

  entry CURVE ARRAY INDEX X Y   affine coordinates of the entry
  fixed CURVE NAME X Y          g and h, checked on the curve
  chunk CURVE OFFSET HASH C...  HASH = encoding of H + sum C_j g_bold[OFFSET + j],
                                H the curve's hash-initialisation point

and c_tree_hash.h, the hash-initialisation points and the chunks for the
plain-C test of the tree hash.
"""
import os
import sys

from oracle_arith import wei_add, wei_decode_strict, wei_mul
from oracle_keccak import keccak256

p = 2**255 - 19
q = 2**255 - 0x08cab7e2e6960ce8067af49720ee20ad


def le(v):
    return v.to_bytes(32, "little")


def pt(x, y):
    return (int.from_bytes(bytes.fromhex(x), "little"), int.from_bytes(bytes.fromhex(y), "little"))


CURVES = {
    "Helios": {
        "m": p, "order": q, "n": 2**15,
        "b": 0x26bdec0884fe05f20cb42071569fab6432be360d07da8c5b460b82b980fd8c60,
        "g": pt("3005e48c258a5c452cf7b41f691142a159a5dcbed86357b8cc4ed9640f938d7e",
                "1ea7e2b2a5b62f7509eebbdcf26bd57f29aea1598e028712c209cde02ac8b261"),
        "h": pt("2c3f7aac1d3d274c06018b7dd016e6b2065ef00e2137454e8c8f520a13895e68",
                "a90596c2493902fbf62ce4156a8494b3d3d29d082fd8f977c7749168664ff23e"),
        "g_bold": pt("a1d30e09f4c14b635ec11b895b68a4b2a53b281e52819d820ab339d721f5723e",
                     "5fde9ec7ec6c37cc07c6bf210057fbdc90cbfd6c614869654ff01a6e44af466d"),
        "h_bold": pt("474a8d00a15818daf899fce27038ec7afec14e90263ce7e3a1404ddfa474d81c",
                     "80b69bfaff217144c0a473178fc31dd4070c80d52a7b928e2d90f5a66f4e671d"),
    },
    "Selene": {
        "m": q, "order": p, "n": 2**16,
        "b": 0x38c40d10c226ef3bc597c2e1e25bc748e3401c3d031d14ca2265f309ba81efe4,
        "g": pt("56bed3b4f4159fa5c57bea84ec937e60c04a7d8abbf8ddd0fb1f5c5b64c04709",
                "38f5904ed8366a53dc82cb0bb216b49d085621ff95c752096830e982e93c3e39"),
        "h": pt("2a0dde153044f69b21c74352259182b32fb560ac12608336f92927a5ff82e509",
                "820e22e702c32eb8ee67e54f7b391077545103f1c9a36c0d4d196abdd7b26313"),
        "g_bold": pt("6c3007649358df9e7b42f3765fafbb60703e4196d0d9b2256bdf391191c37d42",
                     "e79430bf69d079229ab2fb54ba89d48a02be7c4f19a66760fc2366df5834c957"),
        "h_bold": pt("79107ca2bd0b3c8f87e4a3030da755cc11b17cd9e9180152efba9490a7e8eb08",
                     "867add09d1b52b266acbaf7ecc36c5f03bce1fbc514dbe855686fc468e390461"),
    },
}
ARRAYS = ("g_bold", "h_bold")


def on_curve(c, P):
    m, b = CURVES[c]["m"], CURVES[c]["b"]
    x, y = P
    return x < m and y < m and (y * y - (x**3 - 3 * x + b)) % m == 0


def encode(c, P):
    if P is None:
        return bytes(32)
    return le(P[0] | (P[1] & 1) << 255)


def decode_accepted(c, enc):
    """The point when enc is a strict encoding that re-encodes to itself and
    is not the identity, else None."""
    return wei_decode_strict(enc, CURVES[c]["b"], CURVES[c]["m"])


def chain(c, array, i):
    """Accepted candidates of entry i's chain, in order (a generator)."""
    h = keccak256(f"Varnok {c} {array}".encode() + i.to_bytes(4, "little"))
    while True:
        P = decode_accepted(c, h)
        if P is not None:
            yield P
        h = keccak256(h)


def entry(c, array, i, earlier):
    """Entry i; `earlier` holds the encodings made before it that the caller
    knows (the fixed points at least)."""
    if i == 0:
        return CURVES[c][array]
    for P in chain(c, array, i):
        if encode(c, P) not in earlier:
            return P


def hash_init(c):
    h = keccak256(f"Varnok {c} Hash Initializer".encode())
    while decode_accepted(c, h) is None:
        h = keccak256(h)
    return decode_accepted(c, h)


MAX_CHILDREN = 5


def c_bytes(b):
    return "{" + ", ".join(f"0x{v:02x}" for v in b) + "}"


def read_table(table_dir, c):
    with open(os.path.join(table_dir, f"{c.lower()}_generators.bin"), "rb") as f:
        data = f.read()
    n = CURVES[c]["n"]
    assert len(data) == 2 * n * 64, (c, len(data))
    return [(int.from_bytes(data[64 * k:64 * k + 32], "little"),
             int.from_bytes(data[64 * k + 32:64 * k + 64], "little")) for k in range(2 * n)]


def main():
    table_dir = sys.argv[1] if len(sys.argv) > 1 else None
    out = ["# Generated by gen_generator_sets.py; hex little-endian."]
    c_lines = ["/* Generated by gen_generator_sets.py; do not edit. */", "#include <stddef.h>", "#include <stdint.h>", "",
               "/* n children (canonical little-endian) hashed from the hash-initialisation",
               " * point at offset; hash is the encoding of the result. */",
               "typedef struct tree_hash_chunk {", "  size_t offset;", "  size_t n;",
               f"  uint8_t children[{MAX_CHILDREN}][32];", "  uint8_t hash[32];", "} tree_hash_chunk;", ""]
    for c, spec in CURVES.items():
        n, a, m = spec["n"], -3, spec["m"]
        fixed = {encode(c, spec[k]) for k in ("g", "h", "g_bold", "h_bold")}
        assert len(fixed) == 4
        for name in ("g", "h"):
            assert on_curve(c, spec[name]), (c, name)
            out.append(f"fixed {c} {name} {le(spec[name][0]).hex()} {le(spec[name][1]).hex()}")
        table = read_table(table_dir, c) if table_dir else None
        indices = sorted(set(range(64)) | set(range(0, n, 4096)) | {n - 2, n - 1})
        made = {}
        for ai, array in enumerate(ARRAYS):
            for i in indices:
                slot = ai * n + i
                earlier = set(fixed)
                if table:
                    earlier |= {encode(c, P) for P in table[:slot]}
                P = entry(c, array, i, earlier)
                assert on_curve(c, P), (c, array, i)
                made[(array, i)] = P
                if table:
                    assert table[slot] == P, f"{c} {array}[{i}] differs from the generated table"
                out.append(f"entry {c} {array} {i} {le(P[0]).hex()} {le(P[1]).hex()}")

        H = hash_init(c)
        c_lines.append(f"static const uint8_t k{c}HashInit[32] = {c_bytes(encode(c, H))};")
        c_chunks = []
        order = spec["order"]
        for offset, children in ((0, [1, 2, 3, order - 1]), (0, [0, 5, 0x1234567890abcdef, order - 2, 7]),
                                 (n - 2, [9, order - 9])):
            acc = H
            for j, child in enumerate(children):
                acc = wei_add(acc, wei_mul(child, made[("g_bold", offset + j)], a, m), a, m)
            out.append(f"chunk {c} {offset} {encode(c, acc).hex()} " + " ".join(le(x).hex() for x in children))
            rows = ", ".join(c_bytes(le(x)) for x in children + [0] * (MAX_CHILDREN - len(children)))
            c_chunks.append(f"  {{{offset}u, {len(children)}u, {{{rows}}}, {c_bytes(encode(c, acc))}}},")
        c_lines.append(f"static const tree_hash_chunk k{c}Chunks[{len(c_chunks)}] = {{")
        c_lines += c_chunks + ["};"]

    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "generator_sets.txt"), "w") as f:
        f.write("\n".join(out) + "\n")
    with open(os.path.join(here, "c_tree_hash.h"), "w") as f:
        f.write("\n".join(c_lines) + "\n")
    if table_dir:
        print("generated tables agree")


main()
