#pragma once
// Arrays and calls for `korvex render`:
//   --data 'UpdatePlot(0, 100, @x.csv, @y.npy)'  calls a method; @FILE[:COLUMN] is an array
//   --data 'YData=@samples.npy'                  writes a property (a dotted path) an array
//   --plot 0=curve.csv                            UpdatePlot for plot 0 from a file's columns,
//                                                 and the plot made visible
// Arguments are numbers, "quoted text", true/false, or @FILE[:COLUMN]: column COLUMN (from 0)
// of a CSV file or of a 1-D/2-D .npy array, as a float array.

#include "core/automation/dispatch.h"
#include "core/automation/variant.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvex::cli {

// A malformed --data or --plot text (a usage error).
class DataSyntaxError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct FileColumn {
    std::string path;
    int column = 0;
};

using DataArgument = std::variant<automation::Variant, FileColumn>;

struct DataCall {
    std::string member; // a method, or a property path when `put`
    bool put = false;
    std::vector<DataArgument> arguments;
};

struct PlotFile {
    int plot = 0;
    std::string path;
};

// Throw DataSyntaxError.
DataCall parseDataCall(std::string_view text);
PlotFile parsePlotFile(std::string_view text);

// Runs the call on `control`, reading the files it names; throws CommandError when a file
// cannot be read or the control refuses (an automation error, or a method answering false).
void runDataCall(automation::Dispatch& control, const DataCall& call);
// UpdatePlot(plot, n, x, y) from a file of one column (y, with x = 0, 1, 2 ...) or of two or
// more (x, then y); a chart whose UpdatePlot takes only y values gets the y column. The plot
// is made visible.
void runPlotFile(automation::Dispatch& control, const PlotFile& plot);

} // namespace korvex::cli
