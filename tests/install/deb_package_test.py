"""Builds the Debian packages of a finished build with `cpack -G DEB` into a temporary folder,
unpacks them with `dpkg -x` into a temporary root (never onto this system) and checks what
each package holds, what it depends on, and that the unpacked programs and module run.

usage: KORVEX_BUILD_DIR=BUILD python3 -m pytest deb_package_test.py"""

import os
import pathlib
import re
import shutil
import subprocess
import sys

import pytest

BUILD = pathlib.Path(os.environ.get("KORVEX_BUILD_DIR", "")).resolve()
SOURCE = pathlib.Path(__file__).resolve().parents[2]
VERSION = re.search(r"project\(\s*korvex\s+VERSION\s+([0-9.]+)",
                    (SOURCE / "CMakeLists.txt").read_text()).group(1)

if shutil.which("dpkg-deb") is None:
    pytest.skip("dpkg-deb is not installed (Debian dpkg)", allow_module_level=True)
if not (BUILD / "CPackConfig.cmake").is_file():
    pytest.skip(f"no CPackConfig.cmake in {BUILD}", allow_module_level=True)

HAS_QT = (BUILD / "include" / "korvex" / "qt" / "widgets.h").is_file()
HAS_PYTHON = (BUILD / "python" / "korvex").is_dir()
HAS_MAN = (BUILD / "man" / "korvex.1").is_file()
CACHE = (BUILD / "CMakeCache.txt").read_text()
HAS_SHARED = re.search(r"^KORVEX_SHARED_CXX:BOOL=(ON|TRUE|1|YES)$", CACHE,
                       re.M | re.I) is not None  # libkorvex++.so


def cache_value(name):
    found = re.search(rf"^{name}:[A-Z]+=(.*)$", CACHE, re.M)
    return found.group(1) if found else ""


def run(*command, **kwargs):
    result = subprocess.run([str(c) for c in command], text=True, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, **kwargs)
    assert result.returncode == 0, f"{' '.join(map(str, command))}: {result.stdout}"
    return result.stdout


def expected_packages():
    names = ["korvex", "libkorvex-dev", "korvex-doc"]
    if HAS_QT:
        names.append("korvex-qt")
    if HAS_PYTHON:
        names.append("python3-korvex")
    return names


@pytest.fixture(scope="module")
def work(tmp_path_factory):
    return tmp_path_factory.mktemp("korvex-deb")


@pytest.fixture(scope="module")
def debs(work):
    out = work / "packages"
    run("cpack", "--config", BUILD / "CPackConfig.cmake", "-G", "DEB", "-B", out, cwd=BUILD)
    found = {}
    for deb in out.glob("*.deb"):
        found[run("dpkg-deb", "--field", deb, "Package").strip()] = deb
    return found


@pytest.fixture(scope="module")
def contents(debs):
    """Package -> the set of files and links it holds ("usr/bin/korvex", ...)."""
    listing = {}
    for name, deb in debs.items():
        files = set()
        for line in run("dpkg-deb", "--contents", deb).splitlines():
            if line.startswith("d"):
                continue
            path = line.split(None, 5)[5].split(" -> ")[0]
            files.add(path.removeprefix("./"))
        listing[name] = files
    return listing


@pytest.fixture(scope="module")
def root(debs, work):
    root = work / "root"
    for deb in debs.values():
        run("dpkg", "-x", deb, root)
    return root


def libdir(root):
    found = sorted(root.glob("usr/lib*/**/libkorvex.so.1"))
    assert found, f"no libkorvex.so.1 under {root}"
    return found[0].parent


def test_every_component_is_a_package(debs):
    assert sorted(debs) == sorted(expected_packages())
    for name, deb in debs.items():
        assert run("dpkg-deb", "--field", deb, "Version").strip() == VERSION, name
        architecture = run("dpkg-deb", "--field", deb, "Architecture").strip()
        assert architecture == ("all" if name == "korvex-doc" else
                                run("dpkg", "--print-architecture").strip()), name
        description = run("dpkg-deb", "--field", deb, "Description")
        assert "Copyright (c) 2026 The Korvex developers" in description, name
        assert "MIT" in description, name
        # The packager's settings, by default the project's name and no Homepage field.
        fields = run("dpkg-deb", "--field", deb)
        assert re.search(rf"^Maintainer: {re.escape(cache_value('KORVEX_PACKAGE_CONTACT'))}$",
                         fields, re.M), f"{name}: {fields}"
        homepage = cache_value("KORVEX_PACKAGE_HOMEPAGE")
        assert (f"\nHomepage: {homepage}\n" in fields if homepage else
                "Homepage:" not in fields), f"{name}: {fields}"


# Files each package must hold (a regular expression per file, against its path under /).
REQUIRED = {
    "korvex": [r"usr/lib.*/libkorvex\.so\.1", r"usr/lib.*/libkorvex\.so\.1\.0\.0",
               r"usr/bin/korvex", r"usr/share/bash-completion/completions/korvex",
               r"usr/share/doc/korvex/copyright", r"usr/share/doc/korvex/CHANGELOG\.md"]
    + ([r"usr/share/man/man1/korvex\.1"] if HAS_MAN else [])
    + ([r"usr/lib.*/libkorvex\+\+\.so\.1", r"usr/lib.*/libkorvex\+\+\.so\.1\.0\.0"]
       if HAS_SHARED else []),
    "libkorvex-dev": [r"usr/lib.*/libkorvex\.so", r"usr/lib.*/libkorvex\.a",
                      r"usr/lib.*/cmake/Korvex/KorvexConfig\.cmake",
                      r"usr/lib.*/cmake/Korvex/KorvexTargets\.cmake",
                      r"usr/lib.*/pkgconfig/korvex\.pc", r"usr/lib.*/pkgconfig/korvex-c\.pc",
                      r"usr/include/korvex/version\.h",
                      r"usr/include/korvex/core/control/control_base\.h"]
    + ([r"usr/lib.*/libkorvex\+\+\.so", r"usr/lib.*/pkgconfig/korvex\+\+\.pc"]
       if HAS_SHARED else []),
    "korvex-doc": [r"usr/share/doc/korvex/docs/building\.md",
                   r"usr/share/doc/korvex/docs/command-line\.md"],
    "korvex-qt": [r"usr/bin/korvex-view", r"usr/bin/korvex-edit", r"usr/lib.*/libkorvex_qt\.a",
                  r"usr/lib.*/libkorvex_qt_widgets\.a",
                  r"usr/lib.*/cmake/Korvex/KorvexQtTargets\.cmake",
                  r"usr/include/korvex/qt/widgets\.h", r"usr/include/korvex/qt/control_widget.h",
                  r"usr/lib/.*qt6/plugins/designer/libkorvex_designer\.so"]
    + ([r"usr/share/man/man1/korvex-view\.1", r"usr/share/man/man1/korvex-edit\.1"]
       if HAS_MAN else []),
    "python3-korvex": [r"usr/lib/python3/dist-packages/korvex/__init__\.py",
                       r"usr/lib/python3/dist-packages/korvex/qt\.py",
                       r"usr/lib/python3/dist-packages/korvex/py\.typed",
                       r"usr/lib/python3/dist-packages/korvex/_korvex\..*\.so"],
}
# Files a package must not hold: each file in exactly the package its component names.
FORBIDDEN = {
    "korvex": [r"\.a$", r"^usr/include/", r"/cmake/", r"korvex-view", r"qt6/", r"/docs/"],
    "libkorvex-dev": [r"^usr/bin/", r"\.so\.1", r"/qt/", r"korvex_qt", r"dist-packages",
                      r"^usr/include/korvex/(charts|objects|gauges|discrete|io|blocks)/"],
    "korvex-doc": [r"^usr/(bin|lib|include)/"],
    "korvex-qt": [r"^usr/bin/korvex$", r"libkorvex\.(a|so)", r"dist-packages",
                  r"include/korvex/core/"],
    "python3-korvex": [r"^usr/(bin|include)/", r"__pycache__", r"_bin/", r"libkorvex"],
}


def test_each_package_holds_its_own_files(contents):
    for name, files in contents.items():
        for pattern in REQUIRED[name]:
            assert any(re.fullmatch(pattern, f) for f in files), f"{name}: no {pattern}"
        for pattern in FORBIDDEN[name]:
            wrong = sorted(f for f in files if re.search(pattern, f))
            assert not wrong, f"{name} holds {wrong[:5]}"
        outside = sorted(f for f in files if not f.startswith("usr/"))
        assert not outside, f"{name} installs outside /usr: {outside[:5]}"


def test_packages_cover_the_whole_install_once(contents, work):
    # dpkg refuses a file that two packages hold; a file no package holds is lost.
    owners = {}
    for name, files in contents.items():
        for f in files:
            owners.setdefault(f, []).append(name)
    shared = {f: names for f, names in owners.items() if len(names) > 1}
    assert not shared, f"files in more than one package: {list(shared.items())[:5]}"
    prefix = work / "full" / "usr"
    run("cmake", "--install", BUILD, "--prefix", prefix)
    installed = {str(p.relative_to(prefix.parent)) for p in prefix.rglob("*")
                 if p.is_file() or p.is_symlink()}
    assert installed == set(owners), (f"installed only: {sorted(installed - set(owners))[:5]}; "
                                      f"packaged only: {sorted(set(owners) - installed)[:5]}")


def test_depends(debs):
    def depends(name):
        return run("dpkg-deb", "--field", debs[name], "Depends")

    exact = f"korvex (= {VERSION})"
    runtime = depends("korvex")
    for library in ("libc6", "libstdc++6", "libfreetype6", "libpng16-16", "libfontconfig1"):
        assert re.search(rf"\b{re.escape(library)}\b", runtime), runtime
    dev = depends("libkorvex-dev")
    assert exact in dev, dev
    for package in ("libfreetype-dev", "libpng-dev", "libhdf5-dev", "pkg-config"):
        assert package in dev, dev
    assert run("dpkg-deb", "--field", debs["korvex-doc"], "Depends").strip() == ""
    if HAS_QT:
        qt = depends("korvex-qt")
        assert exact in qt and "libqt6widgets6" in qt, qt
    if HAS_PYTHON:
        python = depends("python3-korvex")
        major, minor = sys.version_info[:2]
        assert f"python3 (>= {major}.{minor})" in python, python
        assert f"python3 (<< {major}.{minor + 1})" in python, python
        assert "python3-numpy" in python, python


def test_unpacked_programs_run(root, work):
    env = dict(os.environ, LD_LIBRARY_PATH=str(libdir(root)),
               KORVEX_SETTINGS=str(work / "settings.json"))
    korvex = root / "usr" / "bin" / "korvex"
    assert run(korvex, "--version", env=env).strip() == f"korvex {VERSION}"
    picture = work / "led.png"
    run(korvex, "render", "KORVEX.LedCtrl", "--set", "Value=1", "-o", picture, env=env)
    assert picture.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    assert (root / "usr/share/doc/korvex/copyright").read_text() == \
        (SOURCE / "LICENSE").read_text()
    if HAS_QT:
        env["QT_QPA_PLATFORM"] = "offscreen"
        for program in ("korvex-view", "korvex-edit"):
            assert "Usage:" in run(root / "usr" / "bin" / program, "--help", env=env), program


@pytest.mark.skipif(not HAS_PYTHON, reason="the build has no Python module")
def test_unpacked_python_module_imports(root, work):
    env = dict(os.environ, PYTHONPATH=str(root / "usr/lib/python3/dist-packages"),
               KORVEX_SETTINGS=str(work / "settings-python.json"), PYTHONDONTWRITEBYTECODE="1")
    out = run(sys.executable, "-c",
              "import korvex; print(korvex.__file__); print(korvex.__version__)", env=env)
    where, version = out.split()
    assert where.startswith(str(root)), where
    assert version == VERSION


@pytest.mark.skipif(not HAS_MAN, reason="help2man is not installed: no man pages")
def test_man_pages(root):
    page = (root / "usr/share/man/man1/korvex.1").read_text()
    assert page.startswith(".\\\" DO NOT MODIFY THIS FILE!"), page[:80]
    assert f'.TH KORVEX "1"' in page and VERSION in page
    for command in ("render", "demo", "classes", "typelib", "run", "check", "serve"):
        assert f'.SS "korvex {command}"' in page, command
    assert ".SH \"EXIT STATUS\"" in page and ".SH ENVIRONMENT" in page
    if HAS_QT:
        for program in ("korvex-view", "korvex-edit"):
            page = (root / f"usr/share/man/man1/{program}.1").read_text()
            assert "\\-\\-screenshot" in page and "./" not in page.split(".SH DESCRIPTION")[0], \
                program


def test_bash_completion(root):
    script = root / "usr/share/bash-completion/completions/korvex"
    # bash-completion's helpers, reduced to what the script uses, when it is not installed.
    helpers = "/usr/share/bash-completion/bash_completion"
    prologue = (f"source {helpers}" if os.path.isfile(helpers) else
                "_init_completion() { cur=${COMP_WORDS[COMP_CWORD]}; "
                "prev=${COMP_WORDS[COMP_CWORD-1]}; words=(\"${COMP_WORDS[@]}\"); "
                "cword=$COMP_CWORD; }\n_filedir() { COMPREPLY=(FILES); }")
    cases = [
        (["korvex", ""], {"render", "demo", "classes", "typelib", "run", "check", "serve",
                          "-h", "--help", "--version"}),
        (["korvex", "se"], {"serve"}),
        (["korvex", "serve", "--enc"], {"--encoding"}),
        (["korvex", "serve", "--encoding", ""], {"png", "rle"}),
        (["korvex", "check", "--s"], {"--strict"}),
        (["korvex", "run", "panel.json", "--it"], {"--iterations"}),
        (["korvex", "render", "--save-"], {"--save-bag", "--save-stream"}),
        ([str(root / "usr/bin/korvex"), "render", "KORVEX.Le"], {"KORVEX.LedCtrl"}),
    ]
    for words, expected in cases:
        quoted = " ".join(f"'{w}'" for w in words)
        out = run("bash", "-c", f"{prologue}\nsource {script}\nCOMP_WORDS=({quoted}); "
                  f"COMP_CWORD={len(words) - 1}; _korvex; printf '%s\\n' \"${{COMPREPLY[@]}}\"",
                  env=dict(os.environ, LD_LIBRARY_PATH=str(libdir(root))))
        assert set(out.split()) == expected, f"{words}: {out.split()}"
