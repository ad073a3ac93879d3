#!/usr/bin/env python3
"""The one stand-in conversion worker of the tests (QUORVANE_WORKER, or a
backend's program): it speaks the worker protocol like the real one.

What it does with a book is the first line of the book's input when that
starts with "do:", else the first word of tests/support/stand_ins.md in its
name; anything else converts. Before acting it notes, as JSON in the book's
log, its pid, the options and a helper's pid; with QV_EVENTS set it appends
"worker PID NAME OPTIONS" there.

Grants for other books are noted in QV_EVENTS ("grant ID N") and otherwise
ignored, as the real worker does with a grant for a book it is not converting.
"""
import json, os, select, signal, subprocess, sys, time

DRM = 'the book is protected by DRM; it cannot be converted'


def say(obj):
    sys.stdout.write(json.dumps(obj) + '\n')
    sys.stdout.flush()


def raw(data):
    sys.stdout.buffer.write(data)
    sys.stdout.flush()


# The shared book-name words, first match wins; the rest of what it can do
# is asked for by a "do:" first line.
NAME_WORDS = (('hang', 'hang'), ('stubborn', 'stubborn'), ('slow', 'slow'), ('fail', None), ('silent', 'silent'),
              ('crash', 'crash'), ('drm', 'fail:' + DRM))


def what_to_do(path):
    try:
        with open(path, errors='replace') as f:
            first = f.readline().strip()
    except OSError:
        first = ''
    if first.startswith('do:'):
        return first[3:]
    name = os.path.basename(path)
    for word, what in NAME_WORDS:
        if word in name:
            return what or 'fail:ValueError: %s is not a LIT book' % name
    return 'good'


def note(job, what):
    fields = {'pid': os.getpid(), 'options': job['options'], 'log': job['log']}
    if what in ('hang', 'stubborn', 'crash-with-helper'):
        fields['helper'] = subprocess.Popen(['sleep', '300']).pid
    with open(job['log'], 'w') as f:
        json.dump(fields, f)
    if os.environ.get('QV_EVENTS'):
        with open(os.environ['QV_EVENTS'], 'a') as f:
            f.write('worker %d %s %s\n' % (os.getpid(), os.path.basename(job['input']), ' '.join(job['options'])))


def garbage(i):
    raw(b'not json\n[1, 2, 3]\n')
    say({'id': i + 1000, 'done': True})
    say({'id': i + 1000, 'failed': 'not this book'})
    say({'id': i + 1000, 'alive': True})
    raw(b'{"id": %d, "progr' % i)
    time.sleep(0.2)
    raw(b'ess": 0.25}\r\n')
    raw(b'{"id": %d, "failed": "' % i + b'x' * (2 * 1024 * 1024) + b'"}\n')
    say({'id': i, 'progress': 7})
    raw(b'{"id": %d, "done": true}\r\n' % i)


LEAKED = []  # descriptors a leaky book keeps for the worker's life


def convert(job):
    i, what = job['id'], what_to_do(job['input'])
    if what == 'leak':  # a book that costs the worker 40 descriptors, then converts
        LEAKED.extend(os.open(os.devnull, os.O_RDONLY) for _ in range(40))
        what = 'good'
    if what == 'slow':
        time.sleep(float(os.environ.get('QV_SLOW', '0.3')))
        what = 'good'
    if what == 'stubborn':
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
    note(job, what)
    if what == 'await-grant':
        what = await_grant(job)
    if what == 'good':
        say({'id': i, 'progress': 0.5})
        say({'id': i, 'alive': True})
        raw(b'garbage {\n')
        with open(job['output'], 'w') as out:
            out.write('%PDF-1.4 from the worker')
        say({'id': i, 'progress': 1.0})
        say({'id': i, 'done': True})
    elif what.startswith('fail:'):
        time.sleep(0.3)  # its note is out well before its end
        say({'id': i, 'failed': what[5:]})
    elif what == 'silent':
        say({'id': i, 'done': True})
    elif what in ('crash', 'crash-with-helper'):
        print('Fatal Python error: Segmentation fault', file=sys.stderr, flush=True)
        os.kill(os.getpid(), signal.SIGKILL)
    elif what == 'exit':
        sys.exit(0)
    elif what in ('hang', 'stubborn'):
        time.sleep(300)
    elif what == 'spin':
        while True:
            pass
    elif what == 'garbage':
        garbage(i)


WAITING = []  # jobs read while a book waited for its grant
BUFFER = bytearray()


def read_line(timeout=None):
    """The next input line unbuffered by Python, so select sees what is
    waiting; None at the input's end or when timeout passed."""
    while b'\n' not in BUFFER:
        if timeout is not None and not select.select([0], [], [], max(0, timeout))[0]:
            return None
        chunk = os.read(0, 65536)
        if not chunk:
            return None
        BUFFER.extend(chunk)
    end = BUFFER.index(b'\n')
    line = bytes(BUFFER[:end])
    del BUFFER[:end + 1]
    return line


def note_grant(obj):
    if os.environ.get('QV_EVENTS'):
        with open(os.environ['QV_EVENTS'], 'a') as f:
            f.write('grant %d %d\n' % (obj['id'], obj['renderers']))


def await_grant(job):
    deadline = time.monotonic() + 20
    while (line := read_line(deadline - time.monotonic())) is not None:
        obj = json.loads(line)
        if 'renderers' not in obj:
            WAITING.append(obj)
            continue
        note_grant(obj)
        if obj['id'] == job['id']:
            with open(job['log'], 'a') as f:
                f.write('\ngranted %d\n' % obj['renderers'])
            return 'good'
    return 'fail:no grant'


def next_job():
    while not WAITING:
        line = read_line()
        if line is None:
            return None
        obj = json.loads(line)
        if 'renderers' in obj:
            note_grant(obj)
        else:
            WAITING.append(obj)
    return WAITING.pop(0)


raw(b'calibre is warming up\n')
say({'ready': True})
while (job := next_job()) is not None:
    convert(job)
