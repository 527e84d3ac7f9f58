/*
 * Wraps a muparser parser so that an expression is either replaced as a whole or not at all.
 * compile builds a fresh parser, test-runs it and notes which variables it reads, and swaps
 * everything in only at the end. evaluate then copies the inputs into the array the parser is
 * bound to and runs it, turning parser errors into NaN.
 */
#include "blocks/formula_expression.h"

#include "core/persist/stored_value.h"

#include <muParser.h>

#include <algorithm>
#include <limits>

namespace korvex::blocks {

namespace {

constexpr std::array<const char*, kFormulaInputs> kInputNames = {"A", "B", "C", "D"};

// muparser's text without its own (0-based) position, which the message gives 1-based.
std::string reasonOf(const mu::ParserError& e) {
    std::string message = e.GetMsg();
    const std::size_t at = message.find(" at position ");
    if (at != std::string::npos) message.erase(at);
    // errorAt ends the sentence with its own full stop, so the one from muparser has to go.
    while (!message.empty() && (message.back() == '.' || message.back() == ' '))
        message.pop_back();
    return message;
}

FormulaExpression::Error errorAt(int position, const std::string& reason) {
    return {"Expression is not valid at character " + std::to_string(position) + ": " + reason +
                ".",
            position};
}

} // namespace

// The parser keeps the raw addresses of the elements of inputs, so this object must stay where it
// is. Living behind a unique_ptr, it does: moving a FormulaExpression moves only the pointer.
struct FormulaExpression::Compiled {
    mu::Parser parser;
    mutable std::array<double, kFormulaInputs> inputs{};

    Compiled() {
        for (std::size_t i = 0; i < kFormulaInputs; ++i)
            parser.DefineVar(kInputNames[i], &inputs[i]);
    }
};

// Makes compiled_ non-null from the start, which evaluate relies on. An object that was moved from
// has lost it and must compile again before it is evaluated.
FormulaExpression::FormulaExpression() {
    (void)compile("A");
}
// Defaulted here and not in the header, because unique_ptr needs the complete Compiled type to
// delete it.
FormulaExpression::~FormulaExpression() = default;
FormulaExpression::FormulaExpression(FormulaExpression&&) noexcept = default;
FormulaExpression& FormulaExpression::operator=(FormulaExpression&&) noexcept = default;

std::optional<FormulaExpression::Error> FormulaExpression::compile(std::string_view text) {
    if (text.size() > kMaxExpressionLength)
        return errorAt(static_cast<int>(kMaxExpressionLength) + 1,
                       "the expression is longer than 1024 characters");
    if (!persist::isValidUtf8(text)) return errorAt(1, "the expression is not UTF-8 text");
    if (text.find('\0') != std::string_view::npos)
        return errorAt(static_cast<int>(text.find('\0')) + 1, "a null character");
    auto compiled = std::make_unique<Compiled>();
    std::array<bool, kFormulaInputs> used{};
    try {
        compiled->parser.SetExpr(std::string(text));
        // The first evaluation parses the whole text; muparser finds most faults only here.
        (void)compiled->parser.Eval();
        // muparser accepts a comma list and would return its last value. "A,B" has two results and
        // is refused at character 2.
        if (compiled->parser.GetNumResults() != 1)
            return errorAt(static_cast<int>(text.find(',')) + 1,
                           "the expression must give one value, not a list");
        const mu::varmap_type& vars = compiled->parser.GetUsedVar();
        for (std::size_t i = 0; i < kFormulaInputs; ++i)
            used[i] = vars.count(kInputNames[i]) != 0;
    } catch (const mu::ParserError& e) {
        // muparser counts the end of the text one further on; the message names at most the
        // place just after the last character.
        const int end = static_cast<int>(text.size()) + 1;
        const int pos = e.GetPos();
        // For "A+" end is 3, so a reported position of 3 gives 3 and not 4. A negative position,
        // meaning none is known, also falls back to end.
        return errorAt(pos >= 0 ? std::min(pos + 1, end) : end, reasonOf(e));
    }
    // The first change to this object; each error return above happens before it.
    compiled_ = std::move(compiled);
    text_ = std::string(text);
    used_ = used;
    return std::nullopt;
}

double FormulaExpression::evaluate(const std::array<double, kFormulaInputs>& inputs) const {
    // Writes to shared state although the method is const, so one object must not be evaluated
    // from two threads at once.
    compiled_->inputs = inputs;
    try {
        return compiled_->parser.Eval();
    } catch (const mu::ParserError&) {
        return std::numeric_limits<double>::quiet_NaN();
    }
}

} // namespace korvex::blocks
