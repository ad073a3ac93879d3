"""How each change to calibre's PDF output checks, before it is made, that
calibre's code is still the code it changes: by names and code objects
only, so it also holds for a calibre that ships compiled modules without
their source."""

# Pages are polled this often (ms) until they are loaded, or have left their book.
POLL_MS = 5


def html_writer():
    from calibre.ebooks.pdf import html_writer as hw
    return hw


def code_problem(owner, name, params, names):
    """Why owner.name is not a function taking params (None: any) and
    using every one of names, or ''."""
    import inspect
    func = getattr(owner, name, None)
    code = getattr(func, '__code__', None)
    label = f'{getattr(owner, "__name__", owner)}.{name}'
    if code is None:
        return f'{label} is missing'
    if params is not None and tuple(inspect.signature(func).parameters) != params:
        return f'{label} takes other arguments'
    missing = [n for n in names if n not in code.co_names]
    return f'{label} no longer uses {", ".join(missing)}' if missing else ''


def calibres_own(hw, name):
    """calibre's class under the wrappers installed over it."""
    cls = getattr(hw, name, None)
    mro = getattr(cls, '__mro__', ())
    return next((c for c in mro if c.__module__ == hw.__name__ and c.__name__ == name), cls)


def installed(install, hw=None):
    """Runs one change's install step on hw (None: calibre's html_writer):
    '' when it was made, else why not; a calibre that breaks it keeps its
    own behaviour."""
    try:
        return install(html_writer() if hw is None else hw)
    except Exception as exc:
        return f'{type(exc).__name__}: {exc}'
