"""pip-installs the package into a new virtual environment (with the system's site packages,
for numpy) from an existing CMake build, offline, then imports it there as a user would.

    python3 pip_install_check.py SOURCE_DIR BUILD_DIR
"""

import os
import subprocess
import sys
import tempfile
import textwrap
from pathlib import Path

CHECK = textwrap.dedent("""
    import os, sys, korvex
    assert korvex.__file__.startswith(sys.prefix), korvex.__file__
    assert korvex.__version__ == os.environ["EXPECTED_VERSION"], korvex.__version__
    package = os.path.dirname(korvex.__file__)
    for name in ("__init__.pyi", "py.typed", "_interfaces.py"):
        assert os.path.exists(os.path.join(package, name)), name
    stub = open(os.path.join(package, "__init__.pyi"), encoding="utf-8").read()
    assert "class Knob(Control):" in stub and "def CircularScale(self) -> _CircularScale:" in stub
    with korvex.Container() as c:
        knob = c.create("KORVEX.KnobCtrl")
        knob.Pointer.Value = 4
        assert isinstance(knob, korvex.Knob) and knob.Pointer.Value == 4
        assert knob.render().startswith(b"\\x89PNG")
    print("ok", korvex.__version__)
""")


def main():
    source, build = Path(sys.argv[1]), Path(sys.argv[2])
    version = next(line.split("VERSION")[1].split()[0].rstrip(")")
                   for line in (source / "CMakeLists.txt").read_text().splitlines()
                   if line.startswith("project(korvex"))
    with tempfile.TemporaryDirectory(prefix="korvex-pip-") as work:
        venv = Path(work) / "venv"
        subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)],
                       check=True)
        env = dict(os.environ, KORVEX_CMAKE_BUILD_DIR=str(build),
                   KORVEX_SETUPTOOLS_DIR=str(Path(work) / "setuptools"),
                   PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1")
        env.pop("PYTHONPATH", None)
        subprocess.run([str(venv / "bin" / "pip"), "install", "--no-build-isolation", "-q",
                        str(source)], check=True, env=env, cwd=work)
        subprocess.run([str(venv / "bin" / "python"), "-c", CHECK], check=True, cwd=work,
                       env=dict(env, EXPECTED_VERSION=version))


if __name__ == "__main__":
    main()
