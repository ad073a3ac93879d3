"""The real conversion worker over its line protocol, driven as the host
drives it, against plain ebook-convert. Runs inside calibre's interpreter
(for its PDF outline reader):

calibre-debug -e tests/convert/backends/worker_test.py -- SOURCE_DIR
"""

import json
import os
import random
import re
import resource
import selectors
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else '.')
WORKER = os.path.join(SOURCE, 'convert', 'backends', 'worker')
LAUNCHER = os.path.join(WORKER, 'convert-worker')
SAMPLES = os.path.join(SOURCE, 'resources', 'samples')
ANSWER_WAIT = 600  # seconds; only to end a hung worker, never a speed check
SPINE_FILES = 6  # HTML files in the spine book: calibre renders each on its own
# Descriptors a book may open beyond those the worker keeps (about 20 at the
# peak here); a book that left two behind would use them up within the books.
FD_HEADROOM = 32
LIMITED_BOOKS = FD_HEADROOM // 2 + 1
IDLE_WAIT = 60  # seconds for calibre's renderer to close a dropped page's sockets
sys.path.insert(0, os.path.join(SOURCE, 'bench'))
import make_books  # noqa: E402


def table_answer(code):
    """The answer failing a book with one of the program's own reasons, as
    the shared protocol table has it (the program's test reads it too)."""
    with open(os.path.join(SOURCE, 'tests', 'data', 'worker_protocol.txt'), encoding='utf-8') as f:
        for line in f.read().split('\n'):
            direction, _, rest = line.partition('\t')
            answer = json.loads(rest.partition('\t')[2]) if direction == 'answer!' else {}
            if isinstance(answer.get('failed'), dict) and answer['failed']['code'] == code:
                return answer
    raise AssertionError(f'no {code} answer in the protocol table')


class Worker:
    """One worker process spoken to over its protocol."""

    def __init__(self, env, command=(LAUNCHER,)):
        self.stderr = tempfile.TemporaryFile()
        # Unbuffered: a line read never pulls the next ones out of the selector's sight.
        self.proc = subprocess.Popen(list(command), env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=self.stderr, bufsize=0)
        self.selector = selectors.DefaultSelector()
        self.selector.register(self.proc.stdout, selectors.EVENT_READ)
        self.lines = []  # every line read, to check the stream stays clean
        self.ready = self.read()

    def read(self):
        if not self.selector.select(ANSWER_WAIT):
            self.proc.kill()
            raise AssertionError('the worker did not answer')
        line = self.proc.stdout.readline()
        if not line:
            raise AssertionError(f'the worker ended (status {self.proc.wait()})')
        self.lines.append(line)
        return json.loads(line)

    def descriptors(self):
        return sorted(map(int, os.listdir(f'/proc/{self.proc.pid}/fd')))

    def renderers(self):
        """The pids of calibre's renderer processes: what the worker's web
        engine zygotes forked (they keep the zygote's command line)."""
        def children(pid):
            try:
                with open(f'/proc/{pid}/task/{pid}/children') as f:
                    return set(map(int, f.read().split()))
            except OSError:
                return set()

        def is_zygote(pid):
            try:
                with open(f'/proc/{pid}/cmdline', 'rb') as f:
                    return b'--type=zygote' in f.read()
            except OSError:
                return False
        return set().union(*(children(z) for z in children(self.proc.pid) if is_zygote(z)))

    def idle_descriptors(self, expected=None):
        """The descriptors once the renderer's own threads have closed the
        sockets of the pages a book dropped (within a second or so): the
        same on two reads a second apart, or the expected ones."""
        seen = self.descriptors()
        deadline = time.monotonic() + IDLE_WAIT
        while seen != expected and time.monotonic() < deadline:
            time.sleep(1)
            now = self.descriptors()
            if expected is None and now == seen:
                break
            seen = now
        return seen

    def send(self, text):
        self.proc.stdin.write(text.encode('utf-8') + b'\n')
        self.proc.stdin.flush()

    def convert(self, job):
        """Sends a job; returns its progress fractions and its end line."""
        self.send(json.dumps(job))
        return self.end_of(job['id'])

    def end_of(self, job_id):
        """The progress fractions of the book under way, up to its end line;
        its alive lines are counted in self.alive."""
        progress = []
        self.alive = 0
        while True:
            answer = self.read()
            if answer.get('id') != job_id:
                raise AssertionError(f'answer for another job: {answer}')
            if 'progress' in answer:
                progress.append(answer['progress'])
            elif answer == {'id': job_id, 'alive': True}:
                self.alive += 1
            else:
                return progress, answer

    def close(self):
        """Ends the input; returns the exit status and what remained on stdout."""
        self.proc.stdin.close()
        rest = self.proc.stdout.read()
        status = self.proc.wait(ANSWER_WAIT)
        self.stderr.seek(0)
        return status, rest, self.stderr.read().decode('utf-8', 'replace')


def test_env(home):
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, '.config'),
               QTWEBENGINE_DISABLE_SANDBOX='1')
    env.pop('QUORVANE_WORKER', None)
    return env


def pdf_facts(path):
    """Title, page count, page size and outline of a PDF."""
    from calibre.utils.podofo import get_podofo
    info = subprocess.run(['pdfinfo', path], capture_output=True, text=True, check=True).stdout
    fields = dict(line.split(':', 1) for line in info.splitlines() if ':' in line)
    doc = get_podofo().PDFDoc()
    doc.open(path)
    return {'title': fields['Title'].strip(), 'pages': int(fields['Pages']),
            'size': fields['Page size'].strip(), 'outline': doc.get_outline()}


def page_images(pdf, folder):
    os.makedirs(folder)
    subprocess.run(['pdftoppm', '-r', '60', pdf, os.path.join(folder, 'p')], check=True)
    names = sorted(os.listdir(folder))
    images = []
    for name in names:
        with open(os.path.join(folder, name), 'rb') as f:
            images.append(f.read())
    return images


class WorkerCase(unittest.TestCase):

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix='quorvane-worker-test-')
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.env = test_env(os.path.join(self.tmp, 'home'))
        os.makedirs(os.path.join(self.tmp, 'home'))

    def path(self, *parts):
        return os.path.join(self.tmp, *parts)

    def job(self, job_id, source, options=()):
        return {'id': job_id, 'input': source, 'output': self.path(f'.book-{job_id}.pdf.quorvane-x.pdf'),
                'log': self.path(f'converter-{job_id}.log'), 'options': list(options)}

    def chaptered_book(self, chapters=4):
        """A LIT book with chapters, so outlines have something to compare."""
        title, text, _ = make_books.novel(1, make_books.source_words(), chapters=chapters, paras=4)
        with open(self.path('chapters.html'), 'w', encoding='utf-8') as f:
            f.write(text)
        subprocess.run(['ebook-convert', self.path('chapters.html'), self.path('chapters.lit'), '--title', title],
                       env=self.env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return self.path('chapters.lit')

    def spine_book(self):
        """A LIT book whose spine is SPINE_FILES HTML files, a chapter each."""
        words, rng = make_books.source_words(), random.Random('spine')
        folder = self.path('spine')
        os.makedirs(folder)
        items, refs = [], []
        for n in range(1, SPINE_FILES + 1):
            with open(os.path.join(folder, f'chapter-{n}.html'), 'w', encoding='utf-8') as f:
                f.write('<?xml version="1.0" encoding="utf-8"?>\n<html xmlns="http://www.w3.org/1999/xhtml">'
                        f'<head><title>Chapter {n}</title></head><body>\n'
                        f'{make_books.chapter_html(rng, words, f"Chapter {n}", 6)}</body></html>\n')
            items.append(f'<item id="c{n}" href="chapter-{n}.html" media-type="application/xhtml+xml"/>')
            refs.append(f'<itemref idref="c{n}"/>')
        with open(os.path.join(folder, 'book.opf'), 'w', encoding='utf-8') as f:
            f.write('<?xml version="1.0" encoding="utf-8"?>\n'
                    '<package xmlns="http://www.idpf.org/2007/opf" version="2.0" unique-identifier="id">'
                    '<metadata xmlns:dc="http://purl.org/dc/elements/1.1/">'
                    '<dc:title>A Book in Files</dc:title><dc:language>en</dc:language>'
                    '<dc:identifier id="id">quorvane-spine</dc:identifier></metadata>'
                    f'<manifest>{"".join(items)}</manifest><spine>{"".join(refs)}</spine></package>\n')
        subprocess.run(['ebook-convert', os.path.join(folder, 'book.opf'), self.path('spine.lit')],
                       env=self.env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return self.path('spine.lit')

    def shim_worker(self, name, change):
        """The worker started through a script that first makes change (with
        the worker's modules importable), as a calibre or a host unlike
        ours would make it."""
        shim = self.path(name)
        with open(shim, 'w') as f:
            f.write(f'import sys\nsys.path.insert(0, {WORKER!r})\nimport quorvane_worker\n{change}'
                    'sys.exit(quorvane_worker.main())\n')
        return Worker(self.env, ('calibre-debug', '-e', shim))

    def plain(self, job):
        out = self.path(f'plain-{job["id"]}.pdf')
        run = subprocess.run(['ebook-convert', job['input'], out] + job['options'], env=self.env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.assertEqual(run.returncode, 0, job['input'])
        return out

    def assert_same_pdf(self, got, expected, label):
        facts = pdf_facts(got)
        self.assertEqual(facts, pdf_facts(expected), label)
        got_pages = page_images(got, self.path(f'pages-{label}-worker'))
        expected_pages = page_images(expected, self.path(f'pages-{label}-plain'))
        self.assertEqual(len(got_pages), facts['pages'], label)
        for number, (a, b) in enumerate(zip(got_pages, expected_pages), 1):
            self.assertTrue(a == b, f'{label}: page {number} differs from plain ebook-convert')
        return facts

    def assert_progress(self, progress, label):
        self.assertTrue(progress, f'{label}: no progress lines')
        self.assertEqual(progress, sorted(progress), label)
        self.assertTrue(all(0 <= p <= 1 for p in progress), label)
        self.assertEqual(progress[-1], 1.0, label)


class QualityGate(WorkerCase):

    def test_same_pages_title_and_outline_as_ebook_convert(self):
        books = [(os.path.join(SAMPLES, n), []) for n in sorted(os.listdir(SAMPLES)) if n.endswith('.lit')]
        self.assertEqual(len(books), 3)
        books.append((self.chaptered_book(), ['--paper-size', 'a4']))
        worker = Worker(self.env)
        self.assertEqual(worker.ready, {'ready': True})
        results, renderers = [], []
        for job_id, (source, options) in enumerate(books, 1):
            job = self.job(job_id, source, options)
            progress, end = worker.convert(job)
            self.assertEqual(end, {'id': job_id, 'done': True}, source)
            self.assert_progress(progress, source)
            with open(job['log'], encoding='utf-8') as f:
                self.assertIn('Output saved to', f.read())
            results.append(job)
            renderers.append(worker.renderers())
        # One renderer for every book: its pages, and their addresses, never mixed up books.
        self.assertTrue(renderers[0])
        self.assertEqual(renderers, [renderers[0]] * len(books))
        status, rest, said = worker.close()
        self.assertEqual((status, rest), (0, b''))
        self.assertNotIn('renderers are started for each book', said)
        self.assertNotIn("calibre's fixed render wait is kept", said)
        self.assertNotIn('no progress is reported', said)
        for job in results:
            facts = self.assert_same_pdf(job['output'], self.plain(job), os.path.basename(job['input']))
            self.assertNotEqual(facts['title'], '')
        self.assertTrue(pdf_facts(results[-1]['output'])['outline']['children'], 'the chaptered book has an outline')

    def test_two_workers_side_by_side_with_one_renderer_each(self):
        """As the program runs them on two cores: the same pages as plain
        ebook-convert, also for a book granted a second renderer as it
        converts (the run's last book, once the other worker is idle)."""
        env = dict(self.env, QUORVANE_RENDERERS='1')
        books = [self.chaptered_book()] + [os.path.join(SAMPLES, n) for n in sorted(os.listdir(SAMPLES))
                                           if n.endswith('.lit')][:1]
        workers = [Worker(env), Worker(env)]
        jobs = [self.job(100 + k, source, ['--paper-size', 'a4']) for k, source in enumerate(books)]
        for worker, job in zip(workers, jobs):  # both convert at once
            worker.send(json.dumps(job))
        workers[0].send(json.dumps({'id': jobs[0]['id'], 'renderers': 2}))
        for worker, job in zip(workers, jobs):
            self.assertEqual(worker.end_of(job['id'])[1], {'id': job['id'], 'done': True}, job['input'])
        for worker in workers:
            status, rest, said = worker.close()
            self.assertEqual((status, rest), (0, b''))
            self.assertNotIn('renderers are started as calibre decides', said)  # the share was taken
            self.assertNotIn('start no more renderers', said)
        with open(jobs[0]['log'], encoding='utf-8') as f:
            self.assertIn('quorvane-worker: 2 renderers from here on', f.read())
        for job in jobs:
            self.assert_same_pdf(job['output'], self.plain(job), f'side-by-side-{job["id"]}')


def rendering(progress, log):
    """The progress fractions sent while calibre rendered, and the percents of
    its own stage lines over that time, from the log ("70% Completed ...")."""
    stages = [(int(m.group(1)), m.group(2)) for m in re.finditer(r'^(\d{1,3})% (.+)$', log, re.MULTILINE)]
    percent = dict((what, pct) for pct, what in stages)
    start, done = percent['Completed markup transformation'], percent['Rendered all HTML as PDF']
    return ([p for p in progress if start / 100 <= p < (done + 1) / 100],
            [pct for pct, _ in stages if start <= pct <= done])


class RenderProgress(WorkerCase):

    def test_every_rendered_file_reports_and_the_pages_stay_the_same(self):
        worker = Worker(self.env)
        job = self.job(1, self.spine_book())
        progress, end = worker.convert(job)
        self.assertEqual(end, {'id': 1, 'done': True})
        self.assertEqual(worker.close()[:2], (0, b''))
        self.assert_progress(progress, 'spine')
        with open(job['log'], encoding='utf-8') as f:
            sent, stages = rendering(progress, f.read())
        self.assertGreaterEqual(len(sent), SPINE_FILES, progress)
        self.assertGreater(len(sent), len(stages), progress)
        self.assert_same_pdf(job['output'], self.plain(job), 'spine')

    def test_a_calibre_that_reports_no_render_stage_says_each_file_keeps_the_book_alive(self):
        # A stand-in for a calibre whose convert reports other fractions around
        # rendering: each file rendered comes no further, and says so.
        worker = self.shim_worker('no_stage.py', 'import render_beats\n'
                                                 'render_beats.RENDER_STAGE = (0.123, 0.456)\n')
        progress, end = worker.convert(self.job(1, self.spine_book()))
        self.assertEqual(end, {'id': 1, 'done': True})
        self.assertGreaterEqual(worker.alive, SPINE_FILES)
        self.assert_progress(progress, 'spine without stages')
        self.assertEqual(worker.close()[:2], (0, b''))

    def test_a_report_failing_inside_the_render_loop_neither_hangs_nor_fails_the_book(self):
        # The host's pipe breaking under a per-file report, inside calibre's Qt slot.
        worker = self.shim_worker('broken_host.py', 'def offer(self, obj):\n'
                                                    '    raise BrokenPipeError("the host went away")\n'
                                                    'quorvane_worker.Channel.offer = offer\n')
        job = self.job(1, self.spine_book())
        progress, end = worker.convert(job)
        self.assertEqual(end, {'id': 1, 'done': True})
        self.assertEqual(worker.close()[:2], (0, b''))
        with open(job['log'], encoding='utf-8') as f:
            log = f.read()
        self.assertEqual(log.count('BrokenPipeError: the host went away'), SPINE_FILES)
        sent, stages = rendering(progress, log)
        self.assertLessEqual(len(sent), len(stages), progress)


class Signals(WorkerCase):

    def test_term_while_a_later_book_renders_ends_that_book(self):
        """The kept renderers' manager hears TERM in every book, not only in
        the one it was made for."""
        book = self.chaptered_book(chapters=12)
        worker = Worker(dict(self.env, QUORVANE_RENDERERS='1'))  # one renderer: a long render loop
        self.assertEqual(worker.convert(self.job(1, book))[1], {'id': 1, 'done': True})
        worker.send(json.dumps(self.job(2, book)))
        # calibre's PDF stage reports 0.703 once its markup is done; the files' beats follow.
        while 'alive' in (answer := worker.read()) or answer.get('progress', 1) <= 0.703:
            pass
        self.assertLess(answer.get('progress', 1), 0.85, 'the render loop is nearly over')
        os.kill(worker.proc.pid, signal.SIGTERM)
        self.assertEqual(worker.end_of(2)[1], {'id': 2, 'failed': 'Kill signal received'})
        self.assertEqual(worker.close()[:2], (0, b''))


class Descriptors(WorkerCase):

    def test_books_leave_no_descriptor_behind_even_under_a_low_limit(self):
        book = self.spine_book()
        worker = Worker(self.env)
        self.assertEqual(worker.convert(self.job(0, book))[1], {'id': 0, 'done': True})
        # The first book starts calibre's renderer, whose descriptors stay.
        kept = worker.idle_descriptors()
        limit = len(kept) + FD_HEADROOM
        resource.prlimit(worker.proc.pid, resource.RLIMIT_NOFILE,
                         (limit, resource.prlimit(worker.proc.pid, resource.RLIMIT_NOFILE)[1]))
        self.assertGreater(2 * LIMITED_BOOKS, FD_HEADROOM)
        for job_id in range(1, LIMITED_BOOKS + 1):
            _, end = worker.convert(self.job(job_id, book))
            self.assertEqual(end, {'id': job_id, 'done': True})
        self.assertEqual(worker.idle_descriptors(kept), kept)
        self.assertEqual(worker.close()[0], 0)


class BrokenBooks(WorkerCase):

    def test_failures_are_the_books_own_and_the_worker_goes_on(self):
        sample = os.path.join(SAMPLES, 'The Lamp Keeper.lit')
        with open(sample, 'rb') as f:
            data = f.read()
        with open(self.path('truncated.lit'), 'wb') as f:
            f.write(data[:len(data) // 3])
        with open(self.path('text.lit'), 'w') as f:
            f.write('This is a letter, not an e-book.\n' * 40)
        worker = Worker(self.env)
        pid = worker.proc.pid
        table = [
            ('truncated LIT', self.path('truncated.lit')),
            ('text file named .lit', self.path('text.lit')),
            ('missing file', self.path('nowhere.lit')),
        ]
        for job_id, (label, source) in enumerate(table, 1):
            with self.subTest(label):
                _, end = worker.convert(self.job(job_id, source))
                self.assertEqual(set(end), {'id', 'failed'}, label)
                self.assertTrue(end['failed'].strip() and len(end['failed']) <= 300, end)
                self.assertIsNone(worker.proc.poll(), f'{label}: the worker ended')
        good = self.job(9, sample)
        progress, end = worker.convert(good)
        self.assertEqual(end, {'id': 9, 'done': True})
        self.assertEqual(worker.proc.pid, pid)
        self.assertGreater(os.path.getsize(good['output']), 0)
        self.assertEqual(worker.close()[0], 0)


class Protocol(WorkerCase):

    def test_unusable_lines_are_skipped_and_end_of_input_ends_it(self):
        worker = Worker(self.env)
        for line in ('garbage', '[1, 2]', '{"id": "7"}', '{"id": 3, "input": '):
            worker.send(line)
        worker.send('{"id": 4, "input": 5}')
        self.assertEqual(worker.read(), table_answer('unusable-job'))
        _, end = worker.convert(self.job(5, os.path.join(SAMPLES, 'The Lamp Keeper.lit')))
        self.assertEqual(end, {'id': 5, 'done': True})
        # What ps and top show for the worker: once "host-lines", the name of
        # its reader thread, which calibre gave to the thread that started it.
        with open(f'/proc/{worker.proc.pid}/comm') as f:
            self.assertIn(f.read().strip(), ('calibre-debug', 'quorvane-worker'))
        status, rest, stderr = worker.close()
        self.assertEqual((status, rest), (0, b''))
        self.assertEqual(stderr.count('skipped an input line'), 4, stderr)
        for line in worker.lines:
            self.assertIsInstance(json.loads(line), dict)

    def test_another_calibre_keeps_its_wait_and_still_converts(self):
        # A stand-in for a calibre whose renderer differs: the manager's work
        # assignment moved into another method, working as before.
        worker = self.shim_worker('other_calibre.py', 'from calibre.ebooks.pdf import html_writer as hw\n'
                                                      'base = hw.RenderManager\n'
                                                      'class RenderManager(base):\n'
                                                      '    def assign_work(self):\n'
                                                      '        return base.assign_work(self)\n'
                                                      'hw.RenderManager = RenderManager\n')
        self.assertEqual(worker.ready, {'ready': True})
        first, second = (self.job(n, os.path.join(SAMPLES, 'The Lamp Keeper.lit')) for n in (1, 2))
        for job in (first, second):
            self.assertEqual(worker.convert(job)[1], {'id': job['id'], 'done': True})
        notices = []
        for job in (first, second):
            with open(job['log'], encoding='utf-8') as f:
                notices.append(f.read().count("calibre's fixed render wait is kept"))
        self.assertEqual(notices, [1, 0])
        status, _, stderr = worker.close()
        self.assertEqual(status, 0)
        self.assertIn("calibre's fixed render wait is kept (RenderManager.assign_work", stderr)


if __name__ == '__main__':
    # calibre-debug runs this file in its own namespace, so the cases are named.
    cases = (QualityGate, RenderProgress, Signals, Descriptors, BrokenBooks, Protocol)
    only = os.environ.get('QV_ONLY')  # one case class, while working on it
    suite = unittest.TestSuite(unittest.defaultTestLoader.loadTestsFromTestCase(case)
                               for case in cases if not only or case.__name__ == only)
    sys.exit(not unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful())
