// korvex-typegen: writes what is generated from the type library: the typed C++ wrappers, the
// typed Qt widgets, the Python package's stubs and the reference pages with their pictures.
//
//   korvex-typegen [--cpp FILE] [--qt-header FILE --qt-source FILE --qt-include NAME]
//                  [--python DIR --python-template FILE] [--reference DIR [--gallery FILE]]
#include "cpp_wrappers.h"
#include "python_stubs.h"
#include "qt_widgets.h"
#include "reference_pages.h"
#include "type_model.h"
#include "write_file.h"

#include <cstdio>
#include <exception>
#include <map>
#include <string>

// Returns 0 on success, 1 when building the model or writing an output throws, and 2 for a command
// line it refuses. Arguments are checked in full before anything is generated.
int main(int argc, char** argv) {
    using namespace korvex::typegen;
    // These keys are also the list of accepted flags. An empty value means the output was not
    // asked for.
    std::map<std::string, std::string> options = {
        {"--cpp", ""},       {"--qt-header", ""},
        {"--qt-source", ""}, {"--qt-include", "korvex/qt/widgets.h"},
        {"--python", ""},    {"--python-template", ""},
        {"--reference", ""}, {"--gallery", ""}};
    // Arguments are read in pairs. For a lone "--cpp", argc is 2, so i + 1 reaches argc and the
    // usage text is printed.
    for (int i = 1; i < argc; i += 2) {
        auto option = options.find(argv[i]);
        if (option == options.end() || i + 1 >= argc) {
            std::fputs("usage: korvex-typegen [--cpp FILE] [--qt-header FILE --qt-source FILE "
                       "--qt-include NAME] [--python DIR --python-template FILE] "
                       "[--reference DIR [--gallery FILE]]\n",
                       stderr);
            return 2;
        }
        // The value is taken as it stands, even if it looks like a flag, and a repeated flag keeps
        // its last value.
        option->second = argv[i + 1];
    }
    // The two emptiness tests differ exactly when one of the pair was given without the other.
    if (options["--python"].empty() != options["--python-template"].empty()) {
        std::fputs("korvex-typegen: --python and --python-template go together\n", stderr);
        return 2;
    }
    if (options["--qt-header"].empty() != options["--qt-source"].empty()) {
        std::fputs("korvex-typegen: --qt-header and --qt-source go together\n", stderr);
        return 2;
    }
    try {
        const TypeModel model = buildTypeModel();
        if (!options["--cpp"].empty()) writeFileIfChanged(options["--cpp"], cppWrappers(model));
        // Testing the header alone is enough, since the check above guarantees a source path with
        // it.
        if (!options["--qt-header"].empty()) {
            const QtWidgetFiles qt = qtWidgets(model, options["--qt-include"]);
            writeFileIfChanged(options["--qt-header"], qt.header);
            writeFileIfChanged(options["--qt-source"], qt.source);
        }
        if (!options["--python"].empty())
            writePythonStubs(model, options["--python-template"], options["--python"]);
        if (!options["--reference"].empty())
            writeReferencePages(model, options["--reference"], options["--gallery"]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvex-typegen: %s\n", e.what());
        return 1;
    }
    return 0;
}
