"""Builds the korvex Python package: setuptools drives the project's CMake build for the
extension korvex._korvex only, for the interpreter running this script.

    python3 -m venv --system-site-packages venv && venv/bin/pip install --no-build-isolation .

The build happens in a temporary folder that is removed afterwards, so the source tree is left
as it was. KORVEX_CMAKE_BUILD_DIR names an existing CMake build (configured for the same
interpreter) to build in instead, and keeps it; KORVEX_BUILD_JOBS limits the parallel jobs;
KORVEX_SETUPTOOLS_DIR keeps setuptools' own files in a folder of your choice. The package
carries the `korvex` command line program, installed as the `korvex` command.
"""

import atexit
import os
import re
import shutil
import sys
import sysconfig
import tempfile
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent
GENERATED = ("__init__.pyi", "_interfaces.py", "py.typed")


def setuptools_dir():
    """Where setuptools works (and, without KORVEX_CMAKE_BUILD_DIR, CMake builds): the given
    folder, or a temporary one removed when this run of setup.py ends."""
    given = os.environ.get("KORVEX_SETUPTOOLS_DIR")
    if given:
        os.makedirs(given, exist_ok=True)
        return given
    scratch = tempfile.mkdtemp(prefix="korvex-build-")
    atexit.register(shutil.rmtree, scratch, ignore_errors=True)
    return scratch


SETUPTOOLS_DIR = setuptools_dir()


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    match = re.search(r"project\(\s*korvex\s+VERSION\s+([0-9][0-9.]*)", text)
    if not match:
        raise RuntimeError("CMakeLists.txt: no project(korvex VERSION ...)")
    return match.group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        given = os.environ.get("KORVEX_CMAKE_BUILD_DIR")
        build_dir = Path(given).resolve() if given else Path(self.build_temp).resolve() / "cmake"
        jobs = os.environ.get("KORVEX_BUILD_JOBS") or str(min(os.cpu_count() or 1, 6))
        if not given:
            build_dir.mkdir(parents=True, exist_ok=True)
            self.spawn(["cmake", "-S", str(ROOT), "-B", str(build_dir),
                        "-DCMAKE_BUILD_TYPE=Release",
                        "-DKORVEX_PYTHON_EXECUTABLE=" + sys.executable,
                        "-DKORVEX_PYTHON=ON", "-DKORVEX_TESTS=OFF", "-DKORVEX_BENCH=OFF",
                        "-DKORVEX_QT=OFF", "-DKORVEX_EXAMPLES=OFF", "-DKORVEX_FUZZ=OFF"])
        self.spawn(["cmake", "--build", str(build_dir), "--target", "korvex_python",
                    "korvex_python_package", "korvex_cli", "-j", jobs])

        package = build_dir / "python" / "korvex"
        suffix = sysconfig.get_config_var("EXT_SUFFIX")
        built = package / ("_korvex" + suffix)
        if not built.exists():
            found = sorted(p.name for p in package.glob("_korvex*.so"))
            raise RuntimeError("%s has no %s (found: %s): the build is for another interpreter"
                               % (package, built.name, ", ".join(found) or "none"))
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)
        for name in GENERATED:
            shutil.copyfile(package / name, target.parent / name)
        # The command line program, which the `korvex` command (korvex._command) runs.
        program = target.parent / "_bin" / "korvex"
        program.parent.mkdir(exist_ok=True)
        shutil.copy2(build_dir / "bin" / "korvex", program)


setup(
    version=project_version(),
    ext_modules=[Extension("korvex._korvex", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": SETUPTOOLS_DIR}, "egg_info": {"egg_base": SETUPTOOLS_DIR}},
)
