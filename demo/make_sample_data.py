"""Writes the demo product's sample data: pseudo-random bytes of a fixed seed, so every build
makes the same package. Usage: make_sample_data.py OUT SIZE"""
import random
import sys

out, size = sys.argv[1], int(sys.argv[2])
with open(out, "wb") as f:
    f.write(random.Random(2024).randbytes(size))
