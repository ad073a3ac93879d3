#!/usr/bin/env python3
"""Converts every .lit file of a folder through the real program's window on
an X server of its own (Xvfb), driven as a user drives it, with the keyboard
(xdotool): "Add All LIT File(s) In Folder" (Ctrl+Shift+O, the extension
prompt, the folder typed into the picker), then Ctrl+Return. The time runs
from the Start key to the closing message; the first PDF's time is given too.

Usage: bench/real_window.py BUILD_DIR BOOKS_DIR OUTPUT_DIR
The environment (HOME, XDG folders) is the caller's: the output choice is
written into that settings file first. Prints one line:
  N files in S s through the window on X (first PDF after F s): MESSAGE; processor time ...
and exits 0 when every book has its PDF.
"""

import glob
import os
import subprocess
import sys
import time


def xdo(display, *args, check=True):
    return subprocess.run(['xdotool', *args], env=dict(os.environ, DISPLAY=display), check=check,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.split()


def windows(display):
    return xdo(display, 'search', '--onlyvisible', '--name', '^Quorvane$', check=False)


def wait_for(what, timeout, every=0.02):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        got = what()
        if got:
            return got
        time.sleep(every)
    raise SystemExit(f'real_window: gave up waiting ({timeout} s)')


def start_x():
    """Xvfb on a free display number, which it writes to the pipe."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                            pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        return xvfb, ':' + f.readline().strip()


def write_choice(out):
    config = os.environ.get('XDG_CONFIG_HOME', os.path.join(os.environ['HOME'], '.config'))
    os.makedirs(os.path.join(config, 'Vellmark'), exist_ok=True)
    with open(os.path.join(config, 'Vellmark', 'Quorvane.conf'), 'w') as f:
        f.write(f'[Quorvane]\nOption1=true\nOption2=false\nText1={out}/\n')


def cpu_seconds(pid):
    """Processor time the process itself used (user + system), in seconds."""
    with open(f'/proc/{pid}/stat') as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')


def key(display, window, *keys):
    xdo(display, 'windowfocus', '--sync', window, check=False)
    xdo(display, 'key', '--clearmodifiers', *keys)


def add_folder(display, main, books):
    key(display, main, 'ctrl+shift+o')
    prompt = wait_for(lambda: [w for w in xdo(display, 'search', '--onlyvisible', '--name', '.', check=False)
                               if w != main and xdo(display, 'getwindowname', w, check=False)], 20)[0]
    key(display, prompt, 'Return')  # the extension offered: lit
    picker = wait_for(lambda: [w for w in xdo(display, 'search', '--onlyvisible', '--name', '.', check=False)
                               if w not in (main, prompt)], 20)[0]
    xdo(display, 'windowfocus', '--sync', picker, check=False)
    xdo(display, 'type', '--delay', '5', books)
    key(display, picker, 'Return')
    wait_for(lambda: len(xdo(display, 'search', '--onlyvisible', '--name', '.', check=False)) == 1, 30)


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    build, books, out = (os.path.abspath(a) for a in argv[1:])
    os.makedirs(out, exist_ok=True)
    names = [os.path.basename(b)[:-4] + '.pdf' for b in glob.glob(os.path.join(books, '*.lit'))]
    write_choice(out)
    xvfb, display = start_x()
    env = dict(os.environ, DISPLAY=display)
    env.pop('QT_QPA_PLATFORM', None)
    app = subprocess.Popen([os.path.join(build, 'quorvane')], env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    try:
        main_window = wait_for(lambda: windows(display), 60)[0]
        time.sleep(0.5)  # the start-up sequence's last steps
        add_folder(display, main_window, books)
        time.sleep(1)
        cpu0 = cpu_seconds(app.pid), cpu_seconds(xvfb.pid)
        key(display, main_window, 'ctrl+Return')
        started = time.monotonic()
        first = None
        # Each look for the closing message starts an xdotool: five a second
        # cost the run about 1 % of a core (fifty cost it a fifth).
        while len(windows(display)) < 2:
            for _ in range(10):
                if first is None and any(os.path.exists(os.path.join(out, n)) for n in names):
                    first = time.monotonic() - started
                time.sleep(0.02)
            if app.poll() is not None:
                raise SystemExit('real_window: the program ended during the run')
        seconds = time.monotonic() - started
        cpu = cpu_seconds(app.pid) - cpu0[0], cpu_seconds(xvfb.pid) - cpu0[1]
        message = [w for w in windows(display) if w != main_window]
        missing = [n for n in names if not os.path.exists(os.path.join(out, n))]
        print(f'{len(names)} files in {seconds:.2f} s through the window on X (first PDF after '
              f'{first if first is not None else seconds:.1f} s): '
              f'{"all converted" if not missing else f"{len(missing)} without a PDF"}; '
              f'processor time of the window {cpu[0]:.2f} s, of the X server {cpu[1]:.2f} s', flush=True)
        key(display, message[0], 'Return')
        key(display, main_window, 'ctrl+q')
        app.wait(timeout=30)
        return 0 if not missing else 1
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()
        xvfb.terminate()
        xvfb.wait()


if __name__ == '__main__':
    sys.exit(main(sys.argv))
