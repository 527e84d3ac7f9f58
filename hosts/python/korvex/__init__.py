"""Korvex instrument controls, driven by name through their automation interfaces.

The compiled part is ``korvex._korvex``; everything public in it is re-exported here.
"""

import importlib as _importlib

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


def _interface_class(name, interface, prog_id):
    doc = "Objects with the interface %s" % interface
    if prog_id:
        doc += ": controls made by Container.create(%r)" % prog_id
    attributes = {"interface_name": interface, "PROG_ID": prog_id, "__module__": __name__,
                  "__doc__": doc + "."}
    return _ByInterface(name, (), attributes)


for _name, (_interface, _prog_id) in _INTERFACES.items():
    if _name not in globals():
        globals()[_name] = _interface_class(_name, _interface, _prog_id)

__all__ = sorted({name for name in dir(_korvex) if not name.startswith("_")}
                 | {"analysis"} | set(_INTERFACES))

# The extension's classes report the package as their home, as users import them from it.
for _obj in list(globals().values()):
    if isinstance(_obj, type) and _obj.__module__.startswith("korvex._korvex"):
        _obj.__module__ = "korvex"
del _obj, _name, _interface, _prog_id
