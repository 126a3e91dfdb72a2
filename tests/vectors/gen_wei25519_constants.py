#!/usr/bin/env python3
"""Constants of the Ed25519 -> Wei25519 map, as the FieldElement initialisers
embedded in crypto/divisors/ed25519.cpp (Montgomery form v * 2^256 mod p,
eight 32-bit words, least significant first).

    python3 tests/vectors/gen_wei25519_constants.py
"""
p = 2**255 - 19
A = 486662

d = -121665 * pow(121666, -1, p) % p
a_over_3 = A * pow(3, -1, p) % p

# The square root of -(A + 2) whose canonical value is odd (RFC 7748's choice).
minus_a_plus_2 = -(A + 2) % p
c = pow(minus_a_plus_2, (p + 3) // 8, p)
if c * c % p != minus_a_plus_2:
    c = c * pow(2, (p - 1) // 4, p) % p
assert c * c % p == minus_a_plus_2
if c % 2 == 0:
    c = p - c

# The coefficients given as text in the code, checked against their formulas.
assert (3 - A * A) * pow(3, -1, p) % p == 0x2aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa984914a144
assert (2 * A**3 - 9 * A) * pow(27, -1, p) % p == 0x7b425ed097b425ed097b425ed097b425ed097b425ed097b4260b5e9c7710c864


def initialiser(name, v):
    m = v * 2**256 % p
    words = ", ".join("0x%08x" % ((m >> (32 * i)) & 0xFFFFFFFF) for i in range(8))
    return "// %s = 0x%064x\n{%s}" % (name, v, words)


for name, v in (("d", d), ("A/3", a_over_3), ("c", c)):
    print(initialiser(name, v))
