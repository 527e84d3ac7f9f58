"""The analysis functions on numpy arrays."""

from . import _korvex

_functions = _korvex.analysis
__all__ = sorted(name for name in dir(_functions) if not name.startswith("_"))
globals().update({name: getattr(_functions, name) for name in __all__})
__doc__ = _functions.__doc__ or __doc__
