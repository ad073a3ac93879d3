#!/usr/bin/env python3
"""Writes a deterministic ZIP shaped like the converter payload: ~700 files,
one ~45 MB stored member (already-compressed data), the rest deflated, about
90 MB packed and 140 MB unpacked. No downloads: the content is generated."""
import random
import sys
import zipfile

def main(path):
    rng = random.Random(20211031)
    words = [bytes(rng.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 10))) for _ in range(200)]

    def text(n):
        out = bytearray()
        while len(out) < n:
            out += b" ".join(rng.choice(words) for _ in range(64)) + b"\n"
        return bytes(out[:n])

    def noise(n):
        return rng.randbytes(n)

    with zipfile.ZipFile(path, "w") as z:
        z.writestr(zipfile.ZipInfo("ebook-convert"), b"#!/bin/sh\nexit 0\n", zipfile.ZIP_STORED)
        z.writestr("pylib.zip", noise(45 * 1024 * 1024), zipfile.ZIP_STORED)
        for folder, count in (("DLLs", 184), ("plugins2", 7), ("resources", 489)):
            for i in range(count):
                size = rng.randint(2_000, 250_000)
                data = noise(size // 4) + text(size - size // 4)  # compresses to about half
                method = zipfile.ZIP_STORED if i % 5 == 0 else zipfile.ZIP_DEFLATED
                sub = f"{folder}/d{i % 12}" if folder == "resources" else folder
                z.writestr(f"{sub}/file{i:04d}.bin", data, method)
        for i in range(12):
            z.writestr(zipfile.ZipInfo(f"resources/d{i}/"), b"")

if __name__ == "__main__":
    main(sys.argv[1])
