"""ebook-convert's progress bar, also handing each fraction to the worker's
progress, and each rendered file's beat too (never shown on calibre's bar)."""

import inspect
from contextlib import contextmanager

from calibre_internals import code_problem
from render_beats import BEAT


def bar_problem(cli):
    """Why this calibre's command-line progress bar cannot be wrapped, or ''."""
    bar = getattr(cli, 'ProgressBar', None)
    if not inspect.isclass(bar):
        return 'no ProgressBar in calibre.ebooks.conversion.cli'
    return code_problem(bar, '__call__', ('self', 'frac', 'msg'), ())


@contextmanager
def reporting_progress(progress):
    """For the duration of one book: progress(frac) for calibre's own reports,
    progress.beat(frac) for each file rendered. Without a bar to wrap the
    book converts as calibre does, reporting nothing."""
    from calibre.ebooks.conversion import cli
    if bar_problem(cli):
        yield
        return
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


def calibres_bar_problem():
    from calibre.ebooks.conversion import cli
    return bar_problem(cli)
