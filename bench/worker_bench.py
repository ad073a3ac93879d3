#!/usr/bin/env python3
"""Times a folder of LIT books converted by one conversion worker against a
one-at-a-time loop of plain ebook-convert, with the peak memory (summed RSS)
of each way's process tree. A measurement, not a test.

Usage: bench/worker_bench.py BOOKS_DIR [--worker-only]
(make BOOKS_DIR with bench/make_books.py). HOME is pointed at a temporary
folder so calibre's settings stay out of the user's.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORKER = os.path.join(ROOT, 'convert', 'backends', 'worker', 'convert-worker')


def tree_rss(pid):
    """Summed resident memory (bytes) of pid and its descendants."""
    children = {}
    for entry in os.listdir('/proc'):
        if entry.isdigit():
            try:
                with open(f'/proc/{entry}/stat') as f:
                    ppid = int(f.read().rsplit(')', 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    total, todo = 0, [pid]
    while todo:
        p = todo.pop()
        todo += children.get(p, [])
        try:
            with open(f'/proc/{p}/statm') as f:
                total += int(f.read().split()[1]) * os.sysconf('SC_PAGE_SIZE')
        except OSError:
            pass
    return total


class PeakWatch:
    """Samples a process tree's memory until stopped; keeps the peak."""

    def __init__(self):
        self.pid, self.peak, self.running = None, 0, True
        self.thread = threading.Thread(target=self.watch, daemon=True)
        self.thread.start()

    def watch(self):
        while self.running:
            if self.pid:
                self.peak = max(self.peak, tree_rss(self.pid))
            time.sleep(0.1)

    def stop(self):
        self.running = False
        self.thread.join()
        return self.peak


def plain_loop(books, out, env):
    watch = PeakWatch()
    for book in books:
        proc = subprocess.Popen(['ebook-convert', book, os.path.join(out, os.path.basename(book) + '.pdf')],
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        watch.pid = proc.pid
        if proc.wait():
            print('plain ebook-convert failed on', book, file=sys.stderr)
    return watch.stop()


def worker_run(books, out, env):
    watch = PeakWatch()
    worker = subprocess.Popen([WORKER], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    watch.pid = worker.pid
    ready = json.loads(worker.stdout.readline())
    for n, book in enumerate(books):
        job = {'id': n, 'input': book, 'output': os.path.join(out, os.path.basename(book) + '.pdf'),
               'log': os.path.join(out, f'{n}.log'), 'options': []}
        worker.stdin.write(json.dumps(job) + '\n')
        worker.stdin.flush()
        answer = {}
        while 'done' not in answer and 'failed' not in answer:
            answer = json.loads(worker.stdout.readline())
        if 'failed' in answer:
            print('worker failed on', book, answer['failed'], file=sys.stderr)
    worker.stdin.close()
    worker.wait()
    return watch.stop(), ready


def timed(label, run):
    started = time.monotonic()
    result = run()
    seconds = time.monotonic() - started
    peak = result[0] if isinstance(result, tuple) else result
    extra = f' {result[1]}' if isinstance(result, tuple) else ''
    print(f'{label}: {seconds:.1f} s, peak tree RSS {peak / 2**20:.0f} MB{extra}', flush=True)


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    folder = os.path.abspath(argv[1])
    books = sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.lower().endswith('.lit'))
    tmp = tempfile.mkdtemp(prefix='quorvane-worker-bench-')
    try:
        env = dict(os.environ, HOME=tmp, QTWEBENGINE_DISABLE_SANDBOX='1')
        env.pop('QUORVANE_WORKER', None)
        print(f'{len(books)} books from {folder}')
        for label, run in (('worker', worker_run), ('ebook-convert loop', plain_loop)):
            if label != 'worker' and '--worker-only' in argv:
                continue
            out = os.path.join(tmp, label.split()[0])
            os.makedirs(out)
            timed(label, lambda: run(books, out, env))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == '__main__':
    main(sys.argv)
