"""No fixed render wait: calibre prints each HTML file a fixed time after it
loaded; this prints it as soon as the page has loaded and its fonts are
ready. Pages with maths (calibre waits for MathJax's title) keep calibre's
own wait."""

from calibre_internals import POLL_MS, code_problem, installed

# Forces style and layout, so every font the page needs is requested, then
# answers whether the document and those fonts have finished loading.
READY_JS = '''
(function() {
  if (!window.__quorvane_fonts_ready) {
    window.__quorvane_fonts_ready = {done: false};
    if (document.body) document.body.getBoundingClientRect();
    document.fonts.ready.then(function() { window.__quorvane_fonts_ready.done = true; });
  }
  return document.readyState === 'complete' && window.__quorvane_fonts_ready.done
    && document.fonts.status === 'loaded';
})()
'''


def internals_problem(hw):
    """Why calibre's PDF renderer is not what the fast print wraps, or ''."""
    import inspect
    renderer, manager = getattr(hw, 'Renderer', None), getattr(hw, 'RenderManager', None)
    if not inspect.isclass(renderer) or not inspect.isclass(manager):
        return 'no Renderer or RenderManager in calibre.ebooks.pdf.html_writer'
    expected = (
        (renderer, 'load_finished', ('self', 'ok'), ('settle_time', 'print_to_pdf', 'wait_for_title', 'singleShot')),
        (renderer, 'print_to_pdf', ('self',), ()),
        (renderer, 'convert_html_file', ('self', 'path', 'page_layout', 'settle_time', 'wait_for_title'), ('settle_time',)),
        (manager, 'create_worker', ('self',), ('Renderer', 'work_done', 'workers')),
        (manager, 'assign_work', ('self',), ('has_maths', 'convert_html_file')),
        (hw, 'convert', None, ('RenderManager',)),
    )
    for owner, name, params, names in expected:
        problem = code_problem(owner, name, params, names)
        if problem:
            return problem
    if 'mathjax-load-complete' not in manager.assign_work.__code__.co_consts:
        return 'RenderManager.assign_work no longer waits for MathJax by title'
    return ''


def fast_render_manager(hw):
    """calibre's render manager whose pages print once loaded with their
    fonts ready, instead of after the fixed settle time."""
    from qt.core import QTimer
    from calibre.utils.monotonic import monotonic

    class FastRenderer(hw.Renderer):

        def load_finished(self, ok):
            if not ok or self.wait_for_title or not self.settle_time:
                return hw.Renderer.load_finished(self, ok)
            self.load_complete = True
            self.load_hang_check_timer.stop()
            # Never later than calibre itself would print.
            self.print_deadline = monotonic() + self.settle_time
            self.poll_ready()

        def poll_ready(self):
            self.runJavaScript(READY_JS, self.ready_answer)

        def ready_answer(self, ready):
            if ready is True or monotonic() >= self.print_deadline:
                self.print_to_pdf()
            else:
                QTimer.singleShot(POLL_MS, self.poll_ready)

    class FastRenderManager(hw.RenderManager):

        def create_worker(self):
            worker = FastRenderer(self.opts, self, self.log)
            worker.work_done.connect(self.work_done)
            self.workers.append(worker)

    return FastRenderManager


def install(hw):
    problem = internals_problem(hw)
    if not problem:
        hw.RenderManager = fast_render_manager(hw)
    return problem


def lift_render_wait():
    """Installs the fast render manager; returns '' or why it was not."""
    return installed(install)
