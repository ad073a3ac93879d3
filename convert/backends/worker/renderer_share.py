"""Each book's pages get the worker's share of the cores as renderers:
calibre starts one per core, and workers side by side share the cores. A
book may grow to more once the host says other workers' cores are idle
(the run's last books)."""

import traceback

from calibre_internals import calibres_own, html_writer, installed


def renderers_wanted(environ):
    """QUORVANE_RENDERERS, the host's share of the cores for one worker; 0: calibre's own."""
    try:
        return max(0, int(environ.get('QUORVANE_RENDERERS', '0')))
    except ValueError:
        return 0


def shared_manager(base, count, granted, grows):
    class SharedRenderManager(base):

        def __init__(self, *args, **kwargs):
            base.__init__(self, *args, **kwargs)
            self.max_workers = max(1, min(self.max_workers, count))

        def assign_work(self):
            # Inside a Qt slot: calibre's own hand-out must run whatever growing did.
            try:
                if grows:
                    self.grow(granted())
            except Exception:
                traceback.print_exc()
            base.assign_work(self)

        def grow(self, allowed):
            # Only for files still waiting that no idle renderer takes.
            idle = sum(1 for w in self.workers if not w.working)
            added = min(allowed - len(self.workers), len(self.pending) - idle)
            for _ in range(added):
                self.create_worker()
            if added > 0:
                print(f'quorvane-worker: {len(self.workers)} renderers from here on, '
                      'as other workers have nothing left to convert', flush=True)

    return SharedRenderManager


def limit_renderers(count, hw=None, granted=lambda: 0):
    """Each book's pages get count renderers, and up to granted() once more
    are granted. Returns '' or why not."""
    if count < 1:
        return ''

    def install(module):
        base = module.RenderManager
        init = getattr(base.__init__, '__code__', None)
        if init is None or 'max_workers' not in init.co_names:
            return 'RenderManager no longer decides max_workers'
        module.RenderManager = shared_manager(base, count, granted, can_grow(base))
        return ''
    return installed(install, hw)


def growing_calibre():
    return can_grow(calibres_own(html_writer(), 'RenderManager'))


def can_grow(manager):
    """Whether this calibre's render manager hands out its waiting files
    (pending) to idle renderers (working) where more can be added."""
    assign = getattr(getattr(manager, 'assign_work', None), '__code__', None)
    done = getattr(getattr(manager, 'work_done', None), '__code__', None)
    return (assign is not None and done is not None and callable(getattr(manager, 'create_worker', None))
            and {'pending', 'workers'} <= set(assign.co_names) and 'working' in done.co_names)
