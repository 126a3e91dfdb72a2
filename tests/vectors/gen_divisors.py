#!/usr/bin/env python3
"""Divisors of scalar multiplications on Ed25519 (as Wei25519), Helios and
Selene, computed with Python integers only.

    python3 tests/vectors/gen_divisors.py

writes divisors.txt next to this script (fixed seed, so the output is the
same on every run).

For each curve and case, a non-zero scalar s is written as D digits d_k with
sum d_k * 2^k = s (or s + group order when s < D) and sum d_k = D. The
D + 1 points of the multiplication are -(s*G) followed by d_k copies of
2^k * G for k = 0, 1, ..., D - 1; they sum to the identity. The divisor is
the unique f(x, y) = a(x) + y * b(x) with deg a <= (D + 1)/2 and
deg b <= (D + 1)/2 - 2 that vanishes at those points, each counted with its
multiplicity, scaled so that the coefficient of x is 1. It is found here by
solving the linear system of the vanishing conditions, not by merging lines.

Every field value is written as the hex of its canonical 32-byte
little-endian encoding. Records (<case> is 0, 1, ...):

  scalar <curve> <case> <s>
  digits <curve> <case> <d_0> ... <d_{D-1}>           (decimal)
  point <curve> <case> <index> <x> <y>                (first case only;
                                                       index 0 is -(s*G))
  zero <curve> <case> <a_0>
  x <curve> <case> <i> <a_i>                          i = 1 .. deg bound of a
  y <curve> <case> <b_0>
  yx <curve> <case> <i> <b_i>                         i = 1 .. deg bound of b

Curves: ed25519 (D = 253, a_1..a_127, b_1..b_125), helios and selene
(D = 255, a_1..a_128, b_1..b_126).
"""
import os
import random

from oracle_arith import ed_add, ed_mul, inv

SEED = 20250808
RANDOM_CASES = 2
SMALL_SCALAR = 5

# ---------------------------------------------------------------- fields

p = 2**255 - 19
q = 2**255 - 0x08cab7e2e6960ce8067af49720ee20ad
l = 2**252 + 27742317777372353535851937790883648493


def is_probable_prime(n):
    if n < 2:
        return False
    d, r = n - 1, 0
    while d % 2 == 0:
        d //= 2
        r += 1
    for base in (2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41):
        x = pow(base, d, n)
        if x in (1, n - 1):
            continue
        for _ in range(r - 1):
            x = x * x % n
            if x == n - 1:
                break
        else:
            return False
    return True


def sqrt_mod(a, m):
    """A square root of a modulo a prime m = 3 (mod 4) or m = 5 (mod 8)."""
    a %= m
    if m % 4 == 3:
        r = pow(a, (m + 1) // 4, m)
    else:
        assert m % 8 == 5
        r = pow(a, (m + 3) // 8, m)
        if r * r % m != a:
            r = r * pow(2, (m - 1) // 4, m) % m
    assert r * r % m == a, "not a square"
    return r


def h32(x):
    return x.to_bytes(32, "little").hex()


for prime in (p, q, l):
    assert is_probable_prime(prime)

# ------------------------------------------------------ short Weierstrass


class Weierstrass:
    """y^2 = x^3 + a*x + b over GF(m); points are (x, y) or None."""

    def __init__(self, m, a, b):
        self.m, self.a, self.b = m, a % m, b % m

    def on_curve(self, P):
        x, y = P
        return (y * y - (x * x * x + self.a * x + self.b)) % self.m == 0

    def neg(self, P):
        return None if P is None else (P[0], (-P[1]) % self.m)

    def add(self, P, Q):
        m = self.m
        if P is None:
            return Q
        if Q is None:
            return P
        if P[0] == Q[0]:
            if (P[1] + Q[1]) % m == 0:
                return None
            lam = (3 * P[0] * P[0] + self.a) * inv(2 * P[1], m) % m
        else:
            lam = (Q[1] - P[1]) * inv(Q[0] - P[0], m) % m
        x = (lam * lam - P[0] - Q[0]) % m
        return (x, (lam * (P[0] - x) - P[1]) % m)

    def mul(self, k, P):
        R = None
        for bit in bin(k)[2:]:
            R = self.add(R, R)
            if bit == "1":
                R = self.add(R, P)
        return R


# --------------------------------------------------------------- Ed25519

ED_D = -121665 * inv(121666, p) % p
ED_BASE_Y = 4 * inv(5, p) % p
ED_BASE_X = 15112221349535400772501151409588531511454012693041857206046113283949847762202


def ed_on_curve(P):
    x, y = P
    return (-x * x + y * y - 1 - ED_D * x * x * y * y) % p == 0


MONT_A = 486662
WEI25519_A = int("2aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa984914a144", 16)
WEI25519_B = int("7b425ed097b425ed097b425ed097b425ed097b425ed097b4260b5e9c7710c864", 16)
assert WEI25519_A == (3 - MONT_A * MONT_A) * inv(3, p) % p
assert WEI25519_B == (2 * MONT_A**3 - 9 * MONT_A) * inv(27, p) % p

MAP_C = sqrt_mod(-486664, p)
if MAP_C % 2 == 0:
    MAP_C = p - MAP_C
A_THIRD = MONT_A * inv(3, p) % p


def ed_to_wei(P):
    """RFC 7748's map to Curve25519 (u, v), then x' = u + A/3, y' = v."""
    x, y = P
    assert (x, y) != (0, 1)
    u = (1 + y) * inv(1 - y, p) % p
    v = MAP_C * u * inv(x, p) % p
    return ((u + A_THIRD) % p, v)


WEI25519 = Weierstrass(p, WEI25519_A, WEI25519_B)
ED_BASE = (ED_BASE_X, ED_BASE_Y)
assert ed_on_curve(ED_BASE) and ED_BASE_X % 2 == 0
assert ed_mul(l, ED_BASE) == (0, 1)
assert ed_to_wei(ED_BASE) == (
    (9 + A_THIRD) % p,
    14781619447589544791020593568409986887264606134616475288964881837755586237401)
assert WEI25519.on_curve(ed_to_wei(ED_BASE))

# --------------------------------------------------------- Helios, Selene

HELIOS = Weierstrass(p, -3, 0x26bdec0884fe05f20cb42071569fab6432be360d07da8c5b460b82b980fd8c60)
HELIOS_G = (1, 0x611dffc62fe02c759e5ac10f40e009b8e3b147387068aaf810dbdf2d817c67ba)
SELENE = Weierstrass(q, -3, 0x38c40d10c226ef3bc597c2e1e25bc748e3401c3d031d14ca2265f309ba81efe4)
SELENE_G = (1, 0x39098c0a54bd9d2781c7d734720d5ca639ee79deeefcd74517fced93ad6635c0)

for curve, gen, order in ((HELIOS, HELIOS_G, q), (SELENE, SELENE_G, p)):
    assert curve.on_curve(gen) and gen[1] % 2 == 0
    # A prime n > 4 sqrt(m) with n*G = O is the whole group's order (Hasse).
    assert curve.mul(order, gen) is None


# ----------------------------------------------------- scalar decomposition

def decompose(s, modulus, D):
    """Digits d_0..d_{D-1}: bits of s (plus the modulus's when s < D),
    then 8 passes that carry the lowest digit >= 2 once each, then D passes
    that split the highest non-zero digit above position 0 once each, every
    pass acting only while the digit sum differs from D."""
    assert 0 < s < modulus
    d = [(s >> k) & 1 for k in range(D)]
    if s < D:
        e = [((modulus - 1) >> k) & 1 for k in range(D)]
        e[0] += 1
        d = [dk + ek for dk, ek in zip(d, e)]
    total = sum(d)
    for _ in range(8):
        if total == D:
            break
        for k in range(D - 1):
            if d[k] >= 2:
                d[k] -= 2
                d[k + 1] += 1
                total -= 1
                break
    for _ in range(D):
        if total == D:
            break
        for k in range(D - 1, 0, -1):
            if d[k] != 0:
                d[k] -= 1
                d[k - 1] += 2
                total += 1
                break
    assert sum(d) == D
    assert sum(dk << k for k, dk in enumerate(d)) == (s + modulus if s < D else s)
    return d


# ----------------------------------------------------------- point lists

def ed25519_points(s, digits):
    """-(s*G), then digits[k] copies of 2^k * G, computed on Ed25519 and
    mapped to Wei25519."""
    sG = ed_mul(s, ED_BASE)
    points = [ed_to_wei(((-sG[0]) % p, sG[1]))]
    g = ED_BASE
    for dk in digits:
        points += [ed_to_wei(g)] * dk
        g = ed_add(g, g)
    return points


def weierstrass_points(curve, gen, s, digits):
    points = [curve.neg(curve.mul(s, gen))]
    g = gen
    for dk in digits:
        points += [g] * dk
        g = curve.add(g, g)
    return points


def check_point_list(curve, points):
    total = None
    for P in points:
        assert P is not None and curve.on_curve(P)
        total = curve.add(total, P)
    assert total is None


# --------------------------------------------------------------- divisor

def y_series(curve, P, n):
    """The first n coefficients of y as a power series in t = x - x_P,
    from y^2 = x^3 + a x + b and y(0) = y_P (y_P non-zero)."""
    m = curve.m
    x0, y0 = P
    g = [y0 * y0 % m, (3 * x0 * x0 + curve.a) % m, 3 * x0 % m, 1] + [0] * n
    c = [y0]
    half_inv = inv(2 * y0, m)
    for k in range(1, n):
        acc = g[k] - sum(c[i] * c[k - i] for i in range(1, k))
        c.append(acc * half_inv % m)
    return c


def binomials(n):
    rows = [[1]]
    for i in range(1, n + 1):
        prev = rows[-1]
        rows.append([1] + [prev[j - 1] + prev[j] for j in range(1, i)] + [1])
    return rows


def vanishing_rows(curve, P, mult, deg_a, deg_b, binom):
    """One linear condition per order j < mult: the t^j coefficient of
    a(x_P + t) + y(t) * b(x_P + t) is zero. Unknowns a_0..a_deg_a, then
    b_0..b_deg_b."""
    m = curve.m
    x0 = P[0]
    pw = [1]
    for _ in range(max(deg_a, deg_b)):
        pw.append(pw[-1] * x0 % m)

    def shifted(i, j):  # [t^j] (x0 + t)^i
        return binom[i][j] * pw[i - j] % m if j <= i else 0

    c = y_series(curve, P, mult)
    rows = []
    for j in range(mult):
        row_a = [shifted(i, j) for i in range(deg_a + 1)]
        row_b = [sum(c[j - r] * shifted(i, r) for r in range(j + 1)) % m
                 for i in range(deg_b + 1)]
        rows.append(row_a + row_b + [0])
    return rows


def solve(rows, n, m):
    """The unique solution of an augmented system over GF(m), asserting
    that the coefficient matrix has rank n and the system is consistent."""
    rows = [r[:] for r in rows]
    pivot_row = 0
    for col in range(n):
        sel = next((i for i in range(pivot_row, len(rows)) if rows[i][col] % m), None)
        assert sel is not None, "solution is not unique"
        rows[pivot_row], rows[sel] = rows[sel], rows[pivot_row]
        piv = rows[pivot_row]
        f = inv(piv[col], m)
        piv[col:] = [v * f % m for v in piv[col:]]
        tail = piv[col:]
        for i in range(pivot_row + 1, len(rows)):
            r = rows[i]
            f = r[col] % m
            if f:
                r[col:] = [(u - f * v) % m for u, v in zip(r[col:], tail)]
        pivot_row += 1
    for r in rows[n:]:
        assert all(v % m == 0 for v in r), "inconsistent system"
    sol = [0] * n
    for i in range(n - 1, -1, -1):
        r = rows[i]
        sol[i] = (r[n] - sum(r[j] * sol[j] for j in range(i + 1, n))) % m
    return sol


def poly_eval(coeffs, x, m):
    acc = 0
    for c in reversed(coeffs):
        acc = (acc * x + c) % m
    return acc


def taylor_shift(coeffs, x0, m):
    """Coefficients of f(x0 + t) by repeated synthetic division."""
    c = coeffs[:]
    n = len(c)
    for i in range(n):
        for j in range(n - 2, i - 1, -1):
            c[j] = (c[j] + x0 * c[j + 1]) % m
    return c


def poly_mul(f, g, m):
    out = [0] * (len(f) + len(g) - 1)
    for i, fi in enumerate(f):
        if fi:
            for j, gj in enumerate(g):
                out[i + j] = (out[i + j] + fi * gj) % m
    return out


def poly_sub(f, g, m):
    n = max(len(f), len(g))
    f = f + [0] * (n - len(f))
    g = g + [0] * (n - len(g))
    return [(u - v) % m for u, v in zip(f, g)]


def check_divisor(curve, points, groups, a, b):
    """Re-checks the solution by means other than the system it came from."""
    m = curve.m
    # Vanishing at every point of the list.
    for x, y in points:
        assert (poly_eval(a, x, m) + y * poly_eval(b, x, m)) % m == 0
    # Order of vanishing at repeated points, with the shifted polynomials
    # built by synthetic division and the y series checked against the curve.
    for P, mult in groups.items():
        if mult < 2:
            continue
        c = y_series(curve, P, mult)
        sq = poly_mul(c, c, m)[:mult]
        g = [P[1] * P[1], 3 * P[0] * P[0] + curve.a, 3 * P[0], 1] + [0] * mult
        assert sq == [v % m for v in g[:mult]]
        sa = taylor_shift(a, P[0], m) + [0] * mult
        sb = taylor_shift(b, P[0], m)
        prod = poly_mul(c, sb, m)
        for j in range(mult):
            assert (sa[j] + prod[j]) % m == 0
    # The norm a^2 - (x^3 + ax + b) b^2 has exactly the x-coordinates of
    # the points as roots, with multiplicity.
    rhs = [curve.b, curve.a, 0, 1]
    norm = poly_sub(poly_mul(a, a, m), poly_mul(rhs, poly_mul(b, b, m), m), m)
    while norm and norm[-1] == 0:
        norm.pop()
    assert len(norm) == len(points) + 1
    roots = [1]
    for x, _ in points:
        roots = poly_mul(roots, [(-x) % m, 1], m)
    assert norm == [v * norm[-1] % m for v in roots]


def divisor(curve, points):
    """(a, b) lowest degree first, normalised so that a_1 = 1."""
    m = curve.m
    n = len(points)
    deg_a, deg_b = n // 2, n // 2 - 2
    unknowns = deg_a + 1 + deg_b + 1
    assert unknowns == n
    groups = {}
    for P in points:
        groups[P] = groups.get(P, 0) + 1
    binom = binomials(deg_a)
    rows = []
    for P, mult in groups.items():
        assert P[1] != 0
        rows += vanishing_rows(curve, P, mult, deg_a, deg_b, binom)
    norm_row = [0] * (unknowns + 1)
    norm_row[1] = 1
    norm_row[-1] = 1
    rows.append(norm_row)
    sol = solve(rows, unknowns, m)
    a, b = sol[:deg_a + 1], sol[deg_a + 1:]
    assert a[1] == 1
    check_divisor(curve, points, groups, a, b)
    return a, b


# ---------------------------------------------------------------- output

def main():
    rng = random.Random(SEED)
    out = [
        "# Generated by gen_divisors.py; do not edit. Little-endian hex.",
        "# scalar <curve> <case> <s>; digits <curve> <case> <d_0..d_{D-1}>;",
        "# point <curve> <case> <index> <x> <y> (first case only);",
        "# zero/y <curve> <case> <a_0/b_0>; x/yx <curve> <case> <i> <a_i/b_i>.",
    ]
    curves = (
        ("ed25519", WEI25519, l, 253),
        ("helios", HELIOS, q, 255),
        ("selene", SELENE, p, 255),
    )
    for name, curve, order, D in curves:
        scalars = []
        while len(scalars) < RANDOM_CASES:
            s = rng.getrandbits(512) % order
            if s != 0:
                scalars.append(s)
        scalars.append(SMALL_SCALAR)
        for case, s in enumerate(scalars):
            digits = decompose(s, order, D)
            if name == "ed25519":
                points = ed25519_points(s, digits)
            else:
                gen = HELIOS_G if name == "helios" else SELENE_G
                points = weierstrass_points(curve, gen, s, digits)
            assert len(points) == D + 1
            check_point_list(curve, points)
            a, b = divisor(curve, points)
            tag = f"{name} {case}"
            out.append(f"scalar {tag} {h32(s)}")
            out.append(f"digits {tag} " + " ".join(map(str, digits)))
            if case == 0:
                for i, (x, y) in enumerate(points):
                    out.append(f"point {tag} {i} {h32(x)} {h32(y)}")
            out.append(f"zero {tag} {h32(a[0])}")
            out += [f"x {tag} {i} {h32(a[i])}" for i in range(1, len(a))]
            out.append(f"y {tag} {h32(b[0])}")
            out += [f"yx {tag} {i} {h32(b[i])}" for i in range(1, len(b))]
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "divisors.txt")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
