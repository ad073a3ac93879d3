"""Quorvane's conversion worker, run inside calibre's interpreter
(calibre-debug -e quorvane_worker.py, which puts this folder on sys.path
for the modules beside it).

Converts books one after another in one process through calibre's own
command-line entry (the code behind ebook-convert), so a book costs no
interpreter and renderer start-up. Jobs arrive as JSON lines on stdin;
answers leave as JSON lines on a copy of the original stdout, while
everything calibre prints goes to the job's log file. This module is the
protocol and the main loop; each change to calibre has a module of its own.
"""

import json
import os
import select
import sys
import traceback

import fast_print
import kept_renderers
import progress_bar
import render_beats
import renderer_share
from failure_reasons import coded
from one_book import convert_book, quietly


# Answers {{{

def ready():
    return {'ready': True}


def progress(job_id, frac):
    return {'id': job_id, 'progress': round(frac, 4)}


def alive(job_id):
    """Still working on the book, though it has not come further."""
    return {'id': job_id, 'alive': True}


def ended(job_id, reason):
    """The book's end: None when it converted, else why not."""
    return {'id': job_id, 'done': True} if reason is None else {'id': job_id, 'failed': reason}

# }}}


class Channel:
    """Writes protocol lines to a descriptor nothing else writes to."""

    def __init__(self, fd):
        self.fd = fd

    def send(self, obj):
        self.write(self.line(obj))

    def offer(self, obj):
        """Sends only when the host has room for the line now, so a caller
        inside calibre's event loop never waits on the host; True if sent."""
        data = self.line(obj)
        poller = select.poll()
        poller.register(self.fd, select.POLLOUT)
        if not poller.poll(0):
            return False
        # A pipe with room takes a line this short whole (PIPE_BUF).
        self.write(data)
        return True

    @staticmethod
    def line(obj):
        return (json.dumps(obj, ensure_ascii=False) + '\n').encode('utf-8')

    def write(self, data):
        while data:
            data = data[os.write(self.fd, data):]


def parse_job(line):
    """A job from one input line, as (job, fail_id, why).

    (job, None, None) for a usable job; (None, id, why) for an unusable line
    that had a usable id, so that its book can be failed; (None, None, why)
    for a line that names no book.
    """
    try:
        obj = json.loads(line)
    except ValueError:
        return None, None, 'not JSON'
    if not isinstance(obj, dict):
        return None, None, 'not a JSON object'
    job_id = obj.get('id')
    if not isinstance(job_id, int) or isinstance(job_id, bool):
        return None, None, 'no integer id'
    for key in ('input', 'output'):
        if not isinstance(obj.get(key), str) or not obj[key]:
            return None, job_id, f'no {key} path'
    if not isinstance(obj.get('log'), str):
        return None, job_id, 'no log path'
    options = obj.get('options', [])
    if not isinstance(options, list) or not all(isinstance(o, str) for o in options):
        return None, job_id, 'options are not a list of strings'
    # An empty log is the host's "no log": calibre's output then goes nowhere.
    return {'id': job_id, 'input': obj['input'], 'output': obj['output'],
            'log': obj['log'] or os.devnull, 'options': options}, None, None


def parse_grant(line):
    """Whether a line is the host's word that a book may use more renderers,
    and which: (True, (id, renderers)) for a usable one, (True, None) for one
    to ignore, (False, None) for a line that is no grant (a job)."""
    try:
        obj = json.loads(line)
    except ValueError:
        return False, None
    if not isinstance(obj, dict) or 'renderers' not in obj:
        return False, None
    job_id, count = obj.get('id'), obj['renderers']
    if any(not isinstance(v, int) or isinstance(v, bool) for v in (job_id, count)) or count < 1:
        return True, None
    return True, (job_id, count)


class Inbox:
    """The host's lines, read as they come, also while a book converts: jobs
    wait for the main loop in order, a grant counts at once for its book."""

    def __init__(self, stream):
        import queue
        import threading
        self.jobs = queue.SimpleQueue()
        self.grant = (None, 0)  # (book id, renderers): replaced whole, read without a lock
        self.current = None     # the book being converted
        # calibre's Thread.start gives the new thread's name to the thread
        # that started it: here the worker's main thread, which ps and top show.
        threading.Thread(target=self.read, args=(stream,), name='quorvane-worker', daemon=True).start()

    def read(self, stream):
        try:
            for line in stream:
                is_grant, grant = parse_grant(line.decode('utf-8', 'replace'))
                if grant is not None:
                    self.grant = grant
                elif not is_grant:
                    self.jobs.put(line)
        except Exception:  # a broken input ends the jobs as its end would
            traceback.print_exc()
        finally:
            self.jobs.put(None)

    def __iter__(self):
        while (line := self.jobs.get()) is not None:
            yield line

    def granted(self):
        """Renderers granted to the book being converted; 0 when none."""
        job_id, count = self.grant
        return count if job_id is not None and job_id == self.current else 0


class Progress:
    """Turns calibre's progress fractions into protocol lines: clamped to
    [0, 1], never going back, and only on a visible step. A beat (a file
    rendered) is sent whatever its step, when the host has room for it, and
    one that brings the book no further says it is alive instead."""

    STEP = 0.01

    def __init__(self, job_id, send, offer=None):
        self.job_id = job_id
        self.send = send
        self.offer = offer or send
        self.sent = None

    def __call__(self, frac):
        frac = clamped(frac)
        if frac is None or (self.sent is not None and (
                frac <= self.sent or (frac < 1.0 and frac - self.sent < self.STEP))):
            return
        self.sent = frac
        self.send(progress(self.job_id, frac))

    def beat(self, frac):
        frac = clamped(frac)
        if frac is None:
            return
        if self.sent is not None and frac <= self.sent:
            self.offer(alive(self.job_id))
        elif self.offer(progress(self.job_id, frac)) is not False:
            self.sent = frac


def clamped(frac):
    try:
        return min(1.0, max(0.0, float(frac)))
    except (TypeError, ValueError):
        return None


def take_descriptors():
    """Keeps stdin and stdout for the protocol only: calibre and its child
    processes get /dev/null as input and the worker's stderr as output."""
    channel = Channel(os.dup(1))
    jobs = os.fdopen(os.dup(0), 'rb')
    null = os.open(os.devnull, os.O_RDONLY)
    os.dup2(null, 0)
    os.close(null)
    sys.stdout.flush()
    os.dup2(2, 1)
    return channel, jobs


def say(text):
    print('quorvane-worker:', text, file=sys.stderr, flush=True)


def change_calibre(inbox):
    """Makes each change to calibre whose guard lets it, saying on stderr
    which are left out; returns the notice for the first book's log."""
    notice = ''
    problem = fast_print.lift_render_wait()
    if problem:
        notice = f"quorvane-worker: calibre's fixed render wait is kept ({problem})"
        say(notice)
    wanted = renderer_share.renderers_wanted(os.environ)
    renderers = renderer_share.limit_renderers(wanted, granted=inbox.granted)
    if renderers:
        say(f'renderers are started as calibre decides ({renderers})')
    elif wanted and not quietly(renderer_share.growing_calibre):
        say("the last books start no more renderers (calibre's render manager hands out work otherwise)")
    beats = render_beats.report_rendered_files()
    if beats:
        say(f'no progress is reported per rendered file ({beats})')
    bar = quietly(progress_bar.calibres_bar_problem)
    if bar:
        say(f'no progress is reported ({bar})')
    kept = kept_renderers.keep_renderers()  # last: it wraps what the others made
    if kept:
        say(f'renderers are started for each book ({kept})')
    return notice


def main():
    channel, jobs = take_descriptors()
    inbox = Inbox(jobs)
    notice = change_calibre(inbox)
    channel.send(ready())
    for line in inbox:
        if not line.strip():
            continue
        job, job_id, why = parse_job(line.decode('utf-8', 'replace'))
        if job is not None:
            inbox.current = job['id']
            reason = convert_book(job, Progress(job['id'], channel.send, channel.offer), notice)
            channel.send(ended(job['id'], reason))
            inbox.current = None
            notice = ''  # said once
        elif job_id is not None:
            channel.send(ended(job_id, coded('unusable-job', why)))
        else:
            say(f'skipped an input line: {why}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
