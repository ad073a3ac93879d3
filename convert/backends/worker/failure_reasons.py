"""Why a book failed: calibre's own words, read by one rule with the
program's (tests/data/log_reasons.txt holds the cases both must pass), or
one of the program's reasons by its code."""

import os
import re

REASON_LIMIT = 300
PROGRESS_LINE = re.compile(r'(\d{1,3})%(?: .*)?$', re.DOTALL)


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
