"""Quorvane's book reader, run inside calibre's interpreter: the title, the
authors and the cover of LIT books, read with calibre's own LIT container,
without converting anything and without calibre's web engine.

Requests arrive as JSON lines on stdin, {"id": 1, "path": "...", "cover":
"small" | "large" | "none"}; each gets one JSON line on a copy of the
original stdout: {"id", "title", "authors", "cover" (base64), "problem",
"detail"}. Anything calibre prints goes to stderr.

calibre's own metadata reader loses the title of a book without a cover (it
fails on the missing cover, and its callers then fall back to the file name):
here the title and authors are read first, and the cover apart from them.
"""

import base64
import errno
import functools
import io
import json
import os
import signal
import stat
import sys

# Beyond these an entry is no book's metadata or cover: it is not read.
META_LIMIT = 1 << 20
COVER_LIMIT = 16 << 20
# A book taking longer than this is given up (the program also kills a
# reader that does not answer, for code that never returns to Python).
SECONDS_PER_BOOK = 5
# The guide's cover entries, the small ones first (Microsoft Reader's own
# thumbnails), then the covers.
SMALL_KINDS = ('thumbimage', 'cover')


class TooSlow(BaseException):
    """Not an Exception: calibre's own handlers must not swallow it."""


class Problem(Exception):
    """Why a book's title is not shown: one of the program's kinds, with words."""

    def __init__(self, kind, detail=''):
        super().__init__(detail)
        self.kind, self.detail = kind, detail


def open_book(path):
    """A regular file's stream; never waits on a pipe or a device."""
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK | os.O_NOCTTY | getattr(os, 'O_CLOEXEC', 0))
    except OSError as e:
        kind = 'missing' if e.errno in (errno.ENOENT, errno.ENOTDIR) else 'unreadable'
        raise Problem(kind, e.strerror or str(e))
    if not stat.S_ISREG(os.fstat(fd).st_mode):
        os.close(fd)
        raise Problem('not-a-file')
    os.set_blocking(fd, True)
    stream = os.fdopen(fd, 'rb')
    stream.raw.name = path  # calibre names the book's parts after it
    return stream


@functools.lru_cache(maxsize=None)
def lit_classes():
    """calibre's LIT container, with the book key worked out only when an
    encrypted section is read: titles and covers rarely need it."""
    from calibre.ebooks import DRMError
    from calibre.ebooks.lit.reader import LitContainer, LitFile

    class Book(LitFile):
        def read_drm(self):
            names = ('/DRMStorage/Licenses/EUL', '/DRMStorage/DRMBookplate', '/DRMStorage/DRMSealed')
            self.drmlevel = next((level for name, level in zip(names, (5, 3, 1)) if name in self.entries), 0)
            if self.drmlevel == 5:
                raise DRMError('the book is locked to its owner')

        def decrypt(self, content):
            if not hasattr(self, 'bookkey'):
                LitFile.read_drm(self)
            return LitFile.decrypt(self, content)

    return Book, LitContainer, DRMError


def read_title(stream):
    """(title, authors, litfile, opf) from the book's own metadata."""
    from calibre.ebooks.metadata.opf2 import OPF
    from calibre.utils.logging import Log
    Book, LitContainer, DRMError = lit_classes()
    container = LitContainer.__new__(LitContainer)
    container.log = Log()
    try:
        container._litfile = Book(stream, container.log)
    except DRMError as e:
        raise Problem('locked', str(e))
    entry = container._litfile.entries.get('/meta')
    if entry is None or entry.size > META_LIMIT:
        raise Problem('broken', 'no usable metadata')
    opf = OPF(io.BytesIO(container.get_metadata().encode('utf-8')), os.getcwd(),
              populate_spine=False, read_toc=False)
    authors = [a for a in (opf.authors or []) if a.strip()]
    return (opf.title or '').strip(), authors, container._litfile, opf


def cover_candidates(litfile, opf, want):
    """The entries the guide names as the cover, in the order wanted: the
    smallest first for a small picture, the largest first otherwise."""
    found = {}
    for ref in opf.iterguide():
        kind = (ref.get('type') or '').lower()
        rank = next((i for i, k in enumerate(SMALL_KINDS) if k in kind), None)
        if rank is None:
            continue
        href = ref.get('href') or ''
        for item in litfile.manifest.values():
            if item.path in (href, href.replace('&', '%26')):
                entry = litfile.entries.get('/data/' + item.internal)
                if entry is not None and 0 < entry.size <= COVER_LIMIT:
                    found[entry.name] = (rank if want == 'small' else 0, entry.size)
                break
    return sorted(found, key=lambda name: (found[name][0], found[name][1] * (1 if want == 'small' else -1)))


def read_cover(litfile, opf, want):
    """The cover's bytes, or None: a missing or unreadable cover costs the book nothing else."""
    for name in cover_candidates(litfile, opf, want):
        try:
            data = litfile.get_file(name)
        except (TooSlow, MemoryError):
            raise
        except Exception:
            continue
        if data:
            return data
    return None


def read_book(path, want):
    """The answer for one book, without its id."""
    try:
        with open_book(path) as stream:
            title, authors, litfile, opf = read_title(stream)
            answer = {'title': title, 'authors': authors}
            if want in ('small', 'large'):
                try:
                    cover = read_cover(litfile, opf, want)
                except TooSlow:
                    raise
                except Exception:
                    cover = None
                if cover:
                    answer['cover'] = base64.b64encode(cover).decode('ascii')
    except Problem as p:
        return {'problem': p.kind, 'detail': p.detail}
    except TooSlow:
        return {'problem': 'too-slow', 'detail': str(SECONDS_PER_BOOK)}
    except MemoryError:
        return {'problem': 'broken', 'detail': 'too large to read'}
    except Exception as e:
        return {'problem': 'broken', 'detail': first_line(e)}
    if not title:
        answer['problem'] = 'untitled'
    return answer


def first_line(error):
    text = str(error).strip().splitlines()
    return (text[0] if text else type(error).__name__)[:200]


def parse_request(line):
    """(id, path, cover wanted) from a line, or None for a line that is no request."""
    try:
        obj = json.loads(line)
    except ValueError:
        return None
    if not isinstance(obj, dict):
        return None
    book_id, path, want = obj.get('id'), obj.get('path'), obj.get('cover', 'none')
    if not isinstance(book_id, int) or isinstance(book_id, bool) or not isinstance(path, str) or not path:
        return None
    return book_id, path, want if want in ('small', 'large') else 'none'


def on_alarm(signum, frame):
    raise TooSlow()


def serve(requests, answers):
    for line in requests:
        request = parse_request(line.decode('utf-8', 'replace'))
        if request is None:
            continue
        book_id, path, want = request
        signal.setitimer(signal.ITIMER_REAL, SECONDS_PER_BOOK)
        try:
            answer = read_book(path, want)
        except TooSlow:
            answer = {'problem': 'too-slow', 'detail': str(SECONDS_PER_BOOK)}
        finally:
            signal.setitimer(signal.ITIMER_REAL, 0)
        answer['id'] = book_id
        write(answers, answer)


def write(fd, obj):
    data = (json.dumps(obj, ensure_ascii=False) + '\n').encode('utf-8')
    while data:
        data = data[os.write(fd, data):]


def main():
    # Only our answers on the original stdout: calibre's prints go to stderr.
    answers = os.dup(1)
    sys.stdout.flush()
    os.dup2(2, 1)
    signal.signal(signal.SIGALRM, on_alarm)
    lit_classes()  # calibre's modules loaded before the host is told we are ready
    from calibre.ebooks.metadata.opf2 import OPF  # noqa: F401
    write(answers, {'ready': True})
    serve(os.fdopen(os.dup(0), 'rb'), answers)


if __name__ == '__main__':
    main()
