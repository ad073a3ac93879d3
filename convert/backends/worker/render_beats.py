"""Progress while rendering: calibre reports nothing between "markup done"
and "all HTML rendered"; each HTML file rendered is reported through the
progress reporter of the html_writer.convert call under way, as a beat."""

import traceback

from calibre_internals import code_problem, installed

# calibre's html_writer.convert reports 0.1 once its markup is ready and 0.7
# once every HTML file is rendered: per-file reports fall in between.
RENDER_STAGE = (0.1, 0.7)


class Beat(str):
    """The message of a per-file report: empty, so calibre's own progress
    bar logs nothing for it; the worker's bar knows it by identity."""


BEAT = Beat()


class RenderBeats:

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
    them; else none, and each file's beat says only that the book is alive."""
    consts = getattr(getattr(hw.convert, '__code__', None), 'co_consts', ())
    return RENDER_STAGE if all(f in consts for f in RENDER_STAGE) else (0.0, 0.0)


def install(hw):
    problem = beats_problem(hw)
    if not problem:
        beats = RenderBeats(render_stage(hw))
        hw.convert = beats.wrap_convert(hw.convert)
        hw.RenderManager = beats.wrap_manager(hw.RenderManager)
    return problem


def report_rendered_files():
    """Installs the per-file reports; returns '' or why they were not."""
    return installed(install)
