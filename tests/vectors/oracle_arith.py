"""Modular and curve arithmetic shared by the fixture generators.

Plain Python integers, written from the curve equations alone; nothing here
comes from the library under test.
"""

P25519 = 2**255 - 19
ED_D = -121665 * pow(121666, -1, P25519) % P25519
ED_IDENTITY = (0, 1)


def inv(v, m):
    """The inverse of v modulo m; v must not be a multiple of m."""
    assert v % m != 0
    return pow(v, -1, m)


def sqrt_mod(n, m):
    """A square root of n modulo the odd prime m (Tonelli-Shanks), or None."""
    n %= m
    if n == 0:
        return 0
    if pow(n, (m - 1) // 2, m) != 1:
        return None
    q, s = m - 1, 0
    while q % 2 == 0:
        q, s = q // 2, s + 1
    z = 2
    while pow(z, (m - 1) // 2, m) != m - 1:
        z += 1
    c, r, t, k = pow(z, q, m), pow(n, (q + 1) // 2, m), pow(n, q, m), s
    while t != 1:
        i, t2 = 0, t
        while t2 != 1:
            t2, i = t2 * t2 % m, i + 1
        b = pow(c, 1 << (k - i - 1), m)
        r, c, t, k = r * b % m, b * b % m, t * b * b % m, i
    assert r * r % m == n
    return r


def ed_add(P, Q):
    """Complete affine addition on Ed25519, -x^2 + y^2 = 1 + d x^2 y^2."""
    (x1, y1), (x2, y2) = P, Q
    t = ED_D * x1 * x2 * y1 * y2 % P25519
    return ((x1 * y2 + x2 * y1) * pow(1 + t, -1, P25519) % P25519,
            (y1 * y2 + x1 * x2) * pow(1 - t, -1, P25519) % P25519)


def ed_mul(k, P):
    R = ED_IDENTITY
    while k:
        if k & 1:
            R = ed_add(R, P)
        P = ed_add(P, P)
        k >>= 1
    return R


def wei_decode_strict(enc, b, m):
    """The point of y^2 = x^3 - 3 x + b modulo m that the 32 bytes enc encode
    (x little-endian below m, bit 255 the parity of y), when they re-encode
    to themselves; None for any other bytes and for every x = 0, the
    identity's encoding included."""
    v = int.from_bytes(enc, "little")
    sign, x = v >> 255, v & (2**255 - 1)
    if x >= m or x == 0:
        return None
    y = sqrt_mod(x**3 - 3 * x + b, m)
    if y is None or (y == 0 and sign):
        return None
    if y % 2 != sign:
        y = m - y
    return (x, y) if (x | (y & 1) << 255).to_bytes(32, "little") == enc else None


def wei_add(P, Q, a, m):
    """Affine sum on y^2 = x^3 + a x + b modulo m (None is the identity)."""
    if P is None:
        return Q
    if Q is None:
        return P
    if P[0] == Q[0] and (P[1] + Q[1]) % m == 0:
        return None
    if P == Q:
        lam = (3 * P[0] * P[0] + a) * inv(2 * P[1], m) % m
    else:
        lam = (Q[1] - P[1]) * inv(Q[0] - P[0], m) % m
    x = (lam * lam - P[0] - Q[0]) % m
    return (x, (lam * (P[0] - x) - P[1]) % m)


def wei_mul(k, P, a, m):
    R = None
    while k:
        if k & 1:
            R = wei_add(R, P, a, m)
        P, k = wei_add(P, P, a, m), k >> 1
    return R
