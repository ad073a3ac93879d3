#!/usr/bin/env python3
"""The books through the conversion engine headless (bench_batch_run) and
through the real program's window on an X server of its own (Xvfb, driven
from the keyboard by real_window.py, timed from the Start key to the closing
message), against plain
ebook-convert one at a time and with xargs -P4, in one sitting; the library
also with the Printing look (page numbers and a printed table of contents
cost calibre extra passes), against plain ebook-convert given the same
options. Reports
times, the CPU's busy share, the number of workers and renderers the run
chose, the converters' memory as the sum of their PSS (shared pages counted
once), and whether every page equals plain ebook-convert's, pixel for pixel.

Usage: bench/converter_bench.py BUILD_DIR BOOKS_DIR [ten|library|many|all] [ROUNDS]
(make BOOKS_DIR with bench/make_books.py). The ten books (ours and the loop)
and the library (headless and window) run in ROUNDS alternating rounds (4
unless given; every other round in reverse order), and their medians are
compared. QUORVANE_SIMULTANEOUS fixes
the number of workers of the headless runs. Goals on 2 cores:
  ten      <= 0.15 x the one-at-a-time loop, identical pages
  library  <= 0.28 x xargs -P4, headless and window within 5 % of each other;
           with the Printing look, headless / xargs -P4 with the same options
           no worse than the standard look's
  many     500 books (the library over and over): time per book within 10 %
           of the library's (run right before and after), memory flat after
           the first 50 books
  memory   <= 1 GB PSS at the automatic number
Measure on a quiet machine: the load average is printed with the figures.
"""

import glob
import os
import re
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

REAL_WINDOW = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'real_window.py')


def load():
    with open('/proc/loadavg') as f:
        return f.read().split()[0]


def cpu_times():
    with open('/proc/stat') as f:
        fields = [int(x) for x in f.readline().split()[1:]]
    idle = fields[3] + fields[4]
    return sum(fields) - idle, sum(fields)


def children_of():
    kids = {}
    for stat in glob.glob('/proc/[0-9]*/stat'):
        try:
            with open(stat) as f:
                text = f.read()
        except OSError:
            continue
        fields = text[text.rindex(')') + 2:].split()
        kids.setdefault(int(fields[1]), []).append(int(stat.split('/')[2]))
    return kids


def converters_pss(root):
    """The sum of PSS over every process below root (root itself excluded), bytes."""
    kids, total = children_of(), 0
    todo = list(kids.get(root, []))
    while todo:
        pid = todo.pop()
        todo.extend(kids.get(pid, []))
        try:
            with open(f'/proc/{pid}/smaps_rollup') as f:
                for line in f:
                    if line.startswith('Pss:'):
                        total += int(line.split()[1]) * 1024
                        break
        except OSError:
            pass
    return total


class Watch:
    """Samples the converters' PSS every `every` seconds, with how many PDFs
    were done then. A sample reads smaps_rollup of every converter process:
    about 30 ms of CPU here, taken from the run it watches."""

    def __init__(self, root, pdfs, every):
        self.root, self.pdfs, self.every, self.samples, self.running = root, pdfs, every, [], True
        self.thread = threading.Thread(target=self.watch, daemon=True)
        if every:
            self.thread.start()

    def watch(self):
        while self.running:
            done = len(glob.glob(os.path.join(self.pdfs, '*.pdf')))
            self.samples.append((done, converters_pss(self.root)))
            time.sleep(self.every)

    def stop(self):
        self.running = False
        if self.every:
            self.thread.join()
        return self


def pdf_names(books):
    return sorted(os.path.basename(b)[:-4] + '.pdf' for b in glob.glob(os.path.join(books, '*.lit')))


def timed(cmd, env, books, pdfs, every):
    """One run, with the books of folder `books` to be written to `pdfs`. A
    run that failed or left a book without its PDF says so: it is shorter."""
    busy0, total0 = cpu_times()
    started = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    watch = Watch(proc.pid, pdfs, every)
    out, _ = proc.communicate()
    seconds = time.monotonic() - started
    watch.stop()
    busy1, total1 = cpu_times()
    missing = [n for n in pdf_names(books) if not os.path.exists(os.path.join(pdfs, n))]
    return {'s': seconds, 'busy': 100.0 * (busy1 - busy0) / max(1, total1 - total0),
            'peak': max((p for _, p in watch.samples), default=None), 'samples': watch.samples, 'said': out.strip(),
            'fault': (f'status {proc.returncode}; ' if proc.returncode else '') +
                     (f'{len(missing)} of {len(pdf_names(books))} books without a PDF' if missing else '')}


def copy_books(src, dst, count=None):
    """The books of src, or count of them: the set over and over, and a last
    part picked evenly through it, so the mix of long and short books (and
    with it the time a book takes) stays the set's."""
    os.makedirs(dst)
    books = sorted(glob.glob(os.path.join(src, '*.lit')))
    count = count or len(books)
    whole, part = divmod(count, len(books))
    for k in range(count):
        book = books[k % len(books)] if k < whole * len(books) else books[(k - whole * len(books)) * len(books) // part]
        name = os.path.basename(book) if count == len(books) else f'{k // len(books):02d}-{os.path.basename(book)}'
        shutil.copy(book, os.path.join(dst, name))
    return count


def headless(build, folder, env, every=1.0):
    return timed([os.path.join(build, 'bench', 'bench_batch_run'), folder], env, folder, folder, every)


def window(build, folder, out, env):
    """The real window, as a user drives it; its time is the driver's, from
    the Start key to the closing message (the X server's and the program's
    start-up and the adding of the folder are left out)."""
    os.makedirs(out)
    r = timed([sys.executable, REAL_WINDOW, build, folder, out], env, folder, out, 1.0)
    said = re.search(r' in ([0-9.]+) s through the window', r['said'])
    if said:
        r['s'] = float(said.group(1))
    return r


def look_options(build, env):
    """calibre's options for each look, as the program lists them for this
    environment's settings and locale (under C: A4)."""
    listing = subprocess.run([os.path.join(build, 'quorvane'), '--look', 'list'], env=env, check=True,
                             capture_output=True, text=True).stdout
    return {line.split()[0]: shlex.split(line)[1:] for line in listing.splitlines() if line.strip()}


def with_look(env, folder, look):
    """The environment with a settings file of its own that holds the look, as the window saves it."""
    config = os.path.join(folder, f'config-{look}')
    os.makedirs(os.path.join(config, 'Vellmark'))
    with open(os.path.join(config, 'Vellmark', 'Quorvane.conf'), 'w') as f:
        f.write(f'[Quorvane]\nLook={look}\n')
    return dict(env, XDG_CONFIG_HOME=config)


def plain(folder, env, at_once, options, every=1.0):
    """Plain ebook-convert with these options, given as arguments, never through a shell's words."""
    if at_once == 1:
        script = 'd=$1; shift; for f in "$d"/*.lit; do ebook-convert "$f" "${f%.lit}.pdf" "$@" >/dev/null 2>&1; done'
    else:
        script = (f'd=$1; shift; ls "$d"/*.lit | xargs -d "\\n" -P{at_once} -I{{}} sh -c '
                  '\'f=$1; shift; ebook-convert "$f" "${f%.lit}.pdf" "$@" >/dev/null 2>&1\' sh {} "$@"')
    return timed(['sh', '-c', script, 'sh', folder] + options, env, folder, folder, every)


def pages(pdf, folder):
    os.makedirs(folder)
    subprocess.run(['pdftoppm', '-r', '50', pdf, os.path.join(folder, 'p')], check=True)
    return [open(p, 'rb').read() for p in sorted(glob.glob(os.path.join(folder, 'p*')))]


def differing(books, ours, theirs, scratch):
    """The books whose PDFs differ page by page, or that one side lacks."""
    differ = []
    for name in pdf_names(books):
        mine, other = os.path.join(ours, name), os.path.join(theirs, name)
        if not os.path.exists(mine) or not os.path.exists(other) or \
                pages(mine, os.path.join(scratch, 'a', name)) != pages(other, os.path.join(scratch, 'b', name)):
            differ.append(name)
    return differ


def show(label, r):
    peak = 'not sampled' if r['peak'] is None else f'{r["peak"] / 1e6:.0f} MB'
    print(f'  {label}: {r["s"]:.1f} s, CPU busy {r["busy"]:.0f} %, converters\' PSS peak {peak}'
          f'{"; " + r["said"].splitlines()[0] if r["said"] else ""} (load {load()})'
          f'{"; FAULTY RUN: " + r["fault"] if r["fault"] else ""}', flush=True)


def faults(runs):
    bad = [f'{label} ({r["fault"]})' for label, r in runs if r['fault']]
    return f'faulty runs: {", ".join(bad)}' if bad else 'every run converted every book'


def once(label, books, folder, run):
    """A fresh copy of the books in folder, run and shown."""
    copy_books(books, folder)
    r = dict(run(folder), folder=folder)
    show(label, r)
    return r


def rounds_of(runs, work, books, rounds):
    """Each way of running, in turn, `rounds` times, the order reversed every
    other round: this machine's speed drifts by a fifth within minutes, and
    runs right after a busy one were faster than the first; alternation and
    the reversed order spread both over all ways alike. Returns each way's
    last run with the median time of all, and every run with its label."""
    done, every = {label: [] for label, _ in runs}, []
    for k in range(rounds):
        order = list(enumerate(runs))
        if k % 2:
            order.reverse()
        for way, (label, run) in order:
            r = once(f'{label}, round {k + 1}', books, os.path.join(work, f'{way}-{k}'), run)
            done[label].append(r)
            every.append((f'{label}, round {k + 1}', r))
    return {label: dict(rs[-1], s=statistics.median(r['s'] for r in rs)) for label, rs in done.items()}, every


def ten(build, books, work, env, rounds):
    print('ten books:', flush=True)
    standard = look_options(build, env)['standard']
    # A warm-up: the first run after a quiet while ran slower here. Memory is
    # sampled in it, not in the timed runs: on a run of six seconds the
    # samples would cost a tenth of a core.
    copy_books(books, os.path.join(work, 'warm-up'))
    warm = headless(build, os.path.join(work, 'warm-up'), env, 0.25)
    show('engine, headless, warm-up (memory)', warm)
    median, every = rounds_of([('engine, headless', lambda f: headless(build, f, env, None)),
                               ('ebook-convert one at a time', lambda f: plain(f, env, 1, standard, None))],
                              work, books, rounds)
    ours, loop = median['engine, headless'], median['ebook-convert one at a time']
    differ = differing(books, ours['folder'], loop['folder'], os.path.join(work, 'pages'))
    print(f'  medians of {rounds}: ours {ours["s"]:.1f} s, loop {loop["s"]:.1f} s; ours / loop '
          f'{ours["s"] / loop["s"]:.3f} (goal <= 0.15); PSS peak {warm["peak"] / 1e9:.2f} GB (warm-up); '
          f'pages that differ from plain ebook-convert: {differ or "none"}; '
          f'{faults([("warm-up", warm)] + every)}', flush=True)


def library(build, books, work, env, rounds):
    print('library:', flush=True)
    n = len(glob.glob(os.path.join(books, '*.lit')))
    options = look_options(build, env)
    print(f'  the printing look: {shlex.join(options["printing"])}', flush=True)
    printing = with_look(env, work, 'printing')
    # xargs before and after the rounds: a single run of it would carry the
    # drift the rounds spread out.
    def xargs(k, look):
        return once(f'ebook-convert, xargs -P4, {look}, run {k}', books, os.path.join(work, f'x{k}-{look}'),
                    lambda f: plain(f, env, 4, options[look]))
    xs = {look: [xargs(1, look)] for look in ('standard', 'printing')}
    median, every = rounds_of([('engine, headless', lambda f: headless(build, f, env)),
                               ('through the window', lambda f: window(build, f, f + '-out', env)),
                               ('engine, headless, printing', lambda f: headless(build, f, printing))],
                              work, books, rounds)
    for look in xs:
        xs[look].append(xargs(2, look))
    h, w, p = median['engine, headless'], median['through the window'], median['engine, headless, printing']
    x, xp = (statistics.mean(r['s'] for r in xs[look]) for look in ('standard', 'printing'))
    theirs, theirs_printing = xs['standard'][1]['folder'], xs['printing'][1]['folder']
    differ = sorted(set(differing(books, h['folder'], theirs, os.path.join(work, 'hp')))
                    | set(differing(books, w['folder'] + '-out', theirs, os.path.join(work, 'wp'))))
    differ_printing = differing(books, p['folder'], theirs_printing, os.path.join(work, 'pp'))
    peak = max(r['peak'] for _, r in every)
    print(f'  {n} books, medians of {rounds}: headless {h["s"]:.1f} s, window {w["s"]:.1f} s, xargs -P4 {x:.1f} s '
          f'(mean of 2); headless / xargs -P4 {h["s"] / x:.3f}, window / xargs -P4 {w["s"] / x:.3f} '
          f'(goal <= 0.28); window / headless {w["s"] / h["s"]:.3f} (goal within 5 %); '
          f'PSS peak {peak / 1e9:.2f} GB (goal <= 1); '
          f'pages that differ from plain ebook-convert: {differ or "none"}', flush=True)
    print(f'  the printing look: headless {p["s"]:.1f} s, xargs -P4 {xp:.1f} s (mean of 2); headless / xargs -P4 '
          f'{p["s"] / xp:.3f} against the standard look\'s {h["s"] / x:.3f} (goal: no worse); the printing look '
          f'costs {p["s"] / h["s"]:.2f} x the standard look headless, {xp / x:.2f} x with xargs -P4; '
          f'pages that differ from plain ebook-convert with its options: {differ_printing or "none"}; '
          f'{faults(every + [(f"xargs {look} run {k + 1}", r) for look, rs in xs.items() for k, r in enumerate(rs)])}',
          flush=True)


def many(build, books, work, env):
    print('many books:', flush=True)
    # The library's time per book is taken right before and right after the
    # 500 books: runs minutes apart differ by a fifth here.
    def library_run(when):
        return once(f'the library, engine, headless, just {when}', books, os.path.join(work, when),
                    lambda f: headless(build, f, env))
    before = library_run('before')
    n = copy_books(books, os.path.join(work, 'm'), 500)
    r = headless(build, os.path.join(work, 'm'), env)
    show(f'{n} books, engine, headless', r)
    after = library_run('after')
    per_book = statistics.mean([before['s'], after['s']]) / len(pdf_names(books))
    # The largest books go first: both windows hold short books only, once
    # the long ones are done, and the later one ends before the run's tail.
    early = max((p for done, p in r['samples'] if 100 <= done < 150), default=0)
    late = max((p for done, p in r['samples'] if n - 100 <= done < n - 50), default=0)
    print(f'  {r["s"] / n:.3f} s a book, the library\'s {per_book:.3f} s (mean of the runs before and after): '
          f'{r["s"] / n / per_book:.3f} x (goal within 10 %); PSS peak over books 100-150 {early / 1e6:.0f} MB, '
          f'over books {n - 100}-{n - 50} {late / 1e6:.0f} MB (goal: no growth); '
          f'{faults([("before", before), ("the 500", r), ("after", after)])}', flush=True)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    build, books = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    which = argv[3] if len(argv) > 3 else 'all'
    rounds = int(argv[4]) if len(argv) > 4 else 4
    if rounds < 1:
        sys.exit('ROUNDS must be 1 or more')
    if rounds % 2:
        print(f'{rounds} rounds: the first way leads one round more than the other', flush=True)
    work = tempfile.mkdtemp(prefix='qv-converter-bench-')
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, 'config'),
               XDG_DATA_HOME=os.path.join(work, 'data'), XDG_STATE_HOME=os.path.join(work, 'state'),
               QT_QPA_PLATFORM='offscreen', TEMP=work, LANG='C.UTF-8')
    env.pop('QUORVANE_CONVERTER', None)
    if os.geteuid() == 0:
        env['QTWEBENGINE_DISABLE_SANDBOX'] = '1'
    print(f'{os.cpu_count()} cores, load {load()} at the start', flush=True)
    try:
        if which in ('ten', 'all'):
            ten(build, os.path.join(books, 'ten'), os.path.join(work, 'ten'), env, rounds)
        if which in ('library', 'all'):
            library(build, os.path.join(books, 'library'), os.path.join(work, 'library'), env, rounds)
        if which in ('many', 'all'):
            many(build, os.path.join(books, 'library'), os.path.join(work, 'many'), env)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main(sys.argv)
