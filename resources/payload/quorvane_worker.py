"""Quorvane's conversion worker, run inside calibre's interpreter
(calibre-debug -e quorvane_worker.py).

Converts books one after another in one process through calibre's own
command-line entry (the code behind ebook-convert), so a book costs no
interpreter and renderer start-up. Jobs arrive as JSON lines on stdin;
answers leave as JSON lines on a copy of the original stdout, while
everything calibre prints goes to the job's log file.
"""

import gc
import json
import os
import re
import select
import signal
import sys
import traceback
from contextlib import contextmanager

REASON_LIMIT = 300
PROGRESS_LINE = re.compile(r'(\d{1,3})%(?: .*)?$', re.DOTALL)
# Pages are polled this often (ms) until they are loaded and their fonts ready.
READY_POLL_MS = 5
# Forces style and layout, so every font the page needs is requested, then
# answers whether the document and those fonts have finished loading.
READY_JS = '''
(function() {
  if (!window.__quorvane_fonts_ready) {
    window.__quorvane_fonts_ready = {done: false};
    if (document.body) document.body.getBoundingClientRect();
    document.fonts.ready.then(function() { window.__quorvane_fonts_ready.done = true; });
  }
  return document.readyState === 'complete' && window.__quorvane_fonts_ready.done
    && document.fonts.status === 'loaded';
})()
'''
# calibre's html_writer.convert reports 0.1 once its markup is ready and 0.7
# once every HTML file is rendered: per-file reports fall in between.
RENDER_STAGE = (0.1, 0.7)


# Protocol {{{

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
    rendered) is always sent, when the host has room for it: the host
    counts any line as life, even at the same fraction."""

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
        self.send({'id': self.job_id, 'progress': round(frac, 4)})

    def beat(self, frac):
        frac = clamped(frac)
        if frac is None:
            return
        if self.sent is not None:
            frac = max(frac, self.sent)
        if self.offer({'id': self.job_id, 'progress': round(frac, 4)}) is not False:
            self.sent = frac


def clamped(frac):
    try:
        return min(1.0, max(0.0, float(frac)))
    except (TypeError, ValueError):
        return None

# }}}


# Failure reasons {{{

def coded(code, *args):
    """One of the program's own reasons, which the program words in the
    user's language: its code and its arguments, in the form the protocol
    table (tests/data/worker_protocol.txt) gives each. calibre's own words
    travel as they are."""
    return {'code': code, 'args': [str(a) for a in args]} if args else {'code': code}


def shorten(text):
    """A reason on one line: white space collapsed, cut with an ellipsis."""
    text = ' '.join(str(text).split())
    if len(text) > REASON_LIMIT:
        text = text[:REASON_LIMIT - 1] + '\u2026'
    return text


def is_progress_line(line):
    """calibre's "NN% what it does": one to three digits, at most 100, "%",
    then nothing or a space (the program reads progress by the same rule)."""
    match = PROGRESS_LINE.match(line.strip())
    return bool(match) and int(match.group(1)) <= 100


def last_meaningful_line(text):
    """The last line of a log worth showing a user: not empty, not a
    progress line, not a traceback frame."""
    for line in reversed(text.replace('\r', '\n').split('\n')):
        line = line.strip()
        if line and not is_progress_line(line) and not line.startswith(('File "', 'Traceback (')):
            return line
    return ''


def log_tail_reason(text):
    """The reason a log's tail gives, or ''."""
    return shorten(last_meaningful_line(text))


def exception_reason(exc):
    from calibre.ebooks import DRMError
    if isinstance(exc, DRMError):
        return coded('drm')
    message = shorten(exc)
    return message if message else type(exc).__name__


def log_reason(log_path, status):
    try:
        with open(log_path, 'rb') as f:
            f.seek(max(0, os.fstat(f.fileno()).st_size - 65536))
            tail = f.read().decode('utf-8', 'replace')
    except OSError:
        tail = ''
    return log_tail_reason(tail) or coded('status', status)

# }}}


# No fixed render wait {{{

def internals_problem(hw):
    """Why calibre's PDF renderer is not what the fast print wraps, or ''.

    Looks at names and code objects only, so it also holds for a calibre
    that ships compiled modules without their source."""
    import inspect
    renderer, manager = getattr(hw, 'Renderer', None), getattr(hw, 'RenderManager', None)
    if not inspect.isclass(renderer) or not inspect.isclass(manager):
        return 'no Renderer or RenderManager in calibre.ebooks.pdf.html_writer'
    expected = (
        (renderer, 'load_finished', ('self', 'ok'), ('settle_time', 'print_to_pdf', 'wait_for_title', 'singleShot')),
        (renderer, 'print_to_pdf', ('self',), ()),
        (renderer, 'convert_html_file', ('self', 'path', 'page_layout', 'settle_time', 'wait_for_title'), ('settle_time',)),
        (manager, 'create_worker', ('self',), ('Renderer', 'work_done', 'workers')),
        (manager, 'assign_work', ('self',), ('has_maths', 'convert_html_file')),
        (hw, 'convert', None, ('RenderManager',)),
    )
    for owner, name, params, names in expected:
        problem = code_problem(owner, name, params, names)
        if problem:
            return problem
    if 'mathjax-load-complete' not in manager.assign_work.__code__.co_consts:
        return 'RenderManager.assign_work no longer waits for MathJax by title'
    return ''


def code_problem(owner, name, params, names):
    import inspect
    func = getattr(owner, name, None)
    code = getattr(func, '__code__', None)
    label = f'{getattr(owner, "__name__", owner)}.{name}'
    if code is None:
        return f'{label} is missing'
    if params is not None and tuple(inspect.signature(func).parameters) != params:
        return f'{label} takes other arguments'
    missing = [n for n in names if n not in code.co_names]
    return f'{label} no longer uses {", ".join(missing)}' if missing else ''


def fast_render_manager(hw):
    """calibre's render manager whose pages print once loaded with their
    fonts ready, instead of after the fixed settle time. Pages with maths
    (calibre waits for MathJax's title) keep calibre's own wait."""
    from qt.core import QTimer
    from calibre.utils.monotonic import monotonic

    class FastRenderer(hw.Renderer):

        def load_finished(self, ok):
            if not ok or self.wait_for_title or not self.settle_time:
                return hw.Renderer.load_finished(self, ok)
            self.load_complete = True
            self.load_hang_check_timer.stop()
            # Never later than calibre itself would print.
            self.print_deadline = monotonic() + self.settle_time
            self.poll_ready()

        def poll_ready(self):
            self.runJavaScript(READY_JS, self.ready_answer)

        def ready_answer(self, ready):
            if ready is True or monotonic() >= self.print_deadline:
                self.print_to_pdf()
            else:
                QTimer.singleShot(READY_POLL_MS, self.poll_ready)

    class FastRenderManager(hw.RenderManager):

        def create_worker(self):
            worker = FastRenderer(self.opts, self, self.log)
            worker.work_done.connect(self.work_done)
            self.workers.append(worker)

    return FastRenderManager


def lift_render_wait():
    """Installs the fast render manager; returns '' or why it was not."""
    try:
        from calibre.ebooks.pdf import html_writer as hw
        problem = internals_problem(hw)
        if not problem:
            hw.RenderManager = fast_render_manager(hw)
        return problem
    except Exception as exc:
        return f'{type(exc).__name__}: {exc}'


def limit_renderers(count, hw=None, granted=lambda: 0):
    """Each book's pages get count renderers: calibre starts one per core, and
    workers side by side share the cores. A book may grow to granted() more
    once the host says other workers' cores are idle (the run's last books).
    Returns '' or why not."""
    if count < 1:
        return ''
    try:
        if hw is None:
            from calibre.ebooks.pdf import html_writer as hw
        base = hw.RenderManager
        init = getattr(base.__init__, '__code__', None)
        if init is None or 'max_workers' not in init.co_names:
            return 'RenderManager no longer decides max_workers'
        grows = can_grow(base)

        class SharedRenderManager(base):

            def __init__(self, *args, **kwargs):
                base.__init__(self, *args, **kwargs)
                self.max_workers = max(1, min(self.max_workers, count))

            def assign_work(self):
                # Inside a Qt slot: calibre's own hand-out must run whatever growing did.
                try:
                    if grows:
                        self.grow(granted())
                except Exception:
                    traceback.print_exc()
                base.assign_work(self)

            def grow(self, allowed):
                # Only for files still waiting that no idle renderer takes.
                idle = sum(1 for w in self.workers if not w.working)
                added = min(allowed - len(self.workers), len(self.pending) - idle)
                for _ in range(added):
                    self.create_worker()
                if added > 0:
                    print(f'quorvane-worker: {len(self.workers)} renderers from here on, '
                          'as other workers have nothing left to convert', flush=True)

        hw.RenderManager = SharedRenderManager
        return ''
    except Exception as exc:
        return f'{type(exc).__name__}: {exc}'


def growing_calibre():
    from calibre.ebooks.pdf import html_writer as hw
    return can_grow(calibres_own(hw, 'RenderManager'))


def can_grow(manager):
    """Whether this calibre's render manager hands out its waiting files
    (pending) to idle renderers (working) where more can be added."""
    assign = getattr(getattr(manager, 'assign_work', None), '__code__', None)
    done = getattr(getattr(manager, 'work_done', None), '__code__', None)
    return (assign is not None and done is not None and callable(getattr(manager, 'create_worker', None))
            and {'pending', 'workers'} <= set(assign.co_names) and 'working' in done.co_names)


def renderers_wanted(environ):
    """QUORVANE_RENDERERS, the host's share of the cores for one worker; 0: calibre's own."""
    try:
        return max(0, int(environ.get('QUORVANE_RENDERERS', '0')))
    except ValueError:
        return 0

# }}}


# Renderers kept from book to book {{{

LEAVE_WAIT = 5  # seconds a kept page may take to leave its book's document

class BookFiles:
    """A book's container as calibre's URL handler reads it, its names under
    a prefix of the book's own: a renderer kept from book to book never
    serves an earlier book's file, cached under the same address. A name
    outside the prefix is no file of this book (plain calibre would not
    serve it either: it lies outside /book/)."""

    def __init__(self, container, prefix):
        self.container, self.prefix = container, prefix
        self.mime_map = PrefixedMap(container.mime_map, prefix)

    def open(self, name, *args, **kwargs):
        own = in_book(name, self.prefix)
        if own is None:
            raise FileNotFoundError(name)
        return self.container.open(own, *args, **kwargs)

    def __getattr__(self, attr):
        return getattr(self.container, attr)


class PrefixedMap:

    def __init__(self, mapping, prefix):
        self.mapping, self.prefix = mapping, prefix

    def get(self, name, default=None):
        own = in_book(name, self.prefix)
        return default if own is None else self.mapping.get(own, default)


def in_book(name, prefix):
    """The book's own name for an address under its prefix, else None."""
    return name[len(prefix):] if name.startswith(prefix) else None


def keeping_problem(hw):
    """Why calibre's render manager cannot be kept for the next book, or ''."""
    manager, handler = calibres_own(hw, 'RenderManager'), getattr(hw, 'UrlSchemeHandler', None)
    renderer = calibres_own(hw, 'Renderer')
    if not all(callable(c) for c in (manager, handler, renderer, getattr(hw, 'setup_unix_signals', None))):
        return 'no RenderManager, UrlSchemeHandler, Renderer or setup_unix_signals in calibre.ebooks.pdf.html_writer'
    expected = (
        (manager, '__init__', ('url_handler', 'interceptor', 'profile', 'setup_unix_signals', 'original_signal_handlers')),
        (handler, 'requestStarted', ('container', 'mime_map', 'open')),
        (renderer, '__init__', ('log',)),
        (hw, 'job_for_name', ()),
    )
    for owner, name, names in expected:
        problem = code_problem(owner, name, None, names)
        if problem:
            return problem
    if '/book/' not in hw.job_for_name.__code__.co_consts or '/book/' not in handler.requestStarted.__code__.co_consts:
        return "calibre's book files are no longer under /book/"
    return ''


def calibres_own(hw, name):
    """calibre's class under the wrappers installed over it."""
    cls = getattr(hw, name, None)
    mro = getattr(cls, '__mro__', ())
    return next((c for c in mro if c.__module__ == hw.__name__ and c.__name__ == name), cls)


class RendererKeeper:
    """One render manager, its web profile and its renderers (each a page
    with a renderer process) for every book of the worker: a book then pays
    no renderer start-up. Each book's files get addresses of their own. A
    book that failed after it rendered, or other font settings, get a new
    manager."""

    def __init__(self, hw):
        self.hw, self.base = hw, hw.RenderManager
        self.manager, self.key, self.used = None, None, False
        keeper = self

        class KeptRenderManager(self.base):

            def convert_html_files(self, jobs, *args, **kwargs):
                jobs = [(keeper.address(path), *rest) for path, *rest in jobs]
                return keeper.base.convert_html_files(self, jobs, *args, **kwargs)

        self.kept_class = KeptRenderManager
        self.prefix = ''

    def address(self, path):
        return '/book/' + self.prefix + path[len('/book/'):] if path.startswith('/book/') else path

    def settings_of(self, opts):
        # What a renderer takes from the options as it is made (its fonts).
        return tuple((n, getattr(opts, n, None)) for n in self.hw.Renderer.__init__.__code__.co_names
                     if n.startswith('pdf_'))

    def __call__(self, opts, log, container):
        import secrets
        # Not to be guessed: a book cannot name another book's addresses.
        self.prefix = f'{secrets.token_hex(8)}/'
        self.used = True
        m, key = self.manager, self.settings_of(opts)
        if m is None or key != self.key:
            self.drop()
            m = self.manager = self.kept_class(opts, log, container)
            self.key = key
        else:
            m.opts, m.log, m.interceptor.log = opts, log, log
            for w in m.workers:
                w.log = log
            # A renderer granted for an earlier book goes.
            while len(m.workers) > max(1, getattr(m, 'max_workers', 1)):
                m.workers.pop().deleteLater()
            m.signal_notifier.deleteLater()  # its pipe was closed after the last book
            m.original_signal_handlers = self.hw.setup_unix_signals(m)
        m.url_handler.container = BookFiles(container, self.prefix)
        return m

    def profile(self):
        return None if self.manager is None else self.manager.profile

    def book_ended(self, converted):
        """Lets go of the book. A book that failed after it rendered takes its
        manager with it, as does a page that cannot leave its document."""
        m, used, self.used = self.manager, self.used, False
        if m is None or not used:
            return
        if not converted or not self.leave_documents(m):
            return self.drop()
        m.url_handler.container, m.results, m.pending = None, {}, []

    @staticmethod
    def leave_documents(m):
        """Each kept page leaves its book's document, and any script still
        running in it, before the worker waits for its next book; False when
        one could not within LEAVE_WAIT seconds (its renderer is busy)."""
        from qt.core import QEventLoop, QTimer, QUrl
        from calibre.utils.monotonic import monotonic
        pages, blank = list(m.workers), QUrl('about:blank')
        for w in pages:
            w.blockSignals(True)  # calibre's slots are for its book's pages only
            w.setUrl(blank)
        deadline, loop = monotonic() + LEAVE_WAIT, QEventLoop()
        try:
            while any(w.isLoading() or w.url() != blank for w in pages):
                if monotonic() > deadline:
                    return False
                QTimer.singleShot(READY_POLL_MS, loop.quit)
                loop.exec()
            return True
        finally:
            for w in pages:
                w.blockSignals(False)

    def drop(self):
        m, self.manager, self.key = self.manager, None, None
        if m is None:
            return
        from qt.core import sip
        profile = m.profile
        m.workers = []
        if not sip.isdeleted(m):
            sip.delete(m)  # its renderers with it, before their profile
        if not sip.isdeleted(profile):
            profile.deleteLater()


KEEPER = None


def keep_renderers():
    """Installs the renderer keeper last, over every other wrapper of the
    manager; returns '' or why it was not."""
    global KEEPER
    try:
        from calibre.ebooks.pdf import html_writer as hw
        problem = keeping_problem(hw)
        if not problem:
            KEEPER = RendererKeeper(hw)
            hw.RenderManager = KEEPER
        return problem
    except Exception as exc:
        return f'{type(exc).__name__}: {exc}'

# }}}


# Progress while rendering {{{

class Beat(str):
    """The message of a per-file report: empty, so calibre's own progress
    bar logs nothing for it; the worker's bar knows it by identity."""


BEAT = Beat()


class RenderBeats:
    """Reports each HTML file calibre renders through the progress reporter
    of the html_writer.convert call under way."""

    def __init__(self, stage):
        self.stage = stage
        self.report = None

    def file_done(self, done, total):
        """Called from inside a Qt slot: never raises, since calibre's
        excepthook would swallow the error and the rest of the slot (the
        one that ends the render loop) would never run."""
        try:
            report = self.report
            if report is not None and total > 0:
                start, end = self.stage
                report(start + (end - start) * min(done, total) / total, BEAT)
        except BaseException:
            try:
                traceback.print_exc()
            except BaseException:
                pass

    def wrap_convert(self, convert):
        import functools
        import inspect
        signature = inspect.signature(convert)

        @functools.wraps(convert)
        def reporting_convert(*args, **kwargs):
            bound = signature.bind(*args, **kwargs)
            bound.apply_defaults()
            outer, self.report = self.report, bound.arguments['report_progress']
            try:
                return convert(*args, **kwargs)
            finally:
                self.report = outer
        return reporting_convert

    def wrap_manager(self, manager):
        beats = self

        class BeatingRenderManager(manager):

            def convert_html_files(self, jobs, *args, **kwargs):
                self.files_done, self.files_total = 0, len(jobs)
                return manager.convert_html_files(self, jobs, *args, **kwargs)

            def work_done(self, worker, result):
                # calibre's first: it is what ends the render loop.
                manager.work_done(self, worker, result)
                self.files_done = getattr(self, 'files_done', 0) + 1
                beats.file_done(self.files_done, getattr(self, 'files_total', 0))

        return BeatingRenderManager


def beats_problem(hw):
    """Why per-file reports cannot be hooked into this calibre, or ''."""
    import inspect
    convert, manager = getattr(hw, 'convert', None), getattr(hw, 'RenderManager', None)
    if not callable(convert) or not inspect.isclass(manager):
        return 'no convert or RenderManager in calibre.ebooks.pdf.html_writer'
    if 'report_progress' not in inspect.signature(convert).parameters:
        return 'convert takes no report_progress'
    problem = code_problem(manager, 'work_done', ('self', 'worker', 'result'), ())
    if problem:
        return problem
    params = tuple(inspect.signature(manager.convert_html_files).parameters)[:2]
    return '' if params == ('self', 'jobs') else 'RenderManager.convert_html_files takes other arguments'


def render_stage(hw):
    """The fractions around rendering, when calibre's convert still reports
    them; else none, and each file repeats the last fraction sent."""
    consts = getattr(getattr(hw.convert, '__code__', None), 'co_consts', ())
    return RENDER_STAGE if all(f in consts for f in RENDER_STAGE) else (0.0, 0.0)


def report_rendered_files():
    """Installs the per-file reports; returns '' or why they were not."""
    try:
        from calibre.ebooks.pdf import html_writer as hw
        problem = beats_problem(hw)
        if not problem:
            beats = RenderBeats(render_stage(hw))
            hw.convert = beats.wrap_convert(hw.convert)
            hw.RenderManager = beats.wrap_manager(hw.RenderManager)
        return problem
    except Exception as exc:
        return f'{type(exc).__name__}: {exc}'

# }}}


# calibre's signal pipes {{{

class SignalPipe:
    """The self-pipe calibre's setup_unix_signals made for one render manager."""

    def __init__(self, owner):
        self.notifier = owner.signal_notifier
        self.ends = [(fd, identity(fd)) for fd in (int(self.notifier.socket()), wakeup_fd())]

    def close(self):
        from qt.core import sip
        if not sip.isdeleted(self.notifier):
            self.notifier.setEnabled(False)
        for fd, ident in self.ends:
            # Only the pipe calibre opened, never a number reused since.
            if ident is not None and identity(fd) == ident:
                os.close(fd)


def identity(fd):
    try:
        st = os.fstat(fd)
    except OSError:
        return None
    return st.st_dev, st.st_ino


def wakeup_fd():
    fd = signal.set_wakeup_fd(-1)
    signal.set_wakeup_fd(fd)
    return fd


@contextmanager
def signal_pipes_closed():
    """calibre's render manager opens a self-pipe for SIGINT and SIGTERM
    (setup_unix_signals) and never closes it, and it restores the handlers
    only around its event loop: after the book the pipes are closed and the
    wake-up descriptor and handlers are what they were before it."""
    try:
        from calibre.ebooks.pdf import html_writer as hw
        setup = hw.setup_unix_signals
    except (ImportError, AttributeError):
        setup = None
    if setup is None:
        yield
        return
    wakeup = wakeup_fd()
    handlers = {sig: signal.getsignal(sig) for sig in (signal.SIGINT, signal.SIGTERM)}
    pipes = []

    def recording_setup(owner):
        answer = setup(owner)
        try:
            pipes.append(SignalPipe(owner))
        except Exception:  # never calibre's failure: at worst the pipe stays
            traceback.print_exc()
        return answer

    hw.setup_unix_signals = recording_setup

    def restore():
        hw.setup_unix_signals = setup
        signal.set_wakeup_fd(wakeup)
        for sig, handler in handlers.items():
            if handler is not None:
                signal.signal(sig, handler)
        for pipe in pipes:
            pipe.close()
    try:
        yield
    finally:
        quietly(restore)

# }}}


# One book {{{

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


@contextmanager
def reporting_progress(progress):
    """ebook-convert's progress bar, also sending each fraction."""
    from calibre.ebooks.conversion import cli
    original = cli.ProgressBar

    class Reporting(original):
        def __call__(self, frac, msg=''):
            if msg is BEAT:
                progress.beat(frac)
                return
            original.__call__(self, frac, msg)
            progress(frac)

    cli.ProgressBar = Reporting
    try:
        yield
    finally:
        cli.ProgressBar = original


def run_ebook_convert(job, progress):
    """Runs ebook-convert's entry; returns None when it succeeded, else the reason."""
    from calibre.ebooks.conversion import cli
    args = ['ebook-convert', job['input'], job['output']] + job['options']
    try:
        with reporting_progress(progress), signal_pipes_closed():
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
        kept = KEEPER.profile() if KEEPER is not None else None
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


def convert_book(job, channel, notice):
    """Converts one job and sends its end; any failure is this book's only."""
    try:
        log = open_log(job['log'])
    except OSError as exc:
        reason = coded('log-unwritable', exc.strerror or exc)
    else:
        with output_into(log):
            if notice:
                try:
                    print(notice, flush=True)
                except OSError:
                    pass
            state = quietly(JobState)
            reason = run_ebook_convert(job, Progress(job['id'], channel.send, channel.offer))
            if KEEPER is not None:
                quietly(lambda: KEEPER.book_ended(reason is None))
            if state is not None:
                quietly(state.forget)
                quietly(settle_heap)
    channel.send({'id': job['id'], 'done': True} if reason is None else {'id': job['id'], 'failed': reason})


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

# }}}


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


def main():
    channel, jobs = take_descriptors()
    problem = lift_render_wait()
    notice = ''
    if problem:
        notice = f"quorvane-worker: calibre's fixed render wait is kept ({problem})"
        say(notice)
    inbox = Inbox(jobs)
    renderers = limit_renderers(renderers_wanted(os.environ), granted=inbox.granted)
    if renderers:
        say(f'renderers are started as calibre decides ({renderers})')
    elif renderers_wanted(os.environ) and not quietly(growing_calibre):
        say("the last books start no more renderers (calibre's render manager hands out work otherwise)")
    beats = report_rendered_files()
    if beats:
        say(f'no progress is reported per rendered file ({beats})')
    kept = keep_renderers()  # last: it wraps what the others made
    if kept:
        say(f'renderers are started for each book ({kept})')
    channel.send({'ready': True, 'fast': not problem})
    for line in inbox:
        if not line.strip():
            continue
        job, job_id, why = parse_job(line.decode('utf-8', 'replace'))
        if job is not None:
            inbox.current = job['id']
            convert_book(job, channel, notice)
            inbox.current = None
            notice = ''  # said once
        elif job_id is not None:
            channel.send({'id': job_id, 'failed': coded('unusable-job', why)})
        else:
            say(f'skipped an input line: {why}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
