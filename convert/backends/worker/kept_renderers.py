"""Renderers kept from book to book: one render manager, its web profile and
its renderers (each a page with a renderer process) for every book of the
worker, so a book pays no renderer start-up. Each book's files are served
under addresses of its own, so no book is ever drawn with an earlier one's
files."""

from calibre_internals import POLL_MS, calibres_own, code_problem, installed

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


class RendererKeeper:
    """Makes the render manager for a book, or hands out the one kept. A book
    that failed after it rendered, or other font settings, get a new one."""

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
                QTimer.singleShot(POLL_MS, loop.quit)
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


def install(hw):
    global KEEPER
    problem = keeping_problem(hw)
    if not problem:
        KEEPER = RendererKeeper(hw)
        hw.RenderManager = KEEPER
    return problem


def keep_renderers():
    """Installs the renderer keeper last, over every other wrapper of the
    manager; returns '' or why it was not."""
    return installed(install)


def kept_profile():
    """The web profile of the kept renderers, if any: it outlives the book."""
    return KEEPER.profile() if KEEPER is not None else None


def book_ended(converted):
    if KEEPER is not None:
        KEEPER.book_ended(converted)
