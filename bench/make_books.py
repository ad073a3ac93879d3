#!/usr/bin/env python3
"""Makes the benchmark book sets from our own text, as LIT files:

  OUT/ten/      ten books: the three samples, six short books, one ~90-page novel
  OUT/library/  60 short books, 5 novels, 5 picture books (images drawn here)

Usage: bench/make_books.py OUT [ten|library|all]

Prose is drawn deterministically from the words of the sample books' sources.
Books already in OUT are kept, so repeated runs reuse them. The HTML sources
are converted to LIT by the payload's conversion worker (ebook-convert's own
entry, one warm calibre process) to keep generating short.
"""

import html
import json
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SAMPLES = os.path.join(ROOT, 'resources', 'samples')
WORKER = os.path.join(ROOT, 'convert', 'backends', 'worker', 'convert-worker')


def source_words():
    words = []
    for name in sorted(os.listdir(os.path.join(SAMPLES, 'src'))):
        if name.endswith('.html'):
            with open(os.path.join(SAMPLES, 'src', name), encoding='utf-8') as f:
                text = re.sub(r'<[^>]+>', ' ', f.read())
            words += re.findall(r"[^\W\d_]+(?:'[^\W\d_]+)?", html.unescape(text))
    return [w.lower() for w in words if len(w) > 1] or ['lamp']


def sentence(rng, words):
    chosen = [rng.choice(words) for _ in range(rng.randint(6, 18))]
    return chosen[0].capitalize() + ' ' + ' '.join(chosen[1:]) + rng.choice('...!?;')[0]


def paragraphs(rng, words, count):
    for _ in range(count):
        yield ' '.join(sentence(rng, words) for _ in range(rng.randint(3, 7)))


def chapter_html(rng, words, title, paras):
    body = ''.join(f'<p>{html.escape(p)}</p>\n' for p in paragraphs(rng, words, paras))
    return f'<h2 class="chapter">{html.escape(title)}</h2>\n{body}'


def book_html(title, chapters, extra_css=''):
    css = 'h2.chapter { page-break-before: always; } p { text-indent: 1.5em; margin: 0.3em 0; }' + extra_css
    return (f'<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>{html.escape(title)}</title>'
            f'<style>{css}</style></head><body>\n<h1>{html.escape(title)}</h1>\n'
            + ''.join(chapters) + '</body></html>\n')


def png(width, height, seed):
    """A small RGB picture: bands and circles in seed-chosen colours."""
    rng = random.Random(seed)
    colours = [bytes(rng.randrange(256) for _ in range(3)) for _ in range(4)]
    cx, cy, r = rng.randrange(width), rng.randrange(height), rng.randrange(20, height // 2)
    rows = []
    for y in range(height):
        row = bytearray(b'\0')
        for x in range(width):
            inside = (x - cx) ** 2 + (y - cy) ** 2 < r * r
            row += colours[3] if inside else colours[(x // 40 + y // 30) % 3]
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header)
            + chunk(b'IDAT', zlib.compress(b''.join(rows), 6)) + chunk(b'IEND', b''))


def short_book(n, words):
    rng = random.Random(f'short-{n}')
    title = f'Short Book {n:02d}'
    chapters = [chapter_html(rng, words, f'Part {i + 1}', rng.randint(4, 10)) for i in range(rng.randint(1, 3))]
    return title, book_html(title, chapters), {}


def novel(n, words, chapters=14, paras=38):
    rng = random.Random(f'novel-{n}')
    title = f'Novel {n:02d}'
    parts = [chapter_html(rng, words, f'Chapter {i + 1}: {sentence(rng, words)[:-1]}', paras) for i in range(chapters)]
    return title, book_html(title, parts), {}


def picture_book(n, words):
    rng = random.Random(f'pictures-{n}')
    title = f'Picture Book {n:02d}'
    images, chapters = {}, []
    for i in range(8):
        name = f'picture-{n:02d}-{i + 1}.png'
        images[name] = png(480, 320, f'{n}-{i}')
        chapters.append(f'<h2 class="chapter">Picture {i + 1}</h2>\n<p><img src="{name}" alt="picture {i + 1}"/></p>\n'
                        f'<p>{html.escape(sentence(rng, words))}</p>\n')
    return title, book_html(title, chapters, ' img { width: 100%; }'), images


def plan(which, words):
    """(folder, file stem, title, html, images) for every book of a set."""
    if which == 'ten':
        books = [short_book(n, words) for n in range(1, 7)] + [novel(1, words)]
        return [('ten', t.replace(' ', '-').lower(), t, h, i) for t, h, i in books]
    books = ([short_book(n, words) for n in range(1, 61)]
             + [novel(n, words, chapters=4 + 2 * n, paras=24) for n in range(1, 6)]
             + [picture_book(n, words) for n in range(1, 6)])
    return [('library', t.replace(' ', '-').lower(), t, h, i) for t, h, i in books]


def write_sources(out, books):
    """Writes the HTML and images of books whose LIT is missing; returns the jobs."""
    jobs = []
    for folder, stem, title, text, images in books:
        lit = os.path.join(out, folder, stem + '.lit')
        if os.path.exists(lit):
            continue
        src = os.path.join(out, 'src', folder, stem)  # sets may share a stem
        os.makedirs(src, exist_ok=True)
        os.makedirs(os.path.dirname(lit), exist_ok=True)
        with open(os.path.join(src, 'book.html'), 'w', encoding='utf-8') as f:
            f.write(text)
        for name, data in images.items():
            with open(os.path.join(src, name), 'wb') as f:
                f.write(data)
        jobs.append((os.path.join(src, 'book.html'), lit, title))
    return jobs


def convert_all(jobs, out):
    """Converts HTML sources to LIT in one worker; a partial LIT never stays."""
    if not jobs:
        return
    worker = subprocess.Popen([WORKER], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    json.loads(worker.stdout.readline())
    failed = []
    for n, (src, lit, title) in enumerate(jobs):
        partial = lit + '.part.lit'
        job = {'id': n, 'input': src, 'output': partial, 'log': os.path.join(out, 'src', 'last.log'),
               'options': ['--title', title, '--authors', 'Quorvane Bench', '--language', 'en']}
        worker.stdin.write(json.dumps(job) + '\n')
        worker.stdin.flush()
        answer = {}
        while 'done' not in answer and 'failed' not in answer:
            answer = json.loads(worker.stdout.readline() or '{"failed": "the worker stopped"}')
        if 'done' in answer:
            os.replace(partial, lit)
        else:
            failed.append(f'{title}: {answer["failed"]}')
    worker.stdin.close()
    worker.wait()
    if failed:
        sys.exit('could not make: ' + '; '.join(failed))


def copy_samples(out):
    os.makedirs(os.path.join(out, 'ten'), exist_ok=True)
    for name in os.listdir(SAMPLES):
        if name.endswith('.lit'):
            shutil.copyfile(os.path.join(SAMPLES, name), os.path.join(out, 'ten', name))


def main(argv):
    if len(argv) < 2 or (len(argv) > 2 and argv[2] not in ('ten', 'library', 'all')):
        sys.exit(__doc__)
    out, which = os.path.abspath(argv[1]), argv[2] if len(argv) > 2 else 'all'
    os.environ.setdefault('QTWEBENGINE_DISABLE_SANDBOX', '1')
    started = time.monotonic()
    words = source_words()
    sets = ('ten', 'library') if which == 'all' else (which,)
    jobs = []
    for name in sets:
        jobs += write_sources(out, plan(name, words))
    if 'ten' in sets:
        copy_samples(out)
    convert_all(jobs, out)
    print(f'{len(jobs)} books made in {time.monotonic() - started:.1f} s under {out}', file=sys.stderr)


if __name__ == '__main__':
    main(sys.argv)
