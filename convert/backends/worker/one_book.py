"""One book, converted through calibre's own command-line entry (the code
behind ebook-convert) inside the worker, with everything calibre prints in
the book's log and what calibre leaves behind cleared before the next."""

import gc
import os
import sys
import traceback
from contextlib import contextmanager

import kept_renderers
from failure_reasons import coded, exception_reason, log_reason, shorten
from progress_bar import reporting_progress
from signal_pipes import signal_pipes_closed


class Forgiving:
    """A stream whose writes may fail: a full disk under the log loses the
    log's end, never the book nor the worker."""

    def __init__(self, stream):
        self._stream = stream

    def write(self, data):
        try:
            return self._stream.write(data)
        except OSError:
            return len(data)

    def flush(self):
        try:
            self._stream.flush()
        except OSError:
            pass

    @property
    def buffer(self):
        return Forgiving(self._stream.buffer)

    def __getattr__(self, name):
        return getattr(self._stream, name)


@contextmanager
def output_into(fd):
    """Points descriptors 1 and 2 (Python, C code and child processes alike)
    at the open log for the duration, and closes it."""
    sys.stdout.flush(), sys.stderr.flush()
    saved = os.dup(1), os.dup(2)
    os.dup2(fd, 1), os.dup2(fd, 2)
    os.close(fd)
    streams = sys.stdout, sys.stderr
    sys.stdout, sys.stderr = Forgiving(streams[0]), Forgiving(streams[1])
    try:
        yield
    finally:
        sys.stdout.flush(), sys.stderr.flush()
        sys.stdout, sys.stderr = streams
        os.dup2(saved[0], 1), os.dup2(saved[1], 2)
        os.close(saved[0]), os.close(saved[1])


def run_ebook_convert(job, progress):
    """Runs ebook-convert's entry; returns None when it succeeded, else the reason."""
    from calibre.ebooks.conversion import cli
    args = ['ebook-convert', job['input'], job['output']] + job['options']
    try:
        with reporting_progress(progress), signal_pipes_closed(quietly):
            status = cli.main(args)
    except SystemExit as exc:
        status = exc.code
    except Exception as exc:
        traceback.print_exc()
        return exception_reason(exc)
    if isinstance(status, str):
        return shorten(status)
    if status:
        sys.stdout.flush(), sys.stderr.flush()
        return log_reason(job['log'], int(status) if isinstance(status, int) else 1)
    try:
        if os.path.getsize(job['output']) > 0:
            return None
    except OSError:
        pass
    return coded('no-pdf')


class JobState:
    """What calibre leaves behind per conversion in a long-lived process:
    temporary folders it removes only at exit, web profiles it parents to
    the application, and the book its conversion plugins (one per process)
    keep until the next (PDF output holds the whole book, its input file
    open)."""

    def __init__(self):
        self.temp = set(self.temp_entries())
        self.profiles = set(map(id, self.web_profiles()))
        self.plugins = [(p, set(vars(p))) for p in self.conversion_plugins()]

    @staticmethod
    def conversion_plugins():
        from calibre.customize.ui import input_format_plugins, output_format_plugins
        return list(input_format_plugins()) + list(output_format_plugins())

    @staticmethod
    def temp_entries():
        from calibre.ptempfile import base_dir
        return os.listdir(base_dir())

    @staticmethod
    def web_profiles():
        from qt.core import QApplication
        app = QApplication.instance()
        if app is None:
            return []
        from qt.webengine import QWebEngineProfile
        return app.findChildren(QWebEngineProfile)

    def forget(self):
        from calibre.ptempfile import base_dir
        import shutil
        for plugin, names in self.plugins:
            for name in set(vars(plugin)) - names:
                vars(plugin).pop(name, None)
        gc.collect()
        for name in set(self.temp_entries()) - self.temp:
            path = os.path.join(base_dir(), name)
            shutil.rmtree(path, ignore_errors=True) if os.path.isdir(path) else os.remove(path)
        kept = kept_renderers.kept_profile()
        for profile in self.web_profiles():
            if id(profile) not in self.profiles and profile is not kept:
                profile.deleteLater()
        from qt.core import QApplication, QEvent
        if QApplication.instance() is not None:
            QApplication.sendPostedEvents(None, QEvent.Type.DeferredDelete.value)


# Below this much room a book's log goes nowhere: calibre failing to write
# its chatter would fail a book that converts.
LOG_ROOM = 4 * 1024 * 1024


def open_log(path):
    """The book's log, or /dev/null where its disk is nearly full."""
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    try:
        room = os.fstatvfs(fd)
        if room.f_bavail * room.f_frsize >= LOG_ROOM:
            return fd
    except OSError:
        return fd
    os.close(fd)
    return os.open(os.devnull, os.O_WRONLY)


def convert_book(job, progress, notice):
    """Converts one job; returns None when it converted, else the reason.
    Any failure is this book's only."""
    try:
        log = open_log(job['log'])
    except OSError as exc:
        return coded('log-unwritable', exc.strerror or exc)
    with output_into(log):
        if notice:
            try:
                print(notice, flush=True)
            except OSError:
                pass
        state = quietly(JobState)
        reason = run_ebook_convert(job, progress)
        quietly(lambda: kept_renderers.book_ended(reason is None))
        if state is not None:
            quietly(state.forget)
            quietly(settle_heap)
    return reason


HEAP_SETTLED = False


def settle_heap():
    """Once, after the first book's clear-up: what calibre loaded for a book
    stays for the worker's life, so it leaves the collector's sight and
    each later book's collection walks only what books since made (a full
    collection per book cost about 50 ms, a sixth of a short book)."""
    global HEAP_SETTLED
    if not HEAP_SETTLED:
        HEAP_SETTLED = True
        gc.freeze()


def quietly(step):
    """The worker's own book-keeping around a book: a failure in it is said
    in the book's log and never fails the book."""
    try:
        return step()
    except Exception:
        traceback.print_exc()
        print('quorvane-worker: its own clear-up failed; the book is not affected', flush=True)
        return None
