"""The worker's own decisions, run inside calibre's interpreter:
calibre-debug -e tests/convert/backends/worker_unit_test.py -- WORKER_DIR
"""

import contextlib
import io
import json
import os
import signal
import sys
import tempfile
import types
import unittest

WORKER = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else 'convert/backends/worker')
DATA = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), 'data')
sys.path.insert(0, WORKER)
import failure_reasons  # noqa: E402
import fast_print  # noqa: E402
import kept_renderers  # noqa: E402
import one_book  # noqa: E402
import progress_bar  # noqa: E402
import quorvane_worker as qw  # noqa: E402
import render_beats  # noqa: E402
import renderer_share  # noqa: E402
import signal_pipes  # noqa: E402


def records(name, fields):
    """The records of a shared table in tests/data (the program's tests read it too)."""
    with open(os.path.join(DATA, name), encoding='utf-8') as f:
        for line in f.read().split('\n'):
            if line and not line.startswith('#'):
                yield line.split('\t', fields - 1)


class Protocol(unittest.TestCase):

    def test_jobs_read_as_the_shared_table_says(self):
        jobs = 0
        for direction, verdict, line in records('worker_protocol.txt', 3):
            if not direction.startswith('job'):
                continue
            jobs += 1
            with self.subTest(line=line):
                kind, _, rest = verdict.partition(' ')
                job, fail_id, why = qw.parse_job(line)
                if kind == 'usable':
                    self.assertEqual((job['id'] if job else None, fail_id, why), (int(rest), None, None))
                    self.assertEqual(set(job), {'id', 'input', 'output', 'log', 'options'})
                elif kind == 'unusable':
                    job_id, _, reason = rest.partition(' ')
                    self.assertEqual((job, fail_id, why), (None, int(job_id), reason))
                else:
                    self.assertEqual((job, fail_id, why), (None, None, rest))
        self.assertGreater(jobs, 10)

    def test_grants_read_as_the_shared_table_says(self):
        grants = 0
        for direction, verdict, line in records('worker_protocol.txt', 3):
            if not direction.startswith('grant'):
                continue
            grants += 1
            with self.subTest(line=line):
                kind, *rest = verdict.split(' ')
                wanted = (int(rest[0]), int(rest[1])) if kind == 'renderers' else None
                self.assertEqual(qw.parse_grant(line), (True, wanted))
        self.assertGreater(grants, 8)
        # A job, or anything else, is no grant.
        for direction, _, line in records('worker_protocol.txt', 3):
            if direction.startswith('job'):
                self.assertEqual(qw.parse_grant(line), (False, None))

    def test_the_inbox_keeps_jobs_in_order_and_grants_for_their_book(self):
        read, write = os.pipe()
        inbox = qw.Inbox(os.fdopen(read, 'rb'))
        lines = [b'{"id": 1, "input": "/a"}\n', b'{"id":2,"renderers":3}\n', b'{"id":2,"renderers":0}\n',
                 b'not json\n', b'{"id": 2, "input": "/b"}\n']
        with os.fdopen(write, 'wb') as host:
            host.write(b''.join(lines))
        self.assertEqual(list(inbox), [lines[0], lines[3], lines[4]])  # ends with the input
        self.assertEqual(inbox.granted(), 0)  # no book under way
        inbox.current = 1
        self.assertEqual(inbox.granted(), 0)  # granted to another book
        inbox.current = 2
        self.assertEqual(inbox.granted(), 3)  # the unusable grant after it changed nothing

    def test_answers_are_the_shared_tables_form(self):
        """Each answer the worker builds, written as its channel writes it,
        is byte for byte the table's line for that verdict."""
        builders = {
            'ready': lambda: qw.ready(),
            'progress': lambda job_id, frac: qw.progress(int(job_id), float(frac)),
            'alive': lambda job_id: qw.alive(int(job_id)),
            'done': lambda job_id: qw.ended(int(job_id), None),
            # The reason itself, calibre's words or one of the program's by its code, is the next test's.
            'failed': lambda job_id, *_: qw.ended(int(job_id), json.loads(line)['failed']),
        }
        kinds = set()
        for direction, verdict, line in records('worker_protocol.txt', 3):
            if direction != 'answer!':
                continue
            kind, *args = verdict.split(' ')
            kinds.add(kind)
            with self.subTest(line=line):
                read, write = os.pipe()
                qw.Channel(write).send(builders[kind](*args))
                os.close(write)
                with os.fdopen(read, 'rb') as sent:
                    self.assertEqual(sent.read(), (line + '\n').encode('utf-8'))
        self.assertEqual(kinds, set(builders))

    def test_its_own_reasons_are_the_shared_tables(self):
        """Each failure the worker words by its code leaves it, through the
        worker's own path to it, in the form the table gives the program."""
        from unittest import mock
        from calibre.ebooks import DRMError
        from calibre.ebooks.conversion import cli

        def converted(**outcome):
            with tempfile.TemporaryDirectory() as folder:
                job = {'id': 5, 'input': os.path.join(folder, 'a.lit'), 'output': os.path.join(folder, 'a.pdf'),
                       'log': os.path.join(folder, 'a.log'), 'options': []}
                for path in (job['output'], job['log']):
                    open(path, 'wb').close()  # calibre made an empty PDF and said nothing
                with mock.patch.object(cli, 'main', **outcome), contextlib.redirect_stderr(io.StringIO()):
                    return one_book.run_ebook_convert(job, qw.Progress(5, lambda obj: None))

        def unwritable_log(*_):
            read, write = os.pipe()
            job = {'id': 5, 'input': '/b/a.lit', 'output': '/o/a.pdf', 'log': '/nowhere/at/all/a.log', 'options': []}
            reason = one_book.convert_book(job, qw.Progress(5, lambda obj: None), '')
            qw.Channel(write).send(qw.ended(5, reason))
            os.close(write)
            with os.fdopen(read, 'rb') as sent:
                return json.loads(sent.read())['failed']
        made = {
            'drm': lambda: converted(side_effect=DRMError('Cannot access DRM-protected book')),
            'no-pdf': lambda: converted(return_value=0),
            'status': lambda status: converted(return_value=int(status)),
            'log-unwritable': unwritable_log,
        }
        coded = {}
        for direction, _, line in records('worker_protocol.txt', 3):
            failed = json.loads(line).get('failed') if direction == 'answer!' else None
            if isinstance(failed, dict):
                coded[failed['code']] = failed
        # The real worker's test sends the unusable job.
        self.assertEqual(set(coded), set(made) | {'unusable-job'})
        for code, failed in coded.items():
            if code in made:
                with self.subTest(code=code):
                    self.assertEqual(made[code](*failed.get('args', [])), failed)

    def test_an_offer_to_a_full_pipe_is_dropped_without_waiting(self):
        read, write = os.pipe()
        self.addCleanup(os.close, read)
        self.addCleanup(os.close, write)
        os.set_blocking(write, False)
        filler = 0
        with contextlib.suppress(BlockingIOError):
            while True:
                filler += os.write(write, b'x' * 4096)
        os.set_blocking(write, True)  # as the host's pipe is
        channel = qw.Channel(write)
        previous = signal.alarm(120)  # a blocked write ends the run rather than hang it
        try:
            self.assertFalse(channel.offer({'id': 1, 'progress': 0.5}))
            os.read(read, 65536)
            self.assertTrue(channel.offer({'id': 1, 'progress': 0.75}))
        finally:
            signal.alarm(previous)
        os.set_blocking(read, False)
        rest = b''
        with contextlib.suppress(BlockingIOError):
            while True:
                rest += os.read(read, 65536)
        self.assertEqual(rest.lstrip(b'x'), b'{"id": 1, "progress": 0.75}\n')
        self.assertEqual(len(rest) - len(rest.lstrip(b'x')), filler - 65536)


class Progress(unittest.TestCase):

    def test_fractions(self):
        table = [
            ([0.01, 0.34, 0.2, 0.5], [0.01, 0.34, 0.5]),    # never back
            ([0.1, 0.105, 0.111, 1.0, 1.0], [0.1, 0.111, 1.0]),  # only visible steps; 1 once
            ([-0.5, 2, 'x', None], [0.0, 1.0]),            # clamped; junk ignored
            ([0.995, 1.0], [0.995, 1.0]),                  # the end always shows
        ]
        for fractions, expected in table:
            with self.subTest(fractions=fractions):
                sent = []
                progress = qw.Progress(9, sent.append)
                for f in fractions:
                    progress(f)
                self.assertEqual(sent, [{'id': 9, 'progress': f} for f in expected])

    def test_beats(self):
        table = [
            # every beat is sent, also below the visible step; one at the same share says alive
            ([(0.703, None), (0.7426, 'beat'), (0.745, 'beat'), (0.745, 'beat')], [0.703, 0.7426, 0.745, 'alive']),
            ([(0.8, None), (0.5, 'beat'), (0.805, None)], [0.8, 'alive']),  # never back
            ([(2, 'beat'), ('x', 'beat'), (0.3, 'beat')], [1.0, 'alive']),   # clamped; junk ignored
            ([(0.5, 'full'), (0.505, None)], [0.505]),                      # a dropped beat counts for nothing
            ([(0.2, None), (0.2, 'full'), (0.3, 'beat')], [0.2, 0.3]),      # so does a dropped alive
        ]
        for steps, expected in table:
            with self.subTest(steps=steps):
                sent, room = [], []

                def offer(obj):
                    if room[-1]:
                        sent.append(obj)
                    return room[-1]
                progress = qw.Progress(9, sent.append, offer)
                for frac, kind in steps:
                    room.append(kind != 'full')
                    (progress.beat if kind else progress)(frac)
                self.assertEqual(sent, [{'id': 9, 'alive': True} if f == 'alive' else {'id': 9, 'progress': f}
                                        for f in expected])


class RenderBeats(unittest.TestCase):

    def test_each_file_reports_within_the_stage(self):
        reports = []
        beats = render_beats.RenderBeats((0.1, 0.7))
        beats.file_done(1, 3)  # no conversion under way: nothing
        beats.report = lambda frac, msg: reports.append((round(frac, 4), msg))
        for done, total in ((1, 3), (2, 3), (3, 3), (4, 3), (1, 0)):
            beats.file_done(done, total)
        self.assertEqual(reports, [(0.3, ''), (0.5, ''), (0.7, ''), (0.7, '')])
        self.assertTrue(all(msg is render_beats.BEAT for _, msg in reports))

    def test_a_failing_report_never_reaches_the_qt_slot(self):
        beats = render_beats.RenderBeats((0.1, 0.7))
        for exc in (OSError('the host went away'), SystemExit(1)):
            with self.subTest(exc=repr(exc)):
                def report(frac, msg):
                    raise exc
                beats.report = report
                said = io.StringIO()
                with contextlib.redirect_stderr(said):
                    beats.file_done(1, 2)
                self.assertIn(type(exc).__name__, said.getvalue())

    def test_reports_follow_the_conversion_under_way(self):
        beats = render_beats.RenderBeats((0.1, 0.7))
        seen = []

        def convert(opf_path, opts, metadata=None, report_progress=lambda x, y: None):
            seen.append(beats.report)
            return opf_path
        wrapped = beats.wrap_convert(convert)
        mine = object()
        self.assertEqual((wrapped('a.opf', None, report_progress=mine), wrapped('b.opf', None)), ('a.opf', 'b.opf'))
        self.assertIs(seen[0], mine)
        self.assertIsNotNone(seen[1])
        self.assertIsNone(beats.report)


class ProgressBar(unittest.TestCase):

    def test_calibres_bar_reports_fractions_and_beats(self):
        from calibre.ebooks.conversion import cli
        original = cli.ProgressBar
        heard = []

        class Progress:
            def __call__(self, frac):
                heard.append(('progress', frac))

            def beat(self, frac):
                heard.append(('beat', frac))
        logged = []
        with progress_bar.reporting_progress(Progress()):
            bar = cli.ProgressBar(logged.append)
            bar(0.5, 'Converting input')
            bar(0.6, render_beats.BEAT)
        self.assertIs(cli.ProgressBar, original)
        self.assertEqual(heard, [('progress', 0.5), ('beat', 0.6)])
        self.assertEqual(logged, ['50% Converting input'])  # a beat is never on calibre's bar

    def test_a_calibre_with_another_bar_is_left_alone(self):
        from calibre.ebooks.conversion import cli
        self.assertEqual(progress_bar.bar_problem(cli), '')

        class Bar:
            def __call__(self, frac, msg, extra=None):
                pass
        table = [
            ('no bar', types.SimpleNamespace(), 'no ProgressBar'),
            ('not a class', types.SimpleNamespace(ProgressBar=print), 'no ProgressBar'),
            ('called otherwise', types.SimpleNamespace(ProgressBar=Bar), 'takes other arguments'),
        ]
        for name, module, problem in table:
            with self.subTest(name):
                self.assertIn(problem, progress_bar.bar_problem(module))
        from unittest import mock
        with mock.patch.object(cli, 'ProgressBar', Bar):
            with progress_bar.reporting_progress(None):
                self.assertIs(cli.ProgressBar, Bar)


class SignalPipes(unittest.TestCase):
    """calibre's own setup_unix_signals, as its render manager calls it."""

    def test_the_pipes_calibre_opens_are_closed_after_the_book(self):
        from calibre.gui2 import ensure_app
        from calibre.ebooks.pdf import html_writer as hw
        from qt.core import QObject, sip

        class Owner(QObject):  # what calibre's render manager offers it
            def signal_received(self, read_fd):
                pass
        ensure_app()
        for owner_deleted in (False, True):
            with self.subTest(owner_deleted=owner_deleted):
                before = sorted(os.listdir('/proc/self/fd'))
                wakeup, handlers = signal_pipes.wakeup_fd(), [signal.getsignal(s) for s in (signal.SIGINT, signal.SIGTERM)]
                owners = [Owner(), Owner()]
                with signal_pipes.signal_pipes_closed():
                    for owner in owners:
                        hw.setup_unix_signals(owner)
                    self.assertEqual(len(os.listdir('/proc/self/fd')), len(before) + 4)
                    self.assertNotEqual(signal_pipes.wakeup_fd(), wakeup)
                    if owner_deleted:
                        for owner in owners:
                            sip.delete(owner)
                self.assertEqual(sorted(os.listdir('/proc/self/fd')), before)
                self.assertEqual(signal_pipes.wakeup_fd(), wakeup)
                self.assertEqual([signal.getsignal(s) for s in (signal.SIGINT, signal.SIGTERM)], handlers)


class FullDisk(unittest.TestCase):

    def test_a_log_that_cannot_be_written_never_stops_the_worker(self):
        from unittest import mock
        # The worker's own stdout, as calibre-debug gives it (the test runner's would hide the fault).
        real = io.TextIOWrapper(io.FileIO(1, 'w', closefd=False), write_through=True)
        with mock.patch.object(sys, 'stdout', real):
            full = os.open('/dev/full', os.O_WRONLY)  # every write: ENOSPC
            with one_book.output_into(full):
                print('calibre says something' * 1000)
                sys.stdout.buffer.write(b'and its own bytes')
                print('and once more', flush=True)
            self.assertIs(sys.stdout, real)

    def test_a_nearly_full_disk_gets_no_log(self):
        import tempfile
        from unittest import mock
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'book.log')
            for free_blocks, kept in ((1 << 20, True), (10, False)):
                room = types.SimpleNamespace(f_bavail=free_blocks, f_frsize=4096)
                with self.subTest(free_blocks=free_blocks), mock.patch.object(one_book.os, 'fstatvfs', return_value=room):
                    fd = one_book.open_log(path)
                    try:
                        self.assertEqual(os.path.samefile(f'/proc/self/fd/{fd}', path), kept)
                        self.assertEqual(os.path.samefile(f'/proc/self/fd/{fd}', os.devnull), not kept)
                    finally:
                        os.close(fd)


class ClearUp(unittest.TestCase):

    def test_the_heap_is_settled_once_after_the_first_book(self):
        import gc
        self.addCleanup(gc.unfreeze)
        self.addCleanup(setattr, one_book, 'HEAP_SETTLED', one_book.HEAP_SETTLED)
        gc.unfreeze()
        one_book.HEAP_SETTLED = False
        one_book.settle_heap()
        settled = gc.get_freeze_count()
        self.assertGreater(settled, 1000)  # calibre's modules and what the book loaded
        later_book = [[n] for n in range(1000)]
        one_book.settle_heap()
        self.assertEqual(gc.get_freeze_count(), settled)  # a later book's objects stay collectable
        self.assertTrue(later_book)

    def test_a_book_left_in_calibres_plugins_is_forgotten(self):
        from calibre.customize.ui import plugin_for_output_format
        pdf = plugin_for_output_format('pdf')
        kept = dict(vars(pdf))
        state = one_book.JobState()
        with open(__file__, 'rb') as book:
            pdf.oeb = book  # what PDF output's convert keeps until the next book
            state.forget()
            self.assertFalse(hasattr(pdf, 'oeb'))
        self.assertEqual(vars(pdf), kept)

    def test_a_failing_clear_up_never_fails_the_book(self):
        def broken():
            raise OSError('the temporary folder went away')
        said = io.StringIO()
        with contextlib.redirect_stdout(said), contextlib.redirect_stderr(io.StringIO()):
            self.assertIsNone(one_book.quietly(broken))
        self.assertIn('the book is not affected', said.getvalue())
        self.assertEqual(one_book.quietly(lambda: 'state'), 'state')


class Reasons(unittest.TestCase):

    def test_the_shared_table(self):
        cases = 0
        for tail, reason in records('log_reasons.txt', 2):
            cases += 1
            with self.subTest(tail=tail):
                text = tail.replace('\\n', '\n').replace('\\r', '\r').replace('\\t', '\t')
                self.assertEqual(failure_reasons.log_tail_reason(text), reason)
        self.assertGreater(cases, 10)

    def test_exceptions(self):
        from calibre.ebooks import DRMError
        table = [
            (DRMError(), {'code': 'drm'}),
            (DRMError('encrypted'), {'code': 'drm'}),
            (ValueError('Not a LIT file'), 'Not a LIT file'),
            (KeyError(), 'KeyError'),
            (RuntimeError('two\n  lines'), 'two lines'),
        ]
        for exc, reason in table:
            with self.subTest(exc=repr(exc)):
                self.assertEqual(failure_reasons.exception_reason(exc), reason)
        long = failure_reasons.exception_reason(ValueError('x' * 1000))
        self.assertEqual(len(long), failure_reasons.REASON_LIMIT)
        self.assertTrue(long.endswith('\u2026'))


def altered(**changes):
    """A copy of calibre's html_writer names with some replaced."""
    from calibre.ebooks.pdf import html_writer as hw
    names = {'Renderer': hw.Renderer, 'RenderManager': hw.RenderManager, 'convert': hw.convert}
    names.update(changes)
    return types.SimpleNamespace(**names)


def subclass(base, **methods):
    return type('Changed' + base.__name__, (base,), methods)


class Internals(unittest.TestCase):

    def test_this_calibre_is_as_expected(self):
        from calibre.ebooks.pdf import html_writer as hw
        self.assertEqual(fast_print.internals_problem(hw), '')

    def test_other_calibres(self):
        from calibre.ebooks.pdf import html_writer as hw
        table = [
            ('no manager', altered(RenderManager=None), 'no Renderer or RenderManager'),
            ('load_finished renamed', altered(Renderer=subclass(hw.Renderer, load_finished=None)),
             'Renderer.load_finished is missing'),
            ('load_finished takes more', altered(Renderer=subclass(
                hw.Renderer, load_finished=lambda self, ok, extra: None)), 'takes other arguments'),
            ('no fixed wait any more', altered(Renderer=subclass(
                hw.Renderer, load_finished=lambda self, ok: self.print_to_pdf())), 'no longer uses settle_time'),
            ('workers made otherwise', altered(RenderManager=subclass(
                hw.RenderManager, create_worker=lambda self: self.spawn())), 'no longer uses Renderer'),
            ('maths waited for otherwise', altered(RenderManager=subclass(
                hw.RenderManager, assign_work=lambda self: self.has_maths and self.convert_html_file())),
             'no longer waits for MathJax'),
            ('convert builds no manager', altered(convert=lambda *a, **k: None), 'no longer uses RenderManager'),
        ]
        for name, module, problem in table:
            with self.subTest(name):
                self.assertIn(problem, fast_print.internals_problem(module))


class KeptRenderers(unittest.TestCase):

    def test_this_calibre_can_keep_its_renderers(self):
        from calibre.ebooks.pdf import html_writer as hw
        self.assertEqual(kept_renderers.keeping_problem(hw), '')

    def test_other_calibres_keep_renderers_per_book(self):
        from calibre.ebooks.pdf import html_writer as hw

        def module(**changes):
            names = {n: getattr(hw, n) for n in ('RenderManager', 'UrlSchemeHandler', 'Renderer', 'setup_unix_signals',
                                                 'job_for_name')}
            names.update(changes, __name__=hw.__name__)
            return types.SimpleNamespace(**names)
        table = [
            ('no handler', module(UrlSchemeHandler=None), 'no RenderManager, UrlSchemeHandler'),
            ('files served otherwise', module(UrlSchemeHandler=subclass(
                hw.UrlSchemeHandler, requestStarted=lambda self, rq: self.book.read(rq))), 'no longer uses container'),
            ('books elsewhere', module(job_for_name=lambda c, name, m, p: ('/files/' + name, p, name)),
             'no longer under /book/'),
        ]
        for name, altered_module, problem in table:
            with self.subTest(name):
                self.assertIn(problem, kept_renderers.keeping_problem(altered_module))

    def test_a_books_files_are_read_under_its_prefix(self):
        container = types.SimpleNamespace(mime_map={'index.html': 'application/xhtml+xml'}, root='/tmp/book',
                                          open=lambda name, mode='rb': name)
        files = kept_renderers.BookFiles(container, 'quorvane-3/')
        for asked, read in (('quorvane-3/index.html', 'index.html'), ('quorvane-3/sub/a.css', 'sub/a.css'),
                            ('quorvane-3/quorvane-2/a.css', 'quorvane-2/a.css')):
            self.assertEqual(files.open(asked), read)
        # Outside the book's prefix: an earlier book's address, or above the book.
        for asked in ('index.html', 'quorvane-30/x.css', 'quorvane-2/a.css', 'quorvane-3'):
            with self.assertRaises(FileNotFoundError):
                files.open(asked)
            self.assertIsNone(files.mime_map.get(asked))
        self.assertEqual(files.mime_map.get('quorvane-3/index.html'), 'application/xhtml+xml')
        self.assertIsNone(files.mime_map.get('quorvane-3/missing.css'))
        self.assertEqual(files.root, '/tmp/book')

    def test_one_manager_for_every_book_until_one_fails_or_fonts_change(self):
        from calibre.gui2 import ensure_app
        from qt.core import QObject, sip
        ensure_app()
        made, pipes = [], []

        class Page(QObject):  # leaves its document at once, unless its renderer is stuck
            def __init__(self):
                QObject.__init__(self)
                self.log, self.address, self.stuck = None, None, False

            def setUrl(self, url):
                self.address = url

            def url(self):
                return self.address

            def isLoading(self):
                return self.stuck

        class Manager(QObject):
            def __init__(self, opts, log, container):
                QObject.__init__(self)
                made.append(self)
                self.opts, self.log, self.max_workers = opts, log, 1
                self.interceptor = types.SimpleNamespace(log=log)
                self.url_handler = types.SimpleNamespace(container=container)
                self.profile = QObject()
                self.workers = [Page()]
                self.original_signal_handlers = setup(self)

            def convert_html_files(self, jobs, *args, **kwargs):
                self.converted = jobs
                return {}

        class Renderer:
            def __init__(self, opts):
                self.size = opts.pdf_default_font_size

        def setup(owner):
            owner.signal_notifier = QObject(owner)
            pipes.append(owner.signal_notifier)
            return {}
        hw = types.SimpleNamespace(__name__='fake', RenderManager=Manager, Renderer=Renderer, setup_unix_signals=setup)
        keeper = kept_renderers.RendererKeeper(hw)
        opts = types.SimpleNamespace(pdf_default_font_size=20)

        def book(n):
            return types.SimpleNamespace(mime_map={}, name=n)
        first = keeper(opts, 'log 1', book(1))
        first.convert_html_files([('/book/index.html', 'layout', 'index.html'), ('/mathjax/x.js', 'layout', 'x')])
        prefix = keeper.prefix
        self.assertRegex(prefix, '^[0-9a-f]{16}/$')
        self.assertEqual(first.converted, [('/book/' + prefix + 'index.html', 'layout', 'index.html'),
                                           ('/mathjax/x.js', 'layout', 'x')])
        keeper.book_ended(True)
        self.assertEqual(first.workers[0].url().toString(), 'about:blank')  # its document left with the book
        self.assertIsNone(first.url_handler.container)
        first.workers.append(Page())  # a renderer granted for the first book
        second = keeper(opts, 'log 2', book(2))
        self.assertIs(second, first)
        self.assertEqual((len(second.workers), second.workers[0].log, second.log, second.interceptor.log),
                         (1, 'log 2', 'log 2', 'log 2'))
        self.assertEqual(second.url_handler.container.container.name, 2)
        self.assertEqual(len(pipes), 2)  # TERM is heard in this book too
        second.convert_html_files([('/book/index.html', 'layout', 'index.html')])
        self.assertNotEqual(keeper.prefix, prefix)
        self.assertEqual(second.converted, [('/book/' + keeper.prefix + 'index.html', 'layout', 'index.html')])
        keeper.book_ended(False)
        self.assertTrue(sip.isdeleted(first))  # a failed book's renderers are not trusted again
        third = keeper(opts, 'log 3', book(3))
        self.assertEqual(len(made), 2)
        keeper.book_ended(True)
        keeper.book_ended(False)  # a book that failed before it rendered: the manager stays
        self.assertFalse(sip.isdeleted(third))
        self.assertIs(keeper(opts, 'log 3', book(3)), third)
        third.workers[0].stuck = True  # a script that keeps its renderer busy
        self.addCleanup(setattr, kept_renderers, 'LEAVE_WAIT', kept_renderers.LEAVE_WAIT)
        kept_renderers.LEAVE_WAIT = 0.05
        keeper.book_ended(True)
        self.assertTrue(sip.isdeleted(third))
        third = keeper(opts, 'log 3', book(3))
        self.assertEqual(len(made), 3)
        fourth = keeper(types.SimpleNamespace(pdf_default_font_size=12), 'log 4', book(4))
        self.assertEqual(len(made), 4)  # other fonts: renderers made for them
        self.assertTrue(sip.isdeleted(third))
        self.assertIsNot(fourth, third)


class Renderers(unittest.TestCase):

    def test_a_worker_starts_no_more_renderers_than_its_share(self):
        from calibre.ebooks.pdf import html_writer as hw
        self.assertIn('max_workers', hw.RenderManager.__init__.__code__.co_names)  # this calibre decides there

        class Manager:
            def __init__(self, opts):
                self.max_workers = 8

        for share, started in ((1, 1), (3, 3), (16, 8)):
            with self.subTest(share=share):
                module = types.SimpleNamespace(RenderManager=Manager)
                self.assertEqual(renderer_share.limit_renderers(share, module), '')
                self.assertEqual(module.RenderManager(None).max_workers, started)
        module = types.SimpleNamespace(RenderManager=Manager)
        self.assertEqual(renderer_share.limit_renderers(0, module), '')
        self.assertIs(module.RenderManager, Manager)  # no share: calibre's own number

    def test_a_book_grows_its_renderers_once_granted_more(self):
        from calibre.ebooks.pdf import html_writer as hw
        self.assertTrue(renderer_share.can_grow(hw.RenderManager))  # this calibre hands out work as the fake does

        class Renderer:
            def __init__(self):
                self.working = False

        class Manager:
            def __init__(self, opts):
                self.max_workers = 8
                self.workers, self.pending = [], []

            def create_worker(self):
                self.workers.append(Renderer())

            def assign_work(self):  # calibre's: waiting files to idle renderers
                for w in self.workers:
                    if not w.working and self.pending:
                        self.pending.pop()
                        w.working = True

            def work_done(self, worker, result):
                worker.working = False
                if any(w.working for w in self.workers):
                    return

        grant = [0]
        module = types.SimpleNamespace(RenderManager=Manager)
        self.assertEqual(renderer_share.limit_renderers(1, module, granted=lambda: grant[0]), '')
        m = module.RenderManager(None)
        m.create_worker()
        m.pending = ['f1', 'f2', 'f3', 'f4', 'f5']
        m.assign_work()
        self.assertEqual((len(m.workers), len(m.pending)), (1, 4))  # its share only
        grant[0] = 3
        m.assign_work()
        self.assertEqual((len(m.workers), len(m.pending)), (3, 2))  # two more, each with a file
        m.work_done(m.workers[0], b'')
        m.work_done(m.workers[1], b'')
        m.pending = ['f6']
        m.assign_work()
        self.assertEqual((len(m.workers), len(m.pending)), (3, 0))  # an idle renderer took it: none added
        grant[0] = 1
        m.assign_work()
        self.assertEqual(len(m.workers), 3)  # never fewer than it has

        def broken():
            raise RuntimeError('no more renderers')
        m.create_worker = broken
        grant[0], m.pending = 8, ['f7', 'f8', 'f9', 'f10']
        for w in m.workers:
            w.working = False
        with contextlib.redirect_stderr(io.StringIO()):
            m.assign_work()
        self.assertEqual(len(m.pending), 1)  # calibre's hand-out still ran

    def test_a_manager_that_hands_out_work_otherwise_never_grows(self):
        class Manager:  # hands out work from elsewhere than pending
            def __init__(self, opts):
                self.max_workers = 8
                self.workers, self.pending = [], ['f1', 'f2']

            def create_worker(self):
                self.workers.append(types.SimpleNamespace(working=False))

            def assign_work(self):
                self.assigned = True

            def work_done(self, worker, result):
                pass

        module = types.SimpleNamespace(RenderManager=Manager)
        self.assertFalse(renderer_share.can_grow(Manager))
        self.assertEqual(renderer_share.limit_renderers(2, module, granted=lambda: 8), '')
        m = module.RenderManager(None)
        said = io.StringIO()
        with contextlib.redirect_stderr(said):
            m.assign_work()
        self.assertTrue(m.assigned)
        self.assertEqual((m.max_workers, m.workers, said.getvalue()), (2, [], ''))

    def test_a_calibre_that_decides_otherwise_is_left_alone(self):
        class Manager:
            def __init__(self, opts):
                self.renderers = 8
        module = types.SimpleNamespace(RenderManager=Manager)
        self.assertIn('no longer decides max_workers', renderer_share.limit_renderers(2, module))
        self.assertIs(module.RenderManager, Manager)

    def test_the_share_as_the_host_gives_it(self):
        for value, wanted in (('2', 2), ('', 0), ('x', 0), ('-3', 0)):
            self.assertEqual(renderer_share.renderers_wanted({'QUORVANE_RENDERERS': value}), wanted)
        self.assertEqual(renderer_share.renderers_wanted({}), 0)


if __name__ == '__main__':
    # calibre-debug runs this file in its own namespace, so the cases are named.
    suite = unittest.TestSuite(unittest.defaultTestLoader.loadTestsFromTestCase(case)
                               for case in (Protocol, Progress, ProgressBar, RenderBeats, SignalPipes, FullDisk, ClearUp, Reasons,
                                            Internals, KeptRenderers, Renderers))
    sys.exit(not unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful())
