\\ Oracle vectors for the divisor curves: the Wei25519 image of Ed25519
\\ points, the affine coordinates of Helios and Selene points, and sums and
\\ doubles of projective points on all three short-Weierstrass curves,
\\ computed with PARI/GP's own elliptic-curve arithmetic.
\\
\\   gp -q tests/vectors/gen_divisor_curves.gp > tests/vectors/divisor_curves.txt
\\
\\ Every field value is 64 hex digits, canonical little-endian. Records, each
\\ prefixed by the curve name (wei25519, helios, selene):
\\   coefficients <a> <b>                 wei25519 only
\\   map <edwards encoding> <x'> <y'>     wei25519 only: the Ed25519 point's image
\\   to_xy <X> <Y> <Z> <x> <y>            helios and selene: (X : Y : Z) = (x : y : 1)
\\   add <X1> <Y1> <Z1> <X2> <Y2> <Z2> <sum>
\\   double <X> <Y> <Z> <twice>
\\ where <sum> and <twice> are "identity" or "<x> <y>" (affine). Projective
\\ inputs are affine points scaled by a random non-zero factor.
default(parisize, "64M");
default(debugmem, 0);
setrand(20240925);

hexdigits = Vec("0123456789abcdef");
hexbyte(v) = concat(hexdigits[v \ 16 + 1], hexdigits[v % 16 + 1]);
le32(n) = {
  my(s = "");
  for (i = 0, 31, s = concat(s, hexbyte((n >> (8 * i)) % 256)));
  s
};
emit(name, tag, body) = print(name, " ", tag, " ", body);

p = 2^255 - 19;
q = 2^255 - 0x08cab7e2e6960ce8067af49720ee20ad;
l = 2^252 + 27742317777372353535851937790883648493;

\\ ----- Ed25519 in Edwards form, by its own addition law --------------------
A = 486662;
d = Mod(-121665, p) / 121666;
ed_add(P, Q) = {
  my(t = d * P[1] * Q[1] * P[2] * Q[2]);
  [(P[1] * Q[2] + Q[1] * P[2]) / (1 + t), (P[2] * Q[2] + P[1] * Q[1]) / (1 - t)]
};
ed_mul(k, P) = {
  my(R = [Mod(0, p), Mod(1, p)]);
  while (k, if (k % 2, R = ed_add(R, P)); P = ed_add(P, P); k \= 2);
  R
};
ed_encode(P) = le32(lift(P[2]) + 2^255 * (lift(P[1]) % 2));
ed_base() = {
  my(y = Mod(4, p) / 5, x = sqrt((y^2 - 1) / (d * y^2 + 1)));
  if (lift(x) % 2, x = -x);
  [x, y]
};

\\ ----- Wei25519 and the map ----------------------------------------------
wa = Mod(3 - A^2, p) / 3;
wb = Mod(2 * A^3 - 9 * A, p) / 27;
W = ellinit([lift(wa), lift(wb)], p);
c = sqrt(Mod(-(A + 2), p));
if (lift(c) % 2 == 0, c = -c);
\\ RFC 7748's map to Curve25519, shifted by A/3 onto Wei25519.
to_wei(P) = {
  my(u = (1 + P[2]) / (1 - P[2]));
  [u + Mod(A, p) / 3, c * u / P[1]]
};

\\ ----- Shared helpers -----------------------------------------------------
random_unit(m) = 1 + random(m - 1);
\\ "<X> <Y> <Z>" of the affine point P scaled by a random factor.
scaled(m, P) = {
  my(k = Mod(random_unit(m), m));
  concat([le32(lift(k * P[1])), " ", le32(lift(k * P[2])), " ", le32(lift(k))])
};
affine(P) = if (P == [0], "identity", concat([le32(lift(P[1])), " ", le32(lift(P[2]))]));

\\ Sums and doubles on curve E over GF(m): general, equal (differently
\\ scaled), opposite, and extra doubles of the given points.
gen_projective(name, E, m, extra_doubles) = {
  my(P, Q);
  for (i = 1, 5,
    P = random(E); Q = random(E);
    emit(name, "add", concat([scaled(m, P), " ", scaled(m, Q), " ", affine(elladd(E, P, Q))])));
  for (i = 1, 3,
    P = random(E);
    emit(name, "add", concat([scaled(m, P), " ", scaled(m, P), " ", affine(elladd(E, P, P))]));
    emit(name, "add", concat([scaled(m, P), " ", scaled(m, ellneg(E, P)), " ", affine(elladd(E, P, ellneg(E, P)))])));
  for (i = 1, 4,
    P = random(E);
    emit(name, "double", concat([scaled(m, P), " ", affine(ellmul(E, P, 2))])));
  foreach (extra_doubles, P,
    emit(name, "double", concat([scaled(m, P), " ", affine(ellmul(E, P, 2))])));
};

{
  my(B = ed_base(), G, P, k, image);
  if (ellcard(W) != 8 * l, error("Wei25519 order"));
  G = to_wei(B);
  if (G[1] != 9 + Mod(A, p) / 3 || !ellisoncurve(W, G), error("image of the base point"));
  if (G[2] != 14781619447589544791020593568409986887264606134616475288964881837755586237401,
      error("RFC 7748 v of the base point"));
  emit("wei25519", "coefficients", concat([le32(lift(wa)), " ", le32(lift(wb))]));

  \\ The map is a group isomorphism: the image of k·B is k times the image
  \\ of B, which checks the explicit map against Wei25519's own arithmetic.
  foreach ([1, 2, 3, l - 1, random(l), random(l), random(l), random(l), random(l), random(l)], k,
    P = ed_mul(k, B);
    image = to_wei(P);
    if (image != ellmul(W, G, k) || !ellisoncurve(W, image), error("map disagrees at k = ", k));
    emit("wei25519", "map", concat([ed_encode(P), " ", affine(image)]));
    P = [-P[1], P[2]];
    emit("wei25519", "map", concat([ed_encode(P), " ", affine(ellneg(W, image))])));

  \\ (A/3, 0), Wei25519's point of order 2, doubles to the identity.
  gen_projective("wei25519", W, p, [G, [Mod(A, p) / 3, Mod(0, p)]]);
}

gen_weierstrass(name, m, b) = {
  my(E = ellinit([-3, b], m), P);
  for (i = 1, 6,
    P = random(E);
    emit(name, "to_xy", concat([scaled(m, P), " ", affine(P)])));
  gen_projective(name, E, m, []);
};

{
  gen_weierstrass("helios", p, 0x26bdec0884fe05f20cb42071569fab6432be360d07da8c5b460b82b980fd8c60);
  gen_weierstrass("selene", q, 0x38c40d10c226ef3bc597c2e1e25bc748e3401c3d031d14ca2265f309ba81efe4);
}
quit;
