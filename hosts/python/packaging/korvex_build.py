"""The build backend of the korvex package: setuptools' own, after a check that the
interpreter has what building and using korvex needs. A missing piece is named with the way
to get it, before any compiling, instead of a setuptools error about an unknown command.

pip loads it from pyproject.toml (build-backend = "korvex_build").
"""

import importlib.util
import shutil
import sys

_DEBIAN = "Debian: apt install %s"


def _has(module):
    try:
        return importlib.util.find_spec(module) is not None
    except (ImportError, ValueError):
        return False


def _isolated():
    """True in pip's own build environment (without --no-build-isolation): the interpreter's
    packages are hidden there, and pip installs what pyproject.toml names itself."""
    spec = importlib.util.find_spec("setuptools")
    return spec is not None and "pip-build-env-" in (spec.origin or "")


def _missing():
    missing = []
    if not _has("setuptools"):
        missing.append(("setuptools", _DEBIAN % "python3-setuptools"))
    elif not _has("setuptools.command.bdist_wheel") and not _has("wheel"):
        # setuptools builds wheels itself from 70.1 on; before, the wheel package does.
        missing.append(("wheel", _DEBIAN % "python3-wheel"))
    if not _isolated() and not _has("numpy"):
        missing.append(("numpy", _DEBIAN % "python3-numpy" +
                        " (and make the virtual environment with --system-site-packages)"))
    if shutil.which("cmake") is None:
        missing.append(("cmake", _DEBIAN % "cmake"))
    return missing


def _check():
    missing = _missing()
    if not missing:
        return
    lines = ["korvex: %s cannot build korvex: it lacks %s." % (
        sys.executable, ", ".join(name for name, _ in missing))]
    for name, how in missing:
        lines.append("  %s: %s" % (name, how))
    python_packages = [name for name, _ in missing if name != "cmake"]
    if python_packages:
        lines.append("  or, with access to a package index: %s -m pip install %s"
                     % (sys.executable, " ".join(python_packages)))
    lines.append("Then run pip install again.")
    sys.exit("\n".join(lines))


def _backend():
    _check()
    from setuptools import build_meta
    return build_meta


def get_requires_for_build_wheel(config_settings=None):
    return _backend().get_requires_for_build_wheel(config_settings)


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    return _backend().prepare_metadata_for_build_wheel(metadata_directory, config_settings)


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    return _backend().build_wheel(wheel_directory, config_settings, metadata_directory)


def get_requires_for_build_editable(config_settings=None):
    return _backend().get_requires_for_build_editable(config_settings)


def prepare_metadata_for_build_editable(metadata_directory, config_settings=None):
    return _backend().prepare_metadata_for_build_editable(metadata_directory, config_settings)


def build_editable(wheel_directory, config_settings=None, metadata_directory=None):
    return _backend().build_editable(wheel_directory, config_settings, metadata_directory)


def get_requires_for_build_sdist(config_settings=None):
    from setuptools import build_meta
    return build_meta.get_requires_for_build_sdist(config_settings)


def build_sdist(sdist_directory, config_settings=None):
    from setuptools import build_meta
    return build_meta.build_sdist(sdist_directory, config_settings)
