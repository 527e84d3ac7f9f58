"""Korvex instrument controls, driven by name through their automation interfaces.

The compiled part is ``korvex._korvex``; everything public in it is re-exported here.
"""

import importlib as _importlib
import inspect as _inspect

from . import _korvex
from ._korvex import *  # noqa: F401,F403
from ._korvex import __version__
from ._interfaces import INTERFACES as _INTERFACES

# The functions' own module, so that `import korvex.analysis` and `korvex.analysis` agree.
analysis = _importlib.import_module(__name__ + ".analysis")


class _ByInterface(type):
    """The class of a control or sub-object of the type library, told by its interface:
    isinstance(obj, korvex.Knob) is true for a Knob control; the objects themselves are
    korvex.Control and korvex.Dispatch objects."""

    def __instancecheck__(cls, obj):
        return isinstance(obj, _korvex.Dispatch) and obj.interface_name == cls.interface_name

    def __call__(cls, *args, **kwargs):
        raise TypeError("korvex.%s is not created directly: use Container.create(%r)"
                        % (cls.__name__, cls.PROG_ID or "a control's ProgID"))


def _python_name(name, taken):
    """A parameter's name as keyword arguments and the stubs spell it."""
    text = "".join(ch for ch in name if ch.isalnum() or ch == "_")
    if not text or text[0].isdigit():
        text = "arg%d" % len(taken)
    if text in _RESERVED:
        text += "_"
    while text in taken:
        text += "_"
    taken.add(text)
    return text


_RESERVED = frozenset("False None True and as assert async await break class continue def del "
                      "elif else except finally for from global if import in is lambda nonlocal "
                      "not or pass raise return try while with yield self".split())


def _signature(params, with_self=True):
    taken = set()
    kind = _inspect.Parameter.POSITIONAL_OR_KEYWORD
    out = [_inspect.Parameter("self", kind)] if with_self else []
    for p in params:
        default = None if p["optional"] else _inspect.Parameter.empty
        out.append(_inspect.Parameter(_python_name(p["name"], taken), kind, default=default,
                                      annotation=p["type"]))
    return _inspect.Signature(out)


def _member_entry(member):
    """What the class shows for a member in help() and pydoc: a property, or a function with
    the member's signature. Neither is called: the objects are korvex.Dispatch objects."""
    help_text = member["help"] or ""
    if member["kind"] == "method" or member["params"]:
        def entry(*args, **kwargs):
            raise TypeError("call %s on a control or sub-object, not on its class" % member["name"])
        entry.__name__ = entry.__qualname__ = member["name"]
        entry.__doc__ = help_text + (" [property]" if member["kind"] != "method" else "")
        entry.__signature__ = _signature(member["params"])
        return entry
    access = {"propget": " (read-only)", "propput": " (write-only)"}.get(member["kind"], "")
    return property(doc="%s%s: %s" % (member["type"], access, help_text) if help_text
                    else member["type"] + access)


def _events_text(events):
    lines = ["", "Events (control.on(name, callback) or control.connect(handler)):"]
    for e in events:
        lines.append("    %s%s" % (e["name"], _signature(e["params"], with_self=False)))
        if e["help"]:
            lines.append("        " + e["help"])
    return "\n".join(lines)


def _interface_class(name, interface, prog_id, library):
    doc = "Objects with the interface %s" % interface
    if prog_id:
        doc += ": controls made by Container.create(%r)" % prog_id
    doc += "."
    attributes = {"interface_name": interface, "PROG_ID": prog_id, "__module__": __name__}
    described = library["interfaces"].get(interface)
    if described:
        if described["help"]:
            doc += "\n\n" + described["help"]
        for member in described["members"]:
            if not member["hidden"] and member["name"].isidentifier():
                attributes.setdefault(member["name"], _member_entry(member))
    for coclass in library["classes"].values():
        if coclass["dispatch_interface"] == interface and coclass["source_interface"]:
            events = library["events"].get(coclass["source_interface"])
            if events:
                doc += "\n" + _events_text(events["events"])
            break
    attributes["__doc__"] = doc
    return _ByInterface(name, (), attributes)


_LIBRARY = _korvex.typelib()
for _name, (_interface, _prog_id) in _INTERFACES.items():
    if _name not in globals():
        globals()[_name] = _interface_class(_name, _interface, _prog_id, _LIBRARY)
del _LIBRARY

__all__ = sorted({name for name in dir(_korvex) if not name.startswith("_")}
                 | {"analysis"} | set(_INTERFACES))

# The extension's classes report the package as their home, as users import them from it.
for _obj in list(globals().values()):
    if isinstance(_obj, type) and _obj.__module__.startswith("korvex._korvex"):
        _obj.__module__ = "korvex"
del _obj, _name, _interface, _prog_id


def _serve_panel(path, listen="127.0.0.1:8080", **options):
    """Runs the panel document at `path` and serves it live to web browsers until Ctrl+C (or
    another thread's stop of the PanelServer it prints): `listen`, `operator_token`,
    `operator_token_file`, `rate`, `iterations` as `korvex serve` takes them. Returns the
    server's statistics."""
    import threading

    server = PanelServer(path, listen=listen, **options)
    print(f"Serving {path} at {server.url}")
    if server.operator_url:
        print(f"Operator (generated token): {server.operator_url}")
    # The server's own thread runs the panel; this one waits, so that Ctrl+C reaches Python.
    worker = threading.Thread(target=server.run, name="korvex serve", daemon=True)
    worker.start()
    try:
        while worker.is_alive():
            worker.join(0.2)
    except KeyboardInterrupt:
        pass
    finally:
        server.stop()
        worker.join()
    return server.statistics()


Panel.serve = staticmethod(_serve_panel)  # noqa: F405
