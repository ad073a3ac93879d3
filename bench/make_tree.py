#!/usr/bin/env python3
"""A deterministic tree of 100,000 files in 10,000 folders (100 x 100), about
a third of them LIT books in mixed case."""
import os
import random
import sys

root = sys.argv[1]
rng = random.Random(7)
exts = [".lit", ".LIT", ".Lit", ".txt", ".pdf", ".html", ".jpg", ".doc", ".epub"]
for a in range(100):
    for b in range(100):
        d = os.path.join(root, f"shelf{a:02d}", f"box{b:02d}")
        os.makedirs(d, exist_ok=True)
        for f in range(10):
            open(os.path.join(d, f"book{f}{rng.choice(exts)}"), "w").close()
