"""pip-installs the package into a new virtual environment (with the system's site packages,
for numpy) from an existing CMake build, offline, then imports it there and runs its `korvex`
command as a user would. The source tree is left as it was. An interpreter without wheel and
numpy is told what it lacks and how to get it, before anything is built.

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


def tree(folder):
    """What a build could leave in the source tree: setuptools' and CMake's folders at the top,
    egg-info beside the package, a compiled part in it."""
    names = {p.name for p in folder.iterdir()
             if p.name in ("build", "build-python", "dist") or p.name.endswith(".egg-info")}
    for sub in ("hosts/python", "hosts/python/korvex"):
        names |= {sub + "/" + p.name for p in (folder / sub).iterdir()
                  if p.name.endswith(".egg-info") or p.name.startswith("_korvex")
                  or p.name in ("build", "_bin")}
    return names


def check_missing_pieces_are_named(source, work, env):
    bare = Path(work) / "bare"  # no system site packages: no numpy, no wheel
    subprocess.run([sys.executable, "-m", "venv", str(bare)], check=True)
    result = subprocess.run([str(bare / "bin" / "pip"), "install", "--no-build-isolation",
                             str(source)], env=env, cwd=work, capture_output=True, text=True)
    output = result.stdout + result.stderr
    assert result.returncode != 0, output
    for expected in ("it lacks wheel, numpy", "apt install python3-wheel",
                     "apt install python3-numpy", "-m pip install wheel numpy"):
        assert expected in output, (expected, output)
    assert "bdist_wheel" not in output, output


def main():
    source, build = Path(sys.argv[1]), Path(sys.argv[2])
    before = tree(source)
    version = next(line.split("VERSION")[1].split()[0].rstrip(")")
                   for line in (source / "CMakeLists.txt").read_text().splitlines()
                   if line.startswith("project(korvex"))
    with tempfile.TemporaryDirectory(prefix="korvex-pip-") as work:
        venv = Path(work) / "venv"
        subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)],
                       check=True)
        env = dict(os.environ, KORVEX_CMAKE_BUILD_DIR=str(build),
                   PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1")
        env.pop("PYTHONPATH", None)
        check_missing_pieces_are_named(source, work, env)
        subprocess.run([str(venv / "bin" / "pip"), "install", "--no-build-isolation", "-q",
                        str(source)], check=True, env=env, cwd=work)
        subprocess.run([str(venv / "bin" / "python"), "-c", CHECK], check=True, cwd=work,
                       env=dict(env, EXPECTED_VERSION=version))
        command = subprocess.run([str(venv / "bin" / "korvex"), "classes"], cwd=work, env=env,
                                 capture_output=True, text=True)
        assert command.returncode == 0 and "KORVEX.KnobCtrl" in command.stdout, command
    left = tree(source) - before
    assert not left, "the install left %s in the source tree" % sorted(left)


if __name__ == "__main__":
    main()
