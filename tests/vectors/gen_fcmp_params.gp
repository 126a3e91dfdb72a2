\\ Oracle rows of the membership-proof parameters' generator tables,
\\ computed with PARI/GP's own elliptic-curve arithmetic.
\\
\\   gp -q tests/vectors/gen_fcmp_params.gp > tests/vectors/fcmp_params.txt
\\
\\ Records (values 64 hex digits, little-endian canonical):
\\   row TABLE <i> <x> <y>    2^i·P for the table's generator P
\\ TABLE is G, T, U or V (Ed25519 points on Wei25519: G the basepoint, T, U,
\\ V from their compressed encodings) or selene_h / helios_h (the fixed h
\\ of each curve's generator set).
default(parisize, "64M");

hexdigits = Vec("0123456789abcdef");
hexbyte(v) = concat(hexdigits[v \ 16 + 1], hexdigits[v % 16 + 1]);
le32(n) = {
  my(s = "");
  for (i = 0, 31, s = concat(s, hexbyte((n >> (8 * i)) % 256)));
  s
};
\\ The integer whose 32 little-endian bytes the hex text spells.
from_le(h) = {
  my(v = Vecsmall(h), n = 0, d);
  forstep (i = 63, 1, -2,
    d = [0, 0];
    for (k = 0, 1, my(c = v[i + k]); d[k + 1] = if (c >= 97, c - 87, c - 48));
    n = 256 * n + 16 * d[1] + d[2]);
  n
};

p = 2^255 - 19;
q = 2^255 - 0x08cab7e2e6960ce8067af49720ee20ad;
A = 486662;
ed_d = Mod(-121665, p) / 121666;

\\ Ed25519 decompression (x from y and the sign bit) and the map to
\\ Wei25519: u = (1 + y)/(1 - y), v = c·u/x, (u + A/3, v), c the square root
\\ of -(A + 2) of odd canonical value.
ed_decompress(enc) = {
  my(n = from_le(enc), sign = n >> 255, y = Mod(n % 2^255, p), x);
  x = sqrt((y^2 - 1) / (ed_d * y^2 + 1));
  if (lift(x) % 2 != sign, x = -x);
  [x, y]
};
to_wei(P) = {
  my(c = sqrt(Mod(-(A + 2), p)), u);
  if (lift(c) % 2 == 0, c = -c);
  u = (1 + P[2]) / (1 - P[2]);
  [u + Mod(A, p) / 3, c * u / P[1]]
};

emit(name, E, P, rows) = {
  if (!ellisoncurve(E, P), error(concat(name, " off the curve")));
  foreach (rows, i,
    my(R = ellmul(E, P, 2^i));
    print("row ", name, " ", i, " ", le32(lift(R[1])), " ", le32(lift(R[2]))));
};

{
  my(wa = lift(Mod(3 - A^2, p) / 3), wb = lift(Mod(2 * A^3 - 9 * A, p) / 27), W, B, H, S);
  W = ellinit([0, 0, 0, wa, wb], p);
  \\ The basepoint: y = 4/5 and x even.
  B = ed_decompress(le32(lift(Mod(4, p) / 5)));
  emit("G", W, to_wei(B), [0, 1, 126, 252]);
  emit("T", W, to_wei(ed_decompress("dc42e1d3307b2d4b3b02729abe577e231d79478141cb5b310ca9fa6e127616a3")), [0, 252]);
  emit("U", W, to_wei(ed_decompress("8a948e2854073aa0bcb82f863c80865b5cc9be179723fc1cbf1c25b885597e54")), [0, 252]);
  emit("V", W, to_wei(ed_decompress("1a423509f7675e912011d14b5610a857ddd588733413b515e003bc4055855bf1")), [0, 252]);

  H = ellinit([0, 0, 0, -3, 0x26bdec0884fe05f20cb42071569fab6432be360d07da8c5b460b82b980fd8c60], p);
  S = ellinit([0, 0, 0, -3, 0x38c40d10c226ef3bc597c2e1e25bc748e3401c3d031d14ca2265f309ba81efe4], q);
  emit("helios_h", H, [Mod(from_le("2c3f7aac1d3d274c06018b7dd016e6b2065ef00e2137454e8c8f520a13895e68"), p),
                       Mod(from_le("a90596c2493902fbf62ce4156a8494b3d3d29d082fd8f977c7749168664ff23e"), p)],
       [0, 1, 254]);
  emit("selene_h", S, [Mod(from_le("2a0dde153044f69b21c74352259182b32fb560ac12608336f92927a5ff82e509"), q),
                       Mod(from_le("820e22e702c32eb8ee67e54f7b391077545103f1c9a36c0d4d196abdd7b26313"), q)],
       [0, 1, 254]);
}
quit;
