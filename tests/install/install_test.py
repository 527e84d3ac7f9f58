"""Installs the build into a temporary prefix, builds the consumer programs against it through
the CMake package and through pkg-config, runs them and checks the Led picture they write; when
the build has the Qt widgets, builds a Qt program with COMPONENTS qt and checks what a missing
component says.

usage: install_test.py BUILD_DIR CXX CC"""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tools"))
import png_pixels  # noqa: E402


def run(*command, env=None, cwd=None, fails=False):
    result = subprocess.run([str(c) for c in command], env=env, cwd=cwd, text=True,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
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


def build_with_cmake(prefix, work, cxx, cc):
    build = work / "cmake-consumer"
    run("cmake", "-S", HERE / "consumer", "-B", build, f"-DCMAKE_PREFIX_PATH={prefix}",
        f"-DCMAKE_CXX_COMPILER={cxx}", f"-DCMAKE_C_COMPILER={cc}", "-DCMAKE_BUILD_TYPE=Release")
    run("cmake", "--build", build)
    picture = work / "cmake-led.png"
    run(build / "led_picture", picture)
    check_led_picture(picture)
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
        build_with_cmake(prefix, work, cxx, cc)
        build_with_pkg_config(prefix, lib, work, cxx, cc)
        if has_qt(build_dir):
            check_qt_component(prefix, lib, work, cxx, cc)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("installed package builds and runs both ways")


if __name__ == "__main__":
    main()
