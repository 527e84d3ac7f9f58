"""The `korvex` command of the pip-installed package: the command line program the package
carries (korvex/_bin/korvex), run with the command's arguments."""

import os
import sys


def main():
    program = os.path.join(os.path.dirname(os.path.abspath(__file__)), "_bin", "korvex")
    if not os.path.isfile(program):
        sys.exit("korvex: the command line program is not part of this installation (%s); "
                 "build it with the CMake build (build/bin/korvex)" % program)
    try:
        os.execv(program, ["korvex"] + sys.argv[1:])
    except OSError as e:
        sys.exit("korvex: cannot run %s: %s" % (program, e.strerror))


if __name__ == "__main__":
    main()
