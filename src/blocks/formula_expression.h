#pragma once
// A Formula block's expression: text over the inputs A, B, C and D, compiled by muparser
// (operators, the usual functions, comparisons, the ?: choice). A text muparser refuses gives
// the reason and the character it stopped at.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace korvex::blocks {

inline constexpr std::size_t kFormulaInputs = 4; // A, B, C, D
inline constexpr std::size_t kMaxExpressionLength = 1024;

class FormulaExpression {
public:
    struct Error {
        std::string message; // "Expression is not valid at character 3: Unexpected token ..."
        int position = 0;    // 1-based character where the expression is wrong
    };

    // The expression "A".
    FormulaExpression();
    ~FormulaExpression();
    FormulaExpression(FormulaExpression&&) noexcept;
    FormulaExpression& operator=(FormulaExpression&&) noexcept;

    // Compiles `text`; on failure answers the error and leaves this expression as it was.
    std::optional<Error> compile(std::string_view text);

    const std::string& text() const { return text_; }
    // Whether the expression reads input i (0 = A ... 3 = D).
    bool uses(std::size_t input) const { return used_[input]; }
    // The value for these inputs. Never throws: a failure of muparser at run time gives NaN.
    double evaluate(const std::array<double, kFormulaInputs>& inputs) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
    std::string text_;
    std::array<bool, kFormulaInputs> used_{};
};

} // namespace korvex::blocks
