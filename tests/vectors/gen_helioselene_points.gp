\\ Oracle vectors for the Helios and Selene curves (y^2 = x^3 - 3x + b),
\\ computed with PARI/GP's own elliptic-curve arithmetic.
\\
\\   gp -q tests/vectors/gen_helioselene_points.gp > tests/vectors/helioselene_points.txt
\\
\\ Every 32-byte value is 64 hex digits, little-endian. A point encoding is
\\ the affine x with the parity of y in bit 255; the identity is 32 zero
\\ bytes. Records, each prefixed by the curve name:
\\   modulus <m>                      coordinate-field modulus
\\   order <n>                        group order (= the scalar modulus)
\\   memory_generator <96 bytes>      X || Y || Z of the generator as held
\\   memory_identity <96 bytes>       X || Y || Z of (0 : 1 : 0) as held
\\   point <x> <y> <enc>              a random point and its encoding
\\   mul <x> <y> <k> <enc(kP)>
\\   add <x1> <y1> <x2> <y2> <enc(P1 + P2)>
\\   double <x> <y> <enc(2P)>
\\   decode <bytes> identity | invalid | point <x> <y>
\\   rhs <x> <x^3 - 3x + b>
default(parisize, "64M");
default(debugmem, 0);
setrand(20240917);

hexdigits = Vec("0123456789abcdef");
hexbyte(v) = concat(hexdigits[v \ 16 + 1], hexdigits[v % 16 + 1]);
le32(n) = {
  my(s = "");
  for (i = 0, 31, s = concat(s, hexbyte((n >> (8 * i)) % 256)));
  s
};

p = 2^255 - 19;
q = 2^255 - 0x08cab7e2e6960ce8067af49720ee20ad;

rhs(m, b, x) = lift(Mod(x, m)^3 - 3 * x + b);
encode(P) = if (P == [0], le32(0), le32(lift(P[1]) + 2^255 * (lift(P[2]) % 2)));
xy(P) = concat([le32(lift(P[1])), " ", le32(lift(P[2]))]);
emit(name, tag, body) = print(name, " ", tag, " ", body);

\\ The decoding rule of the encoding: the identity, an invalid encoding, or
\\ the point with the root of matching parity.
decode_record(name, E, m, b, n) = {
  my(sign = n >> 255, x = n % 2^255, r, y);
  if (x >= m, return("invalid"));
  if (x == 0, return(if (sign, "invalid", "identity")));
  r = Mod(rhs(m, b, x), m);
  if (!issquare(r), return("invalid"));
  y = lift(sqrt(r));
  if (y == 0 && sign, return("invalid"));
  if (y % 2 != sign, y = m - y);
  if (!ellisoncurve(E, [x, y]), error("decoded point off the curve"));
  concat(["point ", le32(x), " ", le32(y)])
};

random_valid_x(m, b) = {
  my(x);
  until (issquare(Mod(rhs(m, b, x), m)), x = 1 + random(m - 1));
  x
};
random_invalid_x(m, b) = {
  my(x);
  until (!issquare(Mod(rhs(m, b, x), m)), x = 1 + random(m - 1));
  x
};

\\ The 96-byte in-memory form: each coordinate as stored (Montgomery form
\\ x * 2^256 mod m when montgomery is set).
memory(m, montgomery, X, Y, Z) = {
  my(f = v -> le32(if (montgomery, lift(Mod(v, m) * 2^256), v)));
  concat([f(X), f(Y), f(Z)])
};

gen_curve(name, m, n, b, gy, montgomery) = {
  my(E = ellinit([0, 0, 0, -3, b], m), G = [1, gy], P, Q, k, x);
  if (ellcard(E) != n, error(name, ": group order mismatch"));
  if (!ellisoncurve(E, G) || gy % 2, error(name, ": bad generator"));
  if (!ellisoncurve(E, ellmul(E, G, n)) || ellmul(E, G, n) != [0], error(name, ": n*G"));
  emit(name, "modulus", le32(m));
  emit(name, "order", le32(n));
  emit(name, "memory_generator", memory(m, montgomery, 1, gy, 1));
  emit(name, "memory_identity", memory(m, montgomery, 0, 1, 0));

  for (i = 1, 8,
    P = random(E);
    emit(name, "point", concat([xy(P), " ", encode(P)])));

  foreach ([0, 1, 2, 3, 15, 16, 17, n - 1, random(n), random(n), random(n)], k,
    emit(name, "mul", concat([xy(G), " ", le32(k), " ", encode(ellmul(E, G, k))])));
  for (i = 1, 4,
    P = random(E); k = random(n);
    emit(name, "mul", concat([xy(P), " ", le32(k), " ", encode(ellmul(E, P, k))])));

  for (i = 1, 6,
    P = random(E); Q = random(E);
    emit(name, "add", concat([xy(P), " ", xy(Q), " ", encode(elladd(E, P, Q))])));
  P = random(E);
  emit(name, "add", concat([xy(P), " ", xy(P), " ", encode(elladd(E, P, P))]));
  emit(name, "add", concat([xy(P), " ", xy(ellneg(E, P)), " ", encode(elladd(E, P, ellneg(E, P)))]));
  emit(name, "add", concat([xy(P), " ", xy(G), " ", encode(elladd(E, P, G))]));

  emit(name, "double", concat([xy(G), " ", encode(ellmul(E, G, 2))]));
  for (i = 1, 4,
    P = random(E);
    emit(name, "double", concat([xy(P), " ", encode(ellmul(E, P, 2))])));

  my(xs = [0, 1, random_valid_x(m, b), random_valid_x(m, b),
           random_invalid_x(m, b), random_invalid_x(m, b),
           m - 1, m, m + 1, 2^255 - 1]);
  foreach (xs, x,
    foreach ([0, 2^255], s,
      emit(name, "decode", concat([le32(x + s), " ", decode_record(name, E, m, b, x + s)]))));

  foreach ([0, 1, m - 1, random(m), random(m)], x,
    emit(name, "rhs", concat([le32(x), " ", le32(rhs(m, b, x))])));
};

{
gen_curve("helios", p, q, 0x26bdec0884fe05f20cb42071569fab6432be360d07da8c5b460b82b980fd8c60,
          0x611dffc62fe02c759e5ac10f40e009b8e3b147387068aaf810dbdf2d817c67ba, 1);
gen_curve("selene", q, p, 0x38c40d10c226ef3bc597c2e1e25bc748e3401c3d031d14ca2265f309ba81efe4,
          0x39098c0a54bd9d2781c7d734720d5ca639ee79deeefcd74517fced93ad6635c0, 0);
}
quit;
