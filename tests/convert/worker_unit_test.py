"""The worker's own decisions, run inside calibre's interpreter:
calibre-debug -e tests/convert/worker_unit_test.py -- PAYLOAD_DIR
"""

import sys
import types
import unittest

sys.path.insert(0, sys.argv.pop(1) if len(sys.argv) > 1 else 'resources/payload')
import quorvane_worker as qw  # noqa: E402


class ParseJob(unittest.TestCase):

    def test_lines(self):
        good = '{"id": 4, "input": "/b/in.lit", "output": "/b/.o.pdf", "log": "/l/4.log", "options": ["--paper-size", "a4"]}'
        table = [
            # line, job id of a usable job, id to fail, why
            (good, 4, None, None),
            ('{"id": 5, "input": "/i", "output": "/o.pdf", "log": "/l"}', 5, None, None),
            ('not json', None, None, 'not JSON'),
            ('{"id": 1, "input": "/i"', None, None, 'not JSON'),
            ('[1, 2]', None, None, 'not a JSON object'),
            ('{"id": "1", "input": "/i", "output": "/o", "log": "/l"}', None, None, 'no integer id'),
            ('{"id": true, "input": "/i", "output": "/o", "log": "/l"}', None, None, 'no integer id'),
            ('{"id": 2, "output": "/o", "log": "/l"}', None, 2, 'no input path'),
            ('{"id": 2, "input": "/i", "output": "", "log": "/l"}', None, 2, 'no output path'),
            ('{"id": 2, "input": "/i", "output": "/o", "log": 3}', None, 2, 'no log path'),
            ('{"id": 3, "input": "/i", "output": "/o", "log": "/l", "options": "--x"}', None, 3,
             'options are not a list of strings'),
            ('{"id": 3, "input": "/i", "output": "/o", "log": "/l", "options": ["--x", 1]}', None, 3,
             'options are not a list of strings'),
        ]
        for line, job_id, fail_id, why in table:
            with self.subTest(line=line):
                job, got_fail_id, got_why = qw.parse_job(line)
                self.assertEqual(job['id'] if job else None, job_id)
                self.assertEqual((got_fail_id, got_why), (fail_id, why))
        job = qw.parse_job(good)[0]
        self.assertEqual(job['options'], ['--paper-size', 'a4'])
        self.assertEqual((job['input'], job['output'], job['log']), ('/b/in.lit', '/b/.o.pdf', '/l/4.log'))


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


class Reasons(unittest.TestCase):

    def test_last_meaningful_line(self):
        table = [
            ('a\nb\n\n  \n', 'b'),
            ('Converting\nLitError: Not a LIT file\n100% Done\n', 'LitError: Not a LIT file'),
            ('Traceback (most recent call last):\n  File "x.py", line 3\n', ''),
            ('', ''),
        ]
        for text, line in table:
            with self.subTest(text=text):
                self.assertEqual(qw.last_meaningful_line(text), line)

    def test_exceptions(self):
        from calibre.ebooks import DRMError
        table = [
            (DRMError(), qw.DRM_REASON),
            (DRMError('encrypted'), qw.DRM_REASON),
            (ValueError('Not a LIT file'), 'Not a LIT file'),
            (KeyError(), 'KeyError'),
            (RuntimeError('two\n  lines'), 'two lines'),
        ]
        for exc, reason in table:
            with self.subTest(exc=repr(exc)):
                self.assertEqual(qw.exception_reason(exc), reason)
        long = qw.exception_reason(ValueError('x' * 1000))
        self.assertEqual(len(long), qw.REASON_LIMIT)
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
        self.assertEqual(qw.internals_problem(hw), '')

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
                self.assertIn(problem, qw.internals_problem(module))


if __name__ == '__main__':
    # calibre-debug runs this file in its own namespace, so the cases are named.
    suite = unittest.TestSuite(unittest.defaultTestLoader.loadTestsFromTestCase(case)
                               for case in (ParseJob, Progress, Reasons, Internals))
    sys.exit(not unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful())
