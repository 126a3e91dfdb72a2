#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target from the honest values of the
test fixtures in tests/vectors/.

    python3 fuzz/seeds.py OUT_DIR    # one directory per target in OUT_DIR
"""
import os
import sys

VECTORS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "vectors")


def records(name):
    with open(os.path.join(VECTORS, name)) as f:
        return [line.split() for line in f if line.strip() and not line.startswith("#")]


def main(out_dir):
    points = {"helios": [], "selene": []}
    scalars = {"helios": [], "selene": []}
    for r in records("helioselene_points.txt"):
        if r[1] == "point":
            points[r[0]].append(bytes.fromhex(r[4]))
        elif r[1] == "decode":
            points[r[0]].append(bytes.fromhex(r[2]))
        elif r[1] == "mul":
            scalars[r[0]].append(bytes.fromhex(r[4]))
    sal = [r for r in records("sal.txt") if r[0] == "prove"]
    ed_points, ed_scalars = [], []
    for r in sal:
        output, proof = bytes.fromhex(r[5]), bytes.fromhex(r[7])
        ed_points += [output[i:i + 32] for i in range(0, 128, 32)]
        ed_points += [proof[i:i + 32] for i in range(0, 192, 32)]
        ed_scalars += [output[i:i + 32] for i in range(128, 256, 32)]
        ed_scalars += [proof[i:i + 32] for i in range(192, 384, 32)]

    seeds = {"fuzz_readers": [], "fuzz_conversions": [], "fuzz_rerandomize_output": [],
             "fuzz_prove_sal": [], "fuzz_verify_sal": [], "fuzz_verify": [], "fuzz_verify_membership": []}
    # Reader modes: 0/1 Ed25519 scalars/points, 2/3 Helios, 4/5 Selene.
    streams = [ed_scalars, ed_points, scalars["helios"], points["helios"], scalars["selene"],
               points["selene"]]
    for mode, values in enumerate(streams):
        seeds["fuzz_readers"].append(bytes([mode]) + b"".join(values))
    # Conversion modes: 0/1 Helios/Selene points, 2/3 their scalars, 4/5 memory forms.
    for mode, values in enumerate([points["helios"], points["selene"], scalars["helios"],
                                   scalars["selene"], scalars["selene"], scalars["helios"]]):
        seeds["fuzz_conversions"] += [bytes([mode]) + v for v in values]
    for k, r in enumerate(sal):
        message, x, y = (bytes.fromhex(v) for v in r[2:5])
        output, proof, key_image = bytes.fromhex(r[5]), bytes.fromhex(r[7]), bytes.fromhex(r[8])
        seeds["fuzz_rerandomize_output"].append(output[0:64] + output[96:128])
        seeds["fuzz_prove_sal"].append(message + x + y + output)
        seeds["fuzz_verify_sal"].append(bytes([2 * k]) + proof)
        seeds["fuzz_verify_sal"].append(bytes([1]) + message + output[:128] + key_image + proof)

    # Each fixture transaction as fuzz_verify takes it, alone, in both
    # batch orders and with bytes after its proof; its membership proof as
    # fuzz_verify_membership takes it.
    for r in records("transactions.txt"):
        n, layers = int(r[1]), int(r[2])
        root, message, pseudo_outs, key_images, proof = (bytes.fromhex(v) for v in r[3:8])
        helios_root = layers % 2 == 0
        for options, tail in [(0, b""), (2, b""), (6, b""), (0, bytes(7))]:
            header = bytes([n, n, layers, options | helios_root])
            seeds["fuzz_verify"].append(header + root + message + pseudo_outs + key_images + proof + tail)
        tuples = b"".join(proof[480 * k:480 * k + 96] + pseudo_outs[32 * k:32 * k + 32] for k in range(n))
        seeds["fuzz_verify_membership"].append(bytes([n, layers, helios_root]) + root + tuples + proof[480 * n:])

    for target, values in seeds.items():
        directory = os.path.join(out_dir, target)
        os.makedirs(directory, exist_ok=True)
        for i, value in enumerate(values):
            with open(os.path.join(directory, "seed-%03d" % i), "wb") as f:
                f.write(value)


if __name__ == "__main__":
    main(sys.argv[1])
