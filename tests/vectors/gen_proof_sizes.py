"""Membership-proof and FCMP++ proof sizes, and where they stop existing.

Python integers, from the written formulas: rows, generator counts, branch
commitments, tape chunks, commitments per curve and the byte length. For a
32- and a 64-bit size type each intermediate is checked against the type's
range, so a count whose size does not fit is marked '-'. On 64-bit hosts a
count of 2^32 or more has no size either (the context hash holds it in four
bytes).

Output: proof_sizes.txt, records
  rows n L c1 c2              (generator counts, 64-bit; L may be 0)
  size n L bits membership fcmp_pp   ('-' for no size)
  layout n L A1 A2 body root_curve root_index
                              (commitments per curve, body bytes, the
                              root's curve and its commitment's index)
  within n L fits             (1 when both generator counts fit the sets of
                               65536 Selene and 32768 Helios generators,
                               64-bit)
"""

import os


def next_pow2(v):
    p = 1
    while p < v:
        p *= 2
    return p


def ipa_rows(n, layers):
    k = (layers - 1) // 2 if layers > 0 else 0
    h = layers // 2
    rows1 = n * (97 + 52 * k)
    rows2 = n * max(32 * h, 1)
    values = [52 * k, 97 + 52 * k, rows1, 32 * h, rows2]
    c1 = max(next_pow2(rows1), 256)
    c2 = max(next_pow2(rows2), 128)
    values += [next_pow2(rows1), next_pow2(rows2)]
    return c1, c2, values


def commitments(n, layers):
    """Branch commitments X1, X2, Selene tape chunks Y1 and commitments
    A1, A2 per curve (L >= 1)."""
    c1, c2, _ = ipa_rows(n, layers)
    h, k, p = layers // 2, (layers - 1) // 2, layers % 2
    x1 = n * h + p
    x2 = n * k + (1 - p)
    y1 = 18 * n + 4 * (n * k)
    a1 = x1 + -(-128 * y1 // c1)
    a2 = x2 + -(-(4 * (n * h)) * 128 // c2)
    return x1, x2, y1, a1, a2


def layout(n, layers):
    """Where a proof's parts lie: commitments per curve, the root's curve
    and the index of its commitment among that curve's (the last branch
    commitment of its tape), and the body length from the byte layout: the
    commitments, then a Selene and a Helios arithmetic-circuit proof of
    13 + 3·A + 2·log2 c elements each."""
    c1, c2, _ = ipa_rows(n, layers)
    x1, x2, _, a1, a2 = commitments(n, layers)
    r1, r2 = c1.bit_length() - 1, c2.bit_length() - 1
    body = 32 * (a1 + a2) + 32 * (13 + 3 * a1 + 2 * r1) + 32 * (13 + 3 * a2 + 2 * r2)
    root = ("selene", x1 - 1) if layers % 2 == 1 else ("helios", x2 - 1)
    return a1, a2, body, root


def sizes(n, layers, bits):
    """(membership, fcmp_pp) in a size type of the given width, or None."""
    top = 2**bits - 1
    if layers == 0 or (bits == 64 and n >= 2**32):
        return None
    c1, c2, values = ipa_rows(n, layers)
    h, k = layers // 2, (layers - 1) // 2
    r1, r2 = c1.bit_length() - 1, c2.bit_length() - 1
    x1, x2, y1, a1, a2 = commitments(n, layers)
    elements = 16 + 2 * r1 + 2 * r2 + (4 * a1 + 5) + (4 * a2 + 5)
    size = 64 + 32 * elements
    values += [n * h, x1, n * k, x2, 18 * n, 4 * (n * k), y1, 128 * y1, a1,
               4 * (n * h), 4 * (n * h) * 128, a2, 4 * a1 + 5, 4 * a2 + 5,
               elements, 32 * elements, size, 480 * n, 480 * n + size]
    if any(v > top for v in values):
        return None
    return size, 480 * n + size


# The worked table: (n, L) -> (c1, c2, membership, FCMP++).
WORKED = {
    (1, 1): (256, 128, 3136, 3616), (1, 2): (256, 128, 3776, 4256),
    (1, 3): (256, 128, 4160, 4640), (1, 7): (256, 128, 6208, 6688),
    (1, 8): (256, 128, 6848, 7328), (2, 7): (512, 256, 7104, 8064),
    (4, 7): (1024, 512, 8768, 10688), (8, 7): (2048, 1024, 11968, 15808),
    (16, 7): (4096, 2048, 18240, 25920),
}

CASES = list(WORKED) + [
    (0, 1), (0, 2), (1, 0), (3, 0), (5, 4), (38, 5), (1000, 9),
    # The 32-bit limits, at L <= 2 and at L = 7, 8.
    (1864135, 1), (1864136, 1), (1864135, 2), (1864136, 2),
    (1118481, 7), (1118482, 7), (1118481, 8), (1118482, 8),
    # Layer counts that ask for a gigabyte or more.
    (1, 2**23), (1, 2**24), (1, 2**40), (1, 2**64 - 1),
    (2**32 - 1, 1), (2**32, 1), (2**64 - 1, 1),
]

# Proofs whose bytes are taken apart by their layout.
LAYOUT_CASES = [(1, 1), (2, 2), (2, 3)]


SELENE_GENERATORS, HELIOS_GENERATORS = 2**16, 2**15


def within(n, layers):
    if n >= 2**32:
        return False
    c1, c2, _ = ipa_rows(n, layers)
    return c1 <= SELENE_GENERATORS and c2 <= HELIOS_GENERATORS


def last_within(layers):
    n = 0
    while within(n + 1, layers):
        n += 1
    return n


def main():
    for (n, layers), (c1, c2, membership, total) in WORKED.items():
        assert ipa_rows(n, layers)[:2] == (c1, c2)
        assert sizes(n, layers, 32) == (membership, total)
    assert sizes(0, 1, 64) == (1984, 1984)
    # n = 1,864,135 is the last count with a 32-bit size at L <= 2,
    # 1,118,481 at L = 7 and 8.
    for layers, last in ((1, 1864135), (2, 1864135), (7, 1118481), (8, 1118481)):
        assert sizes(last, layers, 32) is not None
        assert sizes(last + 1, layers, 32) is None
    lines = ["# " + __doc__.strip().splitlines()[0]]
    for n, layers in [(n, 0) for n in (0, 1, 2, 3, 300)] + list(WORKED):
        c1, c2, _ = ipa_rows(n, layers)
        lines.append(f"rows {n} {layers} {c1} {c2}")
    for n, layers in CASES:
        for bits in (32, 64):
            s = sizes(n, layers, bits)
            shown = f"{s[0]} {s[1]}" if s else "- -"
            lines.append(f"size {n} {layers} {bits} {shown}")
    for n, layers in LAYOUT_CASES:
        a1, a2, body, (curve, index) = layout(n, layers)
        assert body + 64 == sizes(n, layers, 64)[0]
        lines.append(f"layout {n} {layers} {a1} {a2} {body} {curve} {index}")
    # The last count that fits each layer count, and one more; the deepest
    # tree one input fits, and one layer more.
    assert last_within(1) == 675 and last_within(7) == 259 and last_within(8) == 256
    assert within(1, 2049) and not within(1, 2050)
    fit_cases = [(0, 1), (1, 2049), (1, 2050), (2**32, 1), (2**64 - 1, 1)]
    for layers in (1, 2, 3, 4, 7, 8):
        last = last_within(layers)
        fit_cases += [(last, layers), (last + 1, layers)]
    for n, layers in fit_cases:
        lines.append(f"within {n} {layers} {int(within(n, layers))}")
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "proof_sizes.txt")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
