"""Test files: incompressible, reproducible content made quickly, and digests."""

import hashlib
import os
import subprocess

_BLOCK = 4 * 1024 * 1024


def md5_of(paths):
    """MD5 of the concatenation of `paths`, read in order."""
    h = hashlib.md5()
    for p in paths:
        with open(p, "rb") as f:
            while True:
                b = f.read(_BLOCK)
                if not b:
                    break
                h.update(b)
    return h.hexdigest()


def make_file(path, size):
    """Creates `path` with `size` bytes of AES-CTR keystream (fixed key, so the
    same size gives the same bytes) unless it already exists with that size.
    Returns its MD5, cached next to it."""
    digest_path = path + ".md5"
    if os.path.exists(path) and os.path.getsize(path) == size and os.path.exists(digest_path):
        with open(digest_path) as f:
            return f.read().strip()
    tmp = path + ".part"
    with open(tmp, "wb") as out:
        enc = subprocess.Popen(
            ["openssl", "enc", "-aes-128-ctr", "-nosalt",
             "-K", "000102030405060708090a0b0c0d0e0f", "-iv", "00000000000000000000000000000000",
             "-in", "/dev/zero"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        left = size
        while left > 0:
            b = enc.stdout.read(min(_BLOCK, left))
            if not b:
                raise RuntimeError("openssl enc ended early")
            out.write(b)
            left -= len(b)
        enc.kill()
        enc.wait()
    os.replace(tmp, path)
    digest = md5_of([path])
    with open(digest_path, "w") as f:
        f.write(digest + "\n")
    return digest
