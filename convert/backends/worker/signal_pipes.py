"""calibre's render manager opens a self-pipe for SIGINT and SIGTERM
(setup_unix_signals) and never closes it, and it restores the handlers only
around its event loop: in a worker that converts book after book, the
pipes are closed after each book, and the wake-up descriptor and handlers
are what they were before it."""

import os
import signal
import traceback
from contextlib import contextmanager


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


def calibres_setup():
    """calibre's setup_unix_signals, or None when this calibre has none."""
    try:
        from calibre.ebooks.pdf import html_writer as hw
        return hw, hw.setup_unix_signals
    except (ImportError, AttributeError):
        return None, None


@contextmanager
def signal_pipes_closed(quietly=lambda step: step()):
    """Around one book; quietly runs the clean-up after it, so that a failure
    there never becomes the book's."""
    hw, setup = calibres_setup()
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
