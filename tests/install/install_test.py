"""Installs the build into a temporary prefix, checks that the installed include tree holds the
public headers only and is complete, builds the consumer programs against it through the CMake
package and through pkg-config, runs them and checks what they write; when the build has
libkorvex++.so (KORVEX_SHARED_CXX), builds them against it too and checks its dynamic symbols;
when the build has the Qt widgets, builds a Qt program with COMPONENTS qt and checks what a
missing component says.

usage: install_test.py BUILD_DIR CXX CC"""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = HERE.parents[1]
PANEL = SOURCE / "examples" / "panels" / "frequency_analyser.json"
sys.path.insert(0, str(HERE.parent / "tools"))
import png_pixels  # noqa: E402


def run(*command, env=None, cwd=None, fails=False, input_lines=None):
    # With input (a filter), the output is stdout alone.
    errors = subprocess.PIPE if input_lines is not None else subprocess.STDOUT
    result = subprocess.run([str(c) for c in command], env=env, cwd=cwd, text=True,
                            input=input_lines, stdout=subprocess.PIPE, stderr=errors)
    if fails:
        if result.returncode == 0:
            raise SystemExit(f"succeeded, expected a failure: {' '.join(map(str, command))}\n"
                             f"{result.stdout}")
        return result.stdout
    if result.returncode != 0:
        raise SystemExit(f"failed ({result.returncode}): {' '.join(map(str, command))}\n"
                         f"{result.stdout}")
    return result.stdout


def check_led_picture(path):
    picture = png_pixels.read_png(path)
    assert (picture.width, picture.height) == (48, 48), f"{path}: {picture.width}x{picture.height}"
    r, g, b, a = picture.pixel(24, 24)  # the lit lamp: ColorOn green
    assert g > 200 and r < 60 and b < 60 and a == 255, f"{path}: centre is {(r, g, b, a)}"
    assert picture.pixel(0, 0)[:3] == (192, 192, 192), f"{path}: corner is {picture.pixel(0, 0)}"


def library_dir(prefix):
    found = sorted(prefix.glob("lib*/**/libkorvex.so.1"))
    assert found, f"no libkorvex.so.1 under {prefix}"
    return found[0].parent


def check_installed_files(prefix):
    lib = library_dir(prefix)
    soname = run("objdump", "-p", lib / "libkorvex.so.1.0.0")
    assert "SONAME               libkorvex.so.1" in soname, soname
    assert (lib / "libkorvex.so").resolve() == (lib / "libkorvex.so.1.0.0").resolve()
    assert (lib / "libkorvex.a").is_file()
    assert (lib / "cmake" / "Korvex" / "KorvexConfig.cmake").is_file()
    for pc in ("korvex.pc", "korvex-c.pc"):
        assert (lib / "pkgconfig" / pc).is_file(), pc
    assert (prefix / "include" / "korvex" / "core" / "control" / "control_base.h").is_file()
    assert (prefix / "include" / "korvex" / "analysis" / "korvex_analysis.h").is_file()
    version = run(prefix / "bin" / "korvex", "--version")
    assert version.startswith("korvex 1."), version
    assert (prefix / "include" / "korvex" / "version.h").is_file()
    return lib


# Internal headers (they exist in the tree, and nothing public includes them).
INTERNAL_HEADERS = ["core/automation/member_table.h", "core/host/settings_store.h",
                    "core/registry/class_factory.h", "core/gfx/shape_spans.h",
                    "analysis/fft_kernels.h", "charts/chart_drawer.h", "gauges/knob.h",
                    "objects/linear_scale.h", "io/mqtt_session.h", "blocks/formula_ctrl.h",
                    "pages/alarm_page.h", "panel/editing/undo_stack.h"]
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]', re.M)


def project_header(name, build_dir):
    """True when `name` is a header of this tree or of the build (not a system header)."""
    return any((root / name).is_file() for root in (
        SOURCE / "src", SOURCE / "include", SOURCE / "hosts", pathlib.Path(build_dir) / "include"))


def check_public_tree(prefix, build_dir, cxx):
    include = prefix / "include"
    headers = sorted(include.rglob("*.h"))
    for name in INTERNAL_HEADERS:
        assert (SOURCE / "src" / name).is_file(), f"{name} is no longer in src/: pick another"
        assert not (include / "korvex" / name).exists(), f"internal header installed: {name}"
    # Every header an installed header includes is installed too, where the include finds it.
    missing = []
    for header in headers:
        for quote, name in INCLUDE.findall(header.read_text()):
            places = ([header.parent] if quote == '"' else []) + [include, include / "korvex"]
            if any((place / name).is_file() for place in places):
                continue
            if quote == '"' or project_header(name, build_dir):
                missing.append(f"{header.relative_to(include)} includes {name}")
    assert not missing, "installed headers include headers that are not installed:\n  " + \
        "\n  ".join(missing)
    # ... and each compiles on its own against the installed tree alone (the Qt ones need Qt's
    # flags: the Qt consumer builds them).
    plain = [h for h in headers if "qt" not in h.relative_to(include).parts[:2]]
    source = prefix.parent / "every_header.cpp"
    source.write_text("".join(f'#include "{h.relative_to(include)}"\n' for h in plain))
    run(cxx, "-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-Werror", f"-I{include}",
        f"-I{include / 'korvex'}", source)


def build_with_cmake(prefix, work, cxx, cc, shared=False):
    build = work / ("cmake-consumer-shared" if shared else "cmake-consumer")
    run("cmake", "-S", HERE / "consumer", "-B", build, f"-DCMAKE_PREFIX_PATH={prefix}",
        f"-DCMAKE_CXX_COMPILER={cxx}", f"-DCMAKE_C_COMPILER={cc}", "-DCMAKE_BUILD_TYPE=Release",
        f"-DKORVEX_CONSUMER_SHARED={'ON' if shared else 'OFF'}")
    run("cmake", "--build", build)
    for program in ("led_picture", "api_tour"):
        needed = run("objdump", "-p", build / program)
        assert ("NEEDED               libkorvex++.so.1" in needed) == shared, needed
    picture = work / f"cmake-led{'-shared' if shared else ''}.png"
    run(build / "led_picture", picture)
    check_led_picture(picture)
    out = run(build / "api_tour", PANEL, work / f"panel{'-shared' if shared else ''}.png")
    assert out.strip() == "ok", out
    if shared:
        return
    needed = run("objdump", "-p", build / "analysis_call")
    assert "NEEDED               libkorvex.so.1" in needed, needed
    assert run(build / "analysis_call").strip() == "ok"


def build_with_pkg_config(prefix, lib, work, cxx, cc):
    env = dict(os.environ, PKG_CONFIG_PATH=str(lib / "pkgconfig"))

    def flags(*package):
        return run("pkg-config", "--cflags", "--libs", *package, env=env).split()

    program = work / "pc-led"
    run(cxx, "-std=c++20", HERE / "consumer" / "led_picture.cpp", "-o", program, *flags("korvex"))
    picture = work / "pc-led.png"
    run(program, picture)
    check_led_picture(picture)
    program = work / "pc-analysis"
    run(cc, HERE / "consumer" / "analysis_call.c", "-o", program, *flags("korvex-c"), "-lm")
    assert run(program, env=dict(os.environ, LD_LIBRARY_PATH=str(lib))).strip() == "ok"


def has_shared(build_dir):
    cache = (pathlib.Path(build_dir) / "CMakeCache.txt").read_text()
    return re.search(r"^KORVEX_SHARED_CXX:BOOL=(ON|TRUE|1|YES)$", cache, re.M | re.I) is not None


# Namespaces whose code is internal: none of their symbols may be exported.
INTERNAL_NAMESPACES = ("charts", "objects", "gauges", "discrete", "io", "blocks", "analysis",
                       "panel::editing")
# Exported (demangled, without the version), and internal names that must not be.
PUBLIC_SYMBOLS = ["korvex::registry::ClassTable::instance()",
                  "typeinfo for korvex::automation::AutomationError",
                  "vtable for korvex::control::ControlBase",
                  "korvex::automation::Variant::~Variant()", "qmRealFFT", "DllGetClassObject"]
INTERNAL_NAMES = ["korvex::automation::MemberTable", "korvex::automation::detail::",
                  "korvex::host::SettingsStore", "korvex::registry::ClassFactory",
                  "korvex::control::ErrorLog", "korvex::gfx::EllipseRows"]
# A symbol of an entity of the namespace korvex, by its mangled name: functions, members and
# variables, statics in functions and guards, type information, virtual tables and thunks.
KORVEX_ENTITY = re.compile(
    r"^_Z(Z|GVZ|GV|T[ISVTC]|Th[n0-9]*_|Tv[n0-9_]*_|Tc[hvn0-9_]*_)?N[KRO]*6korvex")


def check_shared_symbols(lib, build_dir):
    library = lib / "libkorvex++.so.1.0.0"
    assert "SONAME               libkorvex++.so.1" in run("objdump", "-p", library)
    assert (lib / "libkorvex++.so").resolve() == library.resolve()
    assert "KORVEX_1.0" in run("readelf", "--version-info", "--wide", library)
    exported = {}
    for line in run("nm", "-D", "--defined-only", library).splitlines():
        _, kind, name = line.split()
        if kind == "A" and name == "KORVEX_1.0":
            continue  # the version's own entry
        exported[name.split("@")[0]] = name
    unversioned = sorted(n for n, full in exported.items() if not full.endswith("@@KORVEX_1.0"))
    assert not unversioned, f"exported without the version KORVEX_1.0: {unversioned[:5]}"
    demangled = run("c++filt", input_lines="\n".join(exported)).splitlines()
    for name in PUBLIC_SYMBOLS:
        assert name in demangled, f"not exported: {name}"
    internal = [d for d in demangled if any(n in d for n in INTERNAL_NAMES) or
                any(f"korvex::{ns}::" in d for ns in INTERNAL_NAMESPACES)]
    assert not internal, f"internal symbols exported: {internal[:5]}"
    foreign = [d for d, m in zip(demangled, exported) if not KORVEX_ENTITY.match(m) and
               not m.startswith(("qm", "Dll"))]
    assert not foreign, f"exported symbols outside the namespace korvex: {foreign[:5]}"
    # Every declaration the public headers make visible is exported (the version script names
    # them all): compared with the library's objects.
    visible = set()
    objects = (pathlib.Path(build_dir) / "korvex++-objects.txt").read_text().split()
    assert objects, "the build lists no objects of libkorvex++.so"
    for path in objects:
        for line in run("readelf", "--syms", "--wide", path).splitlines():
            f = line.split()
            if len(f) >= 8 and f[4] in ("GLOBAL", "WEAK", "UNIQUE") and f[5] == "DEFAULT" and \
                    f[6] != "UND" and KORVEX_ENTITY.match(f[7]):
                visible.add(f[7])
    hidden = sorted(visible - set(exported))
    assert not hidden, f"visible in the objects but not exported: {hidden[:5]}"


def check_modules_keep_the_archive_to_themselves(prefix):
    """The Python module and the Designer plugin hold the whole archive: they export none of
    it (two such modules in one process must not share one copy's symbols)."""
    modules = sorted(prefix.glob("lib/python3/dist-packages/korvex/_korvex*.so")) + \
        sorted(prefix.glob("lib*/**/qt6/plugins/designer/libkorvex_designer.so"))
    for module in modules:
        exported = [line.split()[-1] for line in
                    run("nm", "-D", "--defined-only", module).splitlines()]
        ours = [name for name in exported if KORVEX_ENTITY.match(name.split("@")[0])]
        assert not ours, f"{module.name} exports the library's symbols: {ours[:5]}"


def build_shared_with_pkg_config(prefix, lib, work, cxx):
    env = dict(os.environ, PKG_CONFIG_PATH=str(lib / "pkgconfig"))
    flags = run("pkg-config", "--cflags", "--libs", "korvex++", env=env).split()
    program = work / "pc-led-shared"
    run(cxx, "-std=c++20", HERE / "consumer" / "led_picture.cpp", "-o", program, *flags)
    assert "NEEDED               libkorvex++.so.1" in run("objdump", "-p", program)
    picture = work / "pc-led-shared.png"
    run(program, picture, env=dict(os.environ, LD_LIBRARY_PATH=str(lib)))
    check_led_picture(picture)


def has_qt(build_dir):
    # Generated with the Qt widgets, which are built when Qt 6 Widgets is installed.
    return (pathlib.Path(build_dir) / "include" / "korvex" / "qt" / "widgets.h").is_file()


def check_qt_component(prefix, lib, work, cxx, cc):
    include = prefix / "include" / "korvex" / "qt"
    for header in ("widgets.h", "control_widget.h", "widgets/typed_control.h"):
        assert (include / header).is_file(), header
    plugins = sorted(prefix.glob("lib*/**/qt6/plugins/designer/libkorvex_designer.so"))
    assert plugins, f"no Designer plugin under {prefix}"
    build = work / "qt-consumer"
    run("cmake", "-S", HERE / "consumer_qt", "-B", build, f"-DCMAKE_PREFIX_PATH={prefix}",
        f"-DCMAKE_CXX_COMPILER={cxx}", "-DCMAKE_BUILD_TYPE=Release")
    run("cmake", "--build", build)
    picture = work / "qt-knob.png"
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen",
               KORVEX_SETTINGS=str(work / "settings.json"))
    out = run(build / "knob_window", picture, env=env).strip().splitlines()[-1]
    assert out == "saved 7 #0000ff", out
    assert picture.is_file()

    # A component that does not exist, and one whose files are missing, say which and why.
    def configure_failure(components, name):
        return run("cmake", "-S", HERE / "consumer_components", "-B", work / name,
                   f"-DCMAKE_PREFIX_PATH={prefix}", f"-DCMAKE_CXX_COMPILER={cxx}",
                   f"-DKORVEX_COMPONENTS={components}", fails=True)
    out = configure_failure("qt;gtk", "components-unknown")
    assert "component gtk: there is no such component" in out, out
    (lib / "cmake" / "Korvex" / "KorvexQtTargets.cmake").unlink()
    out = configure_failure("qt", "components-missing")
    assert "component qt: it is not installed" in out, out


def main():
    build_dir, cxx, cc = sys.argv[1:4]
    work = pathlib.Path(tempfile.mkdtemp(prefix="korvex-install-"))
    try:
        prefix = work / "prefix"
        run("cmake", "--install", build_dir, "--prefix", prefix)
        lib = check_installed_files(prefix)
        check_public_tree(prefix, build_dir, cxx)
        check_modules_keep_the_archive_to_themselves(prefix)
        build_with_cmake(prefix, work, cxx, cc)
        build_with_pkg_config(prefix, lib, work, cxx, cc)
        if has_shared(build_dir):
            check_shared_symbols(lib, build_dir)
            build_with_cmake(prefix, work, cxx, cc, shared=True)
            build_shared_with_pkg_config(prefix, lib, work, cxx)
        else:
            print("the build has no libkorvex++.so (KORVEX_SHARED_CXX=OFF): not checked")
        if has_qt(build_dir):
            check_qt_component(prefix, lib, work, cxx, cc)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("installed package builds and runs both ways")


if __name__ == "__main__":
    main()
