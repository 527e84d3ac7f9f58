#pragma once
// What is wrong with a panel document: every problem with the JSON path of the member it is
// about ("/controls/2/progId"), so that a refused document can be mended in one go.

#include <stdexcept>
#include <string>
#include <vector>

namespace korvex::panel {

struct Problem {
    std::string path;    // JSON pointer; "" for the document as a whole
    std::string message; // what is wrong, ready to print

    std::string text() const { return path.empty() ? message : path + ": " + message; }
};

// A refused document (or a refused step on a loaded panel). what() lists every problem, one a line.
class PanelError : public std::runtime_error {
public:
    explicit PanelError(std::vector<Problem> problems);
    PanelError(std::string path, std::string message)
        : PanelError(std::vector<Problem>{{std::move(path), std::move(message)}}) {}

    const std::vector<Problem>& problems() const { return problems_; }

private:
    std::vector<Problem> problems_;
};

} // namespace korvex::panel
