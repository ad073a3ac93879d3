#!/usr/bin/env python3
"""The same books through the headless command (`quorvane --convert`) and
through the window (offscreen, its presenter driving the same engine), in
alternating rounds; then the headless command's own start-up: from its
launch to its first converter start, against the deployment alone.

Usage: bench/headless_bench.py BUILD_DIR BOOKS_DIR [ten|library|all] [ROUNDS]
(make BOOKS_DIR with bench/make_books.py). Goals: the headless run <= 1.05 x
the window's; the start-up <= 0.2 s beyond the deployment. Measure on a quiet
machine: the load average is printed with the figures.
"""

import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

STAND_IN = '#!/bin/sh\ndate +%s.%N >> "$QV_STAMPS"\nexit 1\n'


def load():
    with open('/proc/loadavg') as f:
        return f.read().split()[0]


def timed(cmd, env):
    started = time.monotonic()
    proc = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return time.monotonic() - started, proc.returncode, proc.stdout.strip().splitlines()[-1:]


def books_of(books, which):
    sets = ['ten', 'library'] if which == 'all' else [which]
    return [(name, os.path.join(books, name)) for name in sets if glob.glob(os.path.join(books, name, '*.lit'))]


def compare(build, folder, rounds, env):
    quorvane = os.path.join(build, 'quorvane')
    window = os.path.join(build, 'bench', 'bench_window_run')
    headless, shown = [], []
    for _ in range(rounds):
        for label, times in (('headless', headless), ('window', shown)):
            with tempfile.TemporaryDirectory() as out:
                cmd = [quorvane, '--convert', folder, '-o', out] if label == 'headless' else [window, folder, out]
                seconds, status, last = timed(cmd, env)
                if status != 0:
                    sys.exit(f'{label} run failed with status {status}: {last}')
                times.append(seconds)
    return statistics.median(headless), statistics.median(shown)


def start_up(build, env, runs=15):
    work = tempfile.mkdtemp()
    try:
        stand_in, stamps = os.path.join(work, 'convert'), os.path.join(work, 'stamps')
        with open(stand_in, 'w') as f:
            f.write(STAND_IN)
        os.chmod(stand_in, 0o700)
        book = os.path.join(work, 'one.lit')
        with open(book, 'w') as f:
            f.write('a book')
        env = dict(env, QUORVANE_CONVERTER=stand_in, QV_STAMPS=stamps)
        firsts = []
        for _ in range(runs):
            if os.path.exists(stamps):
                os.remove(stamps)
            launched = time.time()
            subprocess.run([os.path.join(build, 'quorvane'), '--convert', book, '-o', work], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            with open(stamps) as f:
                firsts.append(float(f.readline()) - launched)
        deploy = subprocess.run([os.path.join(build, 'bench', 'bench_deploy'), str(runs)], env=env,
                                capture_output=True, text=True).stdout
        deploy_s = float(deploy.split('median ')[1].split(' ms')[0]) / 1000
        return statistics.median(firsts), deploy_s
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    build, books = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    which = argv[3] if len(argv) > 3 else 'all'
    rounds = int(argv[4]) if len(argv) > 4 else 2
    subprocess.run(['cmake', '--build', build, '--target', 'quorvane', 'bench_window_run', 'bench_deploy', '-j2'],
                   check=True, stdout=subprocess.DEVNULL)
    env = dict(os.environ)
    env.pop('QUORVANE_CONVERTER', None)
    print(f'load average at the start: {load()}')
    for name, folder in books_of(books, which):
        headless, shown = compare(build, folder, rounds, env)
        print(f'{name}: headless {headless:.1f} s, window {shown:.1f} s, headless/window {headless / shown:.3f} '
              f'(goal <= 1.05), medians of {rounds}, load {load()}')
    first, deploy = start_up(build, env)
    print(f'start-up to the first converter: {first * 1000:.0f} ms, deployment alone {deploy * 1000:.0f} ms, '
          f'beyond it {(first - deploy) * 1000:.0f} ms (goal <= 200), load {load()}')


if __name__ == '__main__':
    main(sys.argv)
