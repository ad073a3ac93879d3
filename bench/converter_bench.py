#!/usr/bin/env python3
"""The books through the real batch run (warm workers, the number at once it
chooses, or QUORVANE_SIMULTANEOUS) against plain ebook-convert one at a time
and with xargs -P4, in one run. Reports times, the batch run's CPU busy share,
the peak memory of all converter processes together, and whether every page
of the batch run's PDFs equals plain ebook-convert's, pixel for pixel.

Usage: bench/converter_bench.py BUILD_DIR BOOKS_DIR [ten|library|all]
(make BOOKS_DIR with bench/make_books.py). Goals on 2 cores: ten books
<= 0.2 x the loop and <= 0.4 x xargs -P4; the library <= 0.3 x xargs -P4;
peak converter memory <= 1 GB; identical pages.
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from worker_bench import PeakWatch  # noqa: E402


def copy_books(src, dst):
    os.makedirs(dst)
    for book in sorted(glob.glob(os.path.join(src, '*.lit'))):
        shutil.copy(book, dst)
    return sorted(glob.glob(os.path.join(dst, '*.lit')))


def timed(run):
    watch = PeakWatch()
    started = time.monotonic()
    proc = run()
    watch.pid = proc.pid
    out, _ = proc.communicate()
    seconds = time.monotonic() - started
    return seconds, watch.stop(), out or ''


def batch_run(build, folder, env):
    return timed(lambda: subprocess.Popen([os.path.join(build, 'bench', 'bench_batch_run'), folder], env=env,
                                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True))


def plain_loop(folder, env):
    # The options the window passes under the C locale with no PaperSize set.
    script = ('for f in "$1"/*.lit; do ebook-convert "$f" "${f%.lit}.pdf" --paper-size a4 '
              '--preserve-cover-aspect-ratio >/dev/null 2>&1; done')
    return timed(lambda: subprocess.Popen(['sh', '-c', script, 'sh', folder], env=env))


def plain_xargs(folder, env):
    script = ('ls "$1"/*.lit | xargs -d "\\n" -P4 -I{} sh -c \'ebook-convert "$1" "${1%.lit}.pdf" --paper-size a4 --preserve-cover-aspect-ratio '
              '>/dev/null 2>&1\' sh {}')
    return timed(lambda: subprocess.Popen(['sh', '-c', script, 'sh', folder], env=env))


def pages(pdf, folder):
    os.makedirs(folder)
    subprocess.run(['pdftoppm', '-r', '50', pdf, os.path.join(folder, 'p')], check=True)
    return [open(p, 'rb').read() for p in sorted(glob.glob(os.path.join(folder, 'p*')))]


def same_pages(a_folder, b_folder, scratch):
    differ = []
    for pdf in sorted(glob.glob(os.path.join(a_folder, '*.pdf'))):
        other = os.path.join(b_folder, os.path.basename(pdf))
        name = os.path.basename(pdf)
        if not os.path.exists(other) or pages(pdf, os.path.join(scratch, 'a', name)) != \
                pages(other, os.path.join(scratch, 'b', name)):
            differ.append(name)
    return differ


def bench_set(build, books, work, env, with_loop):
    ours = os.path.join(work, 'ours')
    n = len(copy_books(books, ours))
    t, peak, said = batch_run(build, ours, env)
    print(f'  batch run: {t:.1f} s, converter processes peak {peak / 2**20:.0f} MB; {said.strip()}', flush=True)
    xargs_folder = os.path.join(work, 'xargs')
    copy_books(books, xargs_folder)
    x = plain_xargs(xargs_folder, env)[0]
    print(f'  ebook-convert, xargs -P4: {x:.1f} s', flush=True)
    result = {'books': n, 'ours': t, 'xargs': x, 'peak': peak}
    if with_loop:
        loop_folder = os.path.join(work, 'loop')
        copy_books(books, loop_folder)
        result['loop'] = plain_loop(loop_folder, env)[0]
        print(f'  ebook-convert one at a time: {result["loop"]:.1f} s', flush=True)
        result['differ'] = same_pages(ours, loop_folder, os.path.join(work, 'pages'))
        print(f'  pages that differ from plain ebook-convert: {result["differ"] or "none"}', flush=True)
    return result


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    build, books = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    which = argv[3] if len(argv) > 3 else 'all'
    work = tempfile.mkdtemp(prefix='qv-converter-bench-')
    env = dict(os.environ, HOME=work, QT_QPA_PLATFORM='offscreen', TEMP=work)
    env.pop('QUORVANE_CONVERTER', None)
    if os.geteuid() == 0:
        env['QTWEBENGINE_DISABLE_SANDBOX'] = '1'
    try:
        if which in ('ten', 'all'):
            print('ten books:', flush=True)
            r = bench_set(build, os.path.join(books, 'ten'), os.path.join(work, 'ten'), env, True)
            print(f'  ours / loop {r["ours"] / r["loop"]:.2f} (goal <= 0.2), ours / xargs -P4 '
                  f'{r["ours"] / r["xargs"]:.2f} (goal <= 0.4), peak {r["peak"] / 1e9:.2f} GB (goal <= 1)')
        if which in ('library', 'all'):
            print('library:', flush=True)
            r = bench_set(build, os.path.join(books, 'library'), os.path.join(work, 'library'), env, False)
            print(f'  {r["books"]} books: ours / xargs -P4 {r["ours"] / r["xargs"]:.2f} (goal <= 0.3), '
                  f'peak {r["peak"] / 1e9:.2f} GB (goal <= 1)')
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main(sys.argv)
