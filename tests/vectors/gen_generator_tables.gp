\\ Oracle vectors for generator tables (the multiples 2^i·G in affine
\\ coordinates), computed with PARI/GP's own elliptic-curve arithmetic.
\\
\\   gp -q tests/vectors/gen_generator_tables.gp > tests/vectors/generator_tables.txt
\\
\\ Every value is 64 hex digits, little-endian canonical. Records:
\\   curve NAME <a> <b>                 the curve y^2 = x^3 + a·x + b
\\   row NAME <i> <x> <y>               2^i·G, G = row 0, by ellmul
\\   dbl NAME <a> <x> <y> <x'> <y'>     the affine double by the tangent
\\                                      slope, for a pair off the curve
\\ NAME is ed25519 (Wei25519, the short-Weierstrass form of Ed25519, with G
\\ the image of the Ed25519 basepoint), helios or selene (G = the curve's
\\ generator with x = 1).
default(parisize, "64M");
setrand(20261212);

hexdigits = Vec("0123456789abcdef");
hexbyte(v) = concat(hexdigits[v \ 16 + 1], hexdigits[v % 16 + 1]);
le32(n) = {
  my(s = "");
  for (i = 0, 31, s = concat(s, hexbyte((n >> (8 * i)) % 256)));
  s
};

p = 2^255 - 19;
q = 2^255 - 0x08cab7e2e6960ce8067af49720ee20ad;

\\ Rows worth pinning: the first few, the middle and the last.
rows(bits) = [0, 1, 2, 3, 126, 127, bits - 1];

emit_table(name, m, a, b, G, bits) = {
  my(E = ellinit([0, 0, 0, a, b], m), P);
  if (!ellisoncurve(E, G), error("generator off the curve"));
  print("curve ", name, " ", le32(a % m), " ", le32(b % m));
  foreach (rows(bits), i,
    P = ellmul(E, G, 2^i);
    print("row ", name, " ", i, " ", le32(lift(P[1])), " ", le32(lift(P[2]))));
  \\ Doubling does not look at b or at whether (x, y) is on a curve.
  for (k = 1, 2,
    my(x = Mod(random(m), m), y = Mod(1 + random(m - 1), m), aa = Mod(random(m), m), l, x2, y2);
    l = (3 * x^2 + aa) / (2 * y);
    x2 = l^2 - 2 * x;
    y2 = l * (x - x2) - y;
    print("dbl ", name, " ", le32(lift(aa)), " ", le32(lift(x)), " ", le32(lift(y)), " ",
          le32(lift(x2)), " ", le32(lift(y2))));
};

{
  \\ Wei25519 from the Montgomery curve v^2 = u^3 + A·u^2 + u, A = 486662:
  \\ (u, v) -> (u + A/3, v); Ed25519 (x, y) -> u = (1 + y)/(1 - y),
  \\ v = c·u/x with c the square root of -(A + 2) of odd canonical value.
  my(A = 486662, a, b, by, bx, c, u, v);
  a = lift(Mod(3 - A^2, p) / 3);
  b = lift(Mod(2 * A^3 - 9 * A, p) / 27);
  if (a != 0x2aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa984914a144, error("a"));
  if (b != 0x7b425ed097b425ed097b425ed097b425ed097b425ed097b4260b5e9c7710c864, error("b"));
  by = Mod(4, p) / 5;
  bx = sqrt((by^2 - 1) / (Mod(-121665, p) / 121666 * by^2 + 1));
  if (lift(bx) % 2 == 1, bx = -bx);
  c = sqrt(Mod(-(A + 2), p));
  if (lift(c) % 2 == 0, c = -c);
  u = (1 + by) / (1 - by);
  v = c * u / bx;
  emit_table("ed25519", p, a, b, [u + Mod(A, p) / 3, v], 253);

  emit_table("helios", p, -3, 0x26bdec0884fe05f20cb42071569fab6432be360d07da8c5b460b82b980fd8c60,
             [Mod(1, p), Mod(0x611dffc62fe02c759e5ac10f40e009b8e3b147387068aaf810dbdf2d817c67ba, p)], 255);
  emit_table("selene", q, -3, 0x38c40d10c226ef3bc597c2e1e25bc748e3401c3d031d14ca2265f309ba81efe4,
             [Mod(1, q), Mod(0x39098c0a54bd9d2781c7d734720d5ca639ee79deeefcd74517fced93ad6635c0, q)], 255);
}
quit;
