"""The book reader's own decisions, run inside calibre's interpreter:
calibre-debug -e tests/metadata/meta_script_test.py -- PAYLOAD_DIR
"""

import os
import sys
import types
import unittest

PAYLOAD = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else 'resources/payload')
SAMPLES = os.path.join(os.path.dirname(PAYLOAD), 'samples')
sys.path.insert(0, PAYLOAD)
import quorvane_meta as qm  # noqa: E402


class Requests(unittest.TestCase):

    def test_lines_that_are_requests_and_lines_that_are_not(self):
        cases = [
            ('{"id": 1, "path": "/b/a.lit", "cover": "small"}', (1, '/b/a.lit', 'small')),
            ('{"id": 2, "path": "/b/a.lit", "cover": "large"}', (2, '/b/a.lit', 'large')),
            ('{"id": 3, "path": "/b/a.lit"}', (3, '/b/a.lit', 'none')),
            ('{"id": 4, "path": "/b/a.lit", "cover": "huge"}', (4, '/b/a.lit', 'none')),
            ('{"id": true, "path": "/b/a.lit"}', None),
            ('{"id": "5", "path": "/b/a.lit"}', None),
            ('{"id": 6, "path": ""}', None),
            ('{"id": 7}', None),
            ('[7, "/b/a.lit"]', None),
            ('not json', None),
        ]
        for line, wanted in cases:
            with self.subTest(line=line):
                self.assertEqual(qm.parse_request(line), wanted)


def fake_book(guide, sizes):
    """A container whose guide names pictures by href, each of a size."""
    items = {f'i{n}': types.SimpleNamespace(path=href, internal=f'i{n}') for n, href in enumerate(sizes)}
    entries = {'/data/' + item.internal: types.SimpleNamespace(name='/data/' + item.internal, size=sizes[item.path])
               for item in items.values()}
    litfile = types.SimpleNamespace(manifest=items, entries=entries)
    opf = types.SimpleNamespace(iterguide=lambda: [{'type': t, 'href': h} for t, h in guide])
    names = {'/data/' + item.internal: item.path for item in items.values()}
    return litfile, opf, names


class Covers(unittest.TestCase):

    def test_a_row_takes_the_smallest_thumbnail_a_file_manager_the_largest_cover(self):
        guide = [('cover', 'big.jpg'), ('other.ms-coverimage-standard', 'std.jpg'),
                 ('other.ms-thumbimage-standard', 'thumb.jpg'), ('other.ms-thumbimage', 'tiny.jpg'),
                 ('text', 'chapter.html')]
        sizes = {'big.jpg': 90000, 'std.jpg': 40000, 'thumb.jpg': 4000, 'tiny.jpg': 1500, 'chapter.html': 100}
        litfile, opf, names = fake_book(guide, sizes)
        small = [names[n] for n in qm.cover_candidates(litfile, opf, 'small')]
        large = [names[n] for n in qm.cover_candidates(litfile, opf, 'large')]
        self.assertEqual(small, ['tiny.jpg', 'thumb.jpg', 'std.jpg', 'big.jpg'])
        self.assertEqual(large, ['big.jpg', 'std.jpg', 'thumb.jpg', 'tiny.jpg'])

    def test_pictures_too_large_or_empty_are_never_read(self):
        litfile, opf, names = fake_book([('cover', 'huge.png'), ('cover', 'empty.png'), ('cover', 'fine.png')],
                                        {'huge.png': qm.COVER_LIMIT + 1, 'empty.png': 0, 'fine.png': 10})
        self.assertEqual([names[n] for n in qm.cover_candidates(litfile, opf, 'large')], ['fine.png'])


class Books(unittest.TestCase):

    def test_a_book_without_a_cover_keeps_its_title(self):
        answer = qm.read_book(os.path.join(SAMPLES, 'The Lamp Keeper.lit'), 'large')
        self.assertEqual(answer, {'title': 'The Lamp Keeper', 'authors': ['Quorvane Samples']})

    def test_a_slow_book_is_given_up(self):
        # Whatever calibre is doing when the time is up, the book ends as too slow.
        import signal
        signal.signal(signal.SIGALRM, qm.on_alarm)
        saved = qm.SECONDS_PER_BOOK
        qm.SECONDS_PER_BOOK = 0.2
        real_open = qm.open_book
        try:
            def slow_open(path):
                import time
                time.sleep(5)
                return real_open(path)
            qm.open_book = slow_open
            r, w = os.pipe()
            line = b'{"id": 9, "path": "/b/slow.lit"}\n'
            import json
            qm.serve([line], w)
            os.close(w)
            self.assertEqual(json.loads(os.read(r, 4096)), {'problem': 'too-slow', 'detail': '0.2', 'id': 9})
            os.close(r)
        finally:
            qm.open_book = real_open
            qm.SECONDS_PER_BOOK = saved


if __name__ == '__main__':
    # calibre-debug runs this file in its own namespace, so the cases are named.
    suite = unittest.TestSuite(unittest.defaultTestLoader.loadTestsFromTestCase(case) for case in (Requests, Covers, Books))
    sys.exit(not unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful())
