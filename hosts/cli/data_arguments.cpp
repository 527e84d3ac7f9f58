/*
 * Turns the texts of --data and --plot into calls on a control, in two stages. Parsing opens no
 * file and reports bad text as DataSyntaxError; a file argument stays a path and a column. Running
 * then reads the files into float arrays, calls the control and reports failures as CommandError.
 * Standard input can be read only once, so its bytes are kept for the whole process.
 */
#include "data_arguments.h"

#include "commands.h"
#include "control_session.h"

#include "core/automation/safearray.h"
#include "core/control/property_path.h"
#include "panel/sample_file.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>

namespace korvex::cli {
namespace {

using automation::Dispatch;
using automation::InvokeKind;
using automation::InvokeResult;
using automation::Variant;

// The result is a view into the caller's text. The casts are needed because isspace is undefined
// for negative char values.
std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Positions of the top-level occurrences of `mark` (outside quotes and parentheses).
std::vector<std::size_t> topLevel(std::string_view text, char mark) {
    // In the text "a,b", 2 (quotes included) a search for commas finds only position 5; the one at
    // position 2 is quoted.
    std::vector<std::size_t> found;
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A backslash also skips the character after it, so an escaped quote does not end the
            // quoted text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == mark && depth == 0) {
            found.push_back(i);
        }
    }
    if (quoted) throw DataSyntaxError("unterminated \"text\"");
    return found;
}

// The whole text must be the number: "12" and "-3" pass, while "", "12x", "1.5" and values too
// large for an int give nullopt.
std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Only the last colon can start a column, and only when a whole number follows: "y.csv:2" is
// column 2 of y.csv, while "C:\y.csv" stays a path with column 0. A file really named "log:7" has
// to be written "log:7:0".
FileColumn parseFileColumn(std::string_view text) {
    FileColumn file;
    std::string_view path = text;
    const std::size_t colon = text.rfind(':');
    if (colon != std::string_view::npos) {
        if (std::optional<int> column = wholeNumber(text.substr(colon + 1))) {
            if (*column < 0) throw DataSyntaxError(concat("negative column in \"", text, "\""));
            file.column = *column;
            path = text.substr(0, colon);
        }
    }
    if (path.empty()) throw DataSyntaxError("@ needs a file name");
    file.path = std::string(path);
    return file;
}

// The caller has checked that the first and last characters are quotes, and the loop leaves them
// out. A backslash just yields the character after it, so \" gives a quote and \n gives the letter
// n.
std::string unquote(std::string_view text) {
    std::string out;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '\\' && i + 2 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// The order of the tests decides the type: "5" becomes a 32-bit integer, "5.0" a double and "TRUE"
// a boolean. 3000000000 does not fit an int, so it falls through to double.
DataArgument parseArgument(std::string_view raw) {
    const std::string_view text = trim(raw);
    if (text.empty()) throw DataSyntaxError("empty argument");
    if (text.front() == '@') return parseFileColumn(text.substr(1));
    if (text.front() == '"') {
        if (text.size() < 2 || text.back() != '"')
            throw DataSyntaxError(concat("unterminated \"text\": ", text));
        return Variant(unquote(text));
    }
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true") return Variant(true);
    if (lower == "false") return Variant(false);
    if (std::optional<int> whole = wholeNumber(text))
        return Variant(static_cast<std::int32_t>(*whole));
    double real = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), real);
    if (error == std::errc() && end == text.data() + text.size()) return Variant(real);
    throw DataSyntaxError(
        concat("\"", text, "\" is not a number, \"text\", true/false or @FILE[:COLUMN]"));
}

// Standard input, read once however many arguments name it ("-").
const std::string& standardInput() {
    // The static is filled on the first call; later calls, such as the one for a plot's second
    // column, parse the same bytes again.
    static const std::string bytes = [] {
        std::string data;
        char buffer[1 << 16];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
            if (data.size() + n > panel::kMaxSampleFileBytes)
                throw CommandError{"cannot read standard input: larger than 256 MiB"};
            data.append(buffer, n);
        }
        if (std::ferror(stdin)) throw CommandError{"cannot read standard input"};
        return data;
    }();
    return bytes;
}

// Failures to parse stay SampleFileError here, because runPlotFile catches that type to detect a
// missing second column. readColumn is the variant that turns them into CommandError.
std::vector<float> readSamples(const std::string& path, int column) {
    if (path == "-") {
        try {
            return panel::parseSampleBytes(standardInput(), column);
        } catch (const panel::SampleFileError& e) {
            throw panel::SampleFileError(concat("standard input: ", e.what()));
        }
    }
    return panel::readSampleFile(path, column);
}

std::vector<float> readColumn(const FileColumn& file) {
    try {
        return readSamples(file.path, file.column);
    } catch (const panel::SampleFileError& e) {
        // The reader's message names the file already.
        throw CommandError{e.what()};
    }
}

Variant resolve(const DataArgument& argument) {
    if (const auto* file = std::get_if<FileColumn>(&argument))
        return Variant(automation::SafeArray::ofFloats(readColumn(*file)));
    return std::get<Variant>(argument);
}

// The object a dotted method name is called on: "XAxis.LinearScale.SetAll" -> XAxis.LinearScale.
automation::Ref<Dispatch> ownerOf(Dispatch& control, std::string_view member,
                                  std::string_view& method) {
    // `method` becomes a view into `member`, so it is valid only as long as the caller's string.
    // Without a dot the control itself is the owner.
    const std::size_t dot = member.rfind('.');
    method = member.substr(dot == std::string_view::npos ? 0 : dot + 1);
    if (dot == std::string_view::npos) return automation::Ref<Dispatch>(&control);
    InvokeResult owner = control::getPropertyPath(control, member.substr(0, dot));
    if (!owner.ok())
        throw CommandError{concat(member.substr(0, dot), ": ", describeFailure(owner))};
    // The path may read well and still give a number or a null object, which must not reach the
    // invoke call.
    if (owner.value.vt() != automation::VT_DISPATCH || !owner.value.dispatch())
        throw CommandError{concat(member.substr(0, dot), " is not an object")};
    return owner.value.dispatch();
}

std::string callText(const DataCall& call) {
    return concat(call.member, call.put ? "=..." : "(...)");
}

} // namespace

// A top-level '=' makes the text a property write, so Plot(0).Visible=true is a write, while
// SetText("a=b") is a method call. Only the first such '=' splits; the rest belongs to the value.
DataCall parseDataCall(std::string_view raw) {
    const std::string_view text = trim(raw);
    DataCall call;
    const std::vector<std::size_t> equals = topLevel(text, '=');
    if (!equals.empty()) {
        call.put = true;
        call.member = std::string(trim(text.substr(0, equals.front())));
        if (call.member.empty()) throw DataSyntaxError("a property path is missing before '='");
        call.arguments.push_back(parseArgument(text.substr(equals.front() + 1)));
        return call;
    }
    const std::size_t open = text.find('(');
    // The npos test comes first, which keeps back() from being called on empty text.
    if (open == std::string_view::npos || text.back() != ')')
        throw DataSyntaxError(
            concat("expected Method(arguments) or Property=value, got \"", text, "\""));
    call.member = std::string(trim(text.substr(0, open)));
    if (call.member.empty()) throw DataSyntaxError("a method name is missing before '('");
    const std::string_view inner = text.substr(open + 1, text.size() - open - 2);
    // Method() is a call without arguments; without this return the empty text would be refused as
    // an empty argument.
    if (trim(inner).empty()) return call;
    std::size_t start = 0;
    // For "0, 2, @x.csv" the commas are at 1 and 4, giving "0", " 2" and, after the loop, "
    // @x.csv"; parseArgument trims the spaces. An empty piece, as in "1,", is refused.
    for (std::size_t comma : topLevel(inner, ',')) {
        call.arguments.push_back(parseArgument(inner.substr(start, comma - start)));
        start = comma + 1;
    }
    call.arguments.push_back(parseArgument(inner.substr(start)));
    return call;
}

// The first '=' splits, so "0=a=b.csv" means plot 0 and the file "a=b.csv".
PlotFile parsePlotFile(std::string_view text) {
    const std::size_t eq = text.find('=');
    const std::optional<int> index =
        eq == std::string_view::npos ? std::nullopt : wholeNumber(trim(text.substr(0, eq)));
    if (!index || *index < 0 || eq + 1 >= text.size())
        throw DataSyntaxError(
            concat("expected PLOT=FILE (PLOT a plot index from 0), got \"", text, "\""));
    return {*index, std::string(text.substr(eq + 1))};
}

void runDataCall(Dispatch& control, const DataCall& call) {
    std::vector<Variant> arguments;
    // All files are read before the control is touched, so an unreadable one leaves it unchanged.
    for (const DataArgument& argument : call.arguments)
        arguments.push_back(resolve(argument));
    InvokeResult result;
    if (call.put) {
        // front() relies on parseDataCall storing exactly one argument for a write.
        result = control::putPropertyPath(control, call.member, std::move(arguments.front()));
    } else {
        std::string_view method;
        automation::Ref<Dispatch> owner = ownerOf(control, call.member, method);
        result = owner->invoke(automation::MemberRef(method), InvokeKind::Method, arguments);
    }
    if (!result.ok()) throw CommandError{concat(callText(call), ": ", describeFailure(result))};
    // A call can succeed as automation and still answer false, which counts as a failure too.
    if (result.value.vt() == automation::VT_BOOL && !result.value.boolean())
        throw CommandError{concat(callText(call), " returned false")};
}

void runPlotFile(Dispatch& control, const PlotFile& plot) {
    std::vector<float> first = readColumn({plot.path, 0});
    std::optional<std::vector<float>> second;
    try {
        second = readSamples(plot.path, 1);
    } catch (const panel::SampleFileError&) {
        // Column 0 was read, so the file has just the one column.
    }
    // With one column y is a copy, because `first` may be overwritten with x values below. Samples
    // 5, 7, 9 then give n = 3, x = 0, 1, 2 and y = 5, 7, 9.
    std::vector<float> y = second ? std::move(*second) : first;
    const auto count = static_cast<std::int32_t>(y.size());
    std::vector<Variant> arguments{Variant(static_cast<std::int16_t>(plot.plot)), Variant(count)};
    const automation::MemberInfo* updatePlot = control.interfaceInfo().find("UpdatePlot");
    if (!updatePlot || !updatePlot->isMethod())
        throw CommandError{"--plot: the control has no UpdatePlot method"};
    // Four parameters are plot, count, x and y; with another number the x array is left out.
    if (updatePlot->params.size() == 4) { // x and y
        if (!second) {
            for (std::size_t i = 0; i < first.size(); ++i)
                first[i] = static_cast<float>(i);
        }
        arguments.emplace_back(automation::SafeArray::ofFloats(first));
    }
    arguments.emplace_back(automation::SafeArray::ofFloats(y));
    InvokeResult result =
        control.invoke(automation::MemberRef("UpdatePlot"), InvokeKind::Method, arguments);
    const std::string what = concat("UpdatePlot(", plot.plot, ") from ", plot.path);
    if (!result.ok()) throw CommandError{concat(what, ": ", describeFailure(result))};
    if (result.value.vt() == automation::VT_BOOL && !result.value.boolean())
        throw CommandError{concat(what, " was refused")};
    // A plot given data is meant to be seen.
    const std::string visible = concat("Plot(", plot.plot, ").Visible");
    // Done last, so a plot whose data was refused is not made visible.
    result = control::putPropertyPath(control, visible, Variant(true));
    if (!result.ok()) throw CommandError{concat(visible, ": ", describeFailure(result))};
}

} // namespace korvex::cli
