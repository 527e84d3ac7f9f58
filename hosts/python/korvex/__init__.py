"""Korvex instrument controls, driven by name through their automation interfaces.

The compiled part is ``korvex._korvex``; everything public in it is re-exported here.
"""

import importlib as _importlib

from . import _korvex
from ._korvex import *  # noqa: F401,F403

# The functions' own module, so that `import korvex.analysis` and `korvex.analysis` agree.
analysis = _importlib.import_module(__name__ + ".analysis")

__all__ = sorted({name for name in dir(_korvex) if not name.startswith("_")} | {"analysis"})

# The extension's classes report the package as their home, as users import them from it.
for _obj in list(globals().values()):
    if isinstance(_obj, type) and _obj.__module__.startswith("korvex._korvex"):
        _obj.__module__ = "korvex"
del _obj
