#!/usr/bin/env python3
"""Vectors for the SA+L challenge and prover, from Python integers and
hashlib's BLAKE2b.

The challenge is BLAKE2b-512 with the personalisation "Varnok" and ten zero
bytes over message, O~, I~, C~, R, L, P0..P5, reduced modulo l. The prover
replays the commitments and responses with fixed nonces in affine Edwards
arithmetic of its own.

Writes sal.txt next to this script. Bytes are hex. Records:

  challenge NAME MSG TUPLE L P C
      TUPLE the 128-byte input tuple as hashed, L the key image's encoding,
      P the six 32-byte commitments concatenated, C the challenge scalar
  prove NAME MSG X Y OUTPUT NONCES PROOF L
      OUTPUT the 256-byte re-randomised output, NONCES k_x, k_r, t_1, t_2,
      k_y, k_xr, t_0, k_t concatenated, PROOF the 384-byte proof, L the key
      image
"""
import hashlib
import os

from oracle_arith import ed_add, ed_mul, sqrt_mod

p = 2**255 - 19
l = 2**252 + 27742317777372353535851937790883648493
d = -121665 * pow(121666, -1, p) % p
PERSON = b"Varnok" + bytes(10)


def le(v):
    return v.to_bytes(32, "little")


def encode(P):
    x, y = P
    return le(y | (x & 1) << 255)


def decompress(b):
    v = int.from_bytes(b, "little")
    sign, y = v >> 255, v & (2**255 - 1)
    assert y < p
    x = sqrt_mod((y * y - 1) * pow(d * y * y + 1, -1, p), p)
    assert x is not None and not (x == 0 and sign)
    if x % 2 != sign:
        x = p - x
    P = (x, y)
    assert ed_mul(l, P) == (0, 1)
    return P


def neg(P):
    return ((p - P[0]) % p, P[1])


def lin(*terms):
    """Sum of k * P over (k, P) terms."""
    R = (0, 1)
    for k, P in terms:
        R = ed_add(R, ed_mul(k % l, P))
    return R


G = decompress(le(4 * pow(5, -1, p) % p))
T = decompress(bytes.fromhex("dc42e1d3307b2d4b3b02729abe577e231d79478141cb5b310ca9fa6e127616a3"))
U = decompress(bytes.fromhex("8a948e2854073aa0bcb82f863c80865b5cc9be179723fc1cbf1c25b885597e54"))
V = decompress(bytes.fromhex("1a423509f7675e912011d14b5610a857ddd588733413b515e003bc4055855bf1"))


def scalar(label):
    """A fixed scalar from a label, through SHA-512 reduced modulo l."""
    return int.from_bytes(hashlib.sha512(label.encode()).digest(), "little") % l


def challenge(msg, tuple_bytes, L_bytes, commitments):
    h = hashlib.blake2b(digest_size=64, person=PERSON)
    for item in (msg, tuple_bytes[0:32], tuple_bytes[32:64], tuple_bytes[96:128],
                 tuple_bytes[64:96], L_bytes, *commitments):
        assert len(item) == 32
        h.update(item)
    return int.from_bytes(h.digest(), "little") % l


def challenge_records(out):
    msg = hashlib.sha256(b"message").digest()
    points = [encode(ed_mul(scalar("tuple %d" % i), G)) for i in range(4)]
    tuple_bytes = b"".join(points)
    swapped = points[0] + points[1] + points[3] + points[2]
    L = encode(ed_mul(scalar("key image"), G))
    commitments = [hashlib.sha256(b"P%d" % i).digest() for i in range(6)]
    for name, t in (("points", tuple_bytes), ("r_c_swapped", swapped),
                    ("raw_bytes", hashlib.sha512(b"a").digest() + hashlib.sha512(b"b").digest())):
        c = challenge(msg, t, L, commitments)
        out.write("challenge %s %s %s %s %s %s\n" % (
            name, msg.hex(), t.hex(), L.hex(), b"".join(commitments).hex(), le(c).hex()))


def prove_record(out, name):
    x, y = scalar(name + " x"), scalar(name + " y")
    r_o, r_i, r_r_i, r_c = (scalar(name + " r%d" % i) for i in range(4))
    I = ed_mul(scalar(name + " I"), G)
    C = ed_mul(scalar(name + " C"), G)
    O = lin((x, G), (y, T))
    O_t, I_t = ed_add(O, ed_mul(r_o, T)), ed_add(I, ed_mul(r_i, U))
    R, C_t = lin((r_i, V), (r_r_i, T)), ed_add(C, ed_mul(r_c, G))
    tuple_bytes = b"".join(encode(P) for P in (O_t, I_t, R, C_t))
    output = tuple_bytes + b"".join(le(s) for s in (r_o, r_i, r_r_i, r_c))

    k_x, k_r, t_1, t_2, k_y, k_xr, t_0, k_t = nonces = [
        scalar(name + " nonce %d" % i) for i in range(8)]
    y_p = (y + r_o) % l
    x_r = x * r_i % l
    L = ed_add(ed_mul(x, I_t), neg(ed_mul(x_r, U)))
    assert L == ed_mul(x, I)
    P = [lin((x, G), (r_i, V), (x_r, U), (t_0, T)),
         lin((k_x, G), (k_r, V), (k_x * r_i + k_r * x, U), (t_1, T)),
         lin((k_x * k_r, U), (t_2, T)),
         lin((k_x, G), (k_y, T)),
         lin((k_xr, U), (k_t, T)),
         lin((k_x, I_t), (-k_xr, U))]
    commitments = [encode(Pi) for Pi in P]
    msg = hashlib.sha256(name.encode()).digest()
    c = challenge(msg, tuple_bytes, encode(L), commitments)
    s = [(k_x + c * x) % l, (k_r + c * r_i) % l, (t_2 + c * t_1 + c * c * t_0) % l,
         (k_y + c * y_p) % l, (k_xr + c * x_r) % l, (k_t + c * (t_0 - y_p - r_r_i)) % l]
    # The verifier's four equations hold.
    assert lin((c * c, P[0]), (c, P[1]), (1, P[2])) == lin(
        (s[0] * c, G), (s[1] * c, V), (s[0] * s[1], U), (s[2], T))
    assert ed_add(P[3], ed_mul(c, O_t)) == lin((s[0], G), (s[3], T))
    link = ed_add(ed_add(P[0], neg(O_t)), neg(R))
    assert ed_add(P[4], ed_mul(c, link)) == lin((s[4], U), (s[5], T))
    assert ed_add(P[5], ed_mul(c, L)) == lin((s[0], I_t), (-s[4], U))
    proof = b"".join(commitments) + b"".join(le(v) for v in s)
    out.write("prove %s %s %s %s %s %s %s %s\n" % (
        name, msg.hex(), le(x).hex(), le(y).hex(), output.hex(),
        b"".join(le(n) for n in nonces).hex(), proof.hex(), encode(L).hex()))


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sal.txt")
    with open(path, "w") as out:
        out.write("# generated by gen_sal.py\n")
        challenge_records(out)
        prove_record(out, "first")
        prove_record(out, "second")


if __name__ == "__main__":
    main()
