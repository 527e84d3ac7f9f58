/*
 * Finds wiring that resolves but gives refused, misleading or invisible results, and returns it as
 * problems with JSON paths. Two stages append to one list: static checks compare the declared
 * types at both ends of the resolved wires, then an optional dry run executes the panel's own
 * runner while watching what is delivered. The dry run must plan its watches before it runs,
 * because the delivery callbacks index those tables by wire. What the callbacks collect in maps
 * and sets is turned into messages after the run, together with the run report's failures and idle
 * blocks. Scale limits are also read then, so values are judged against the scales as the run left
 * them.
 */
#include "panel/panel_warnings.h"

#include "core/automation/convert.h"
#include "core/automation/events.h"
#include "core/automation/safearray.h"
#include "core/control/block_control.h"
#include "core/control/property_path.h"
#include "gauges/meter_values.h"
#include "panel/panel.h"
#include "panel/wire_values.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

namespace korvex::panel {

using namespace automation;

namespace {

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// The path takes the wire's documentIndex, not its place in panel.wires(). The dry run's per-wire
// tables use that place instead, so the two numbers must not be swapped.
std::string wirePath(const ResolvedWire& w) {
    return "/wires/" + std::to_string(w.documentIndex);
}

std::string controlPath(std::size_t control) {
    return "/controls/" + std::to_string(control);
}

// Null when the control's interface has no member with this dispid; callers have to test for it.
const MemberInfo* memberOf(const Panel& panel, std::size_t control, DispId dispid) {
    return panel.controls()[control].control->interfaceInfo().find(dispid);
}

// "FIR1.Type"
std::string inputName(const Panel& panel, std::size_t control, DispId input) {
    // An unknown dispid is printed as its number, so a message can still be built. The source's
    // value property is named through here too, not just inputs.
    const MemberInfo* m = memberOf(panel, control, input);
    return panel.controls()[control].name + "." + (m ? m->name : std::to_string(input));
}

// --- what a wire carries and where it goes ---

// The declared type of what a data wire carries: its value property's or its event argument's.
std::optional<TypeDesc> carriedType(const Panel& panel, const ResolvedWire& w) {
    // Nothing means that the type is not known before a run, and the static checks then stay
    // silent. The event argument is looked at before the trigger flag, so a trigger wire with an
    // argument still reports that argument's type.
    const PanelControl& from = panel.controls()[w.from];
    if (w.argument >= 0) {
        const EventInfo* ev = from.control->eventInfo().find(w.event);
        if (ev == nullptr || static_cast<std::size_t>(w.argument) >= ev->params.size())
            return std::nullopt;
        return ev->params[static_cast<std::size_t>(w.argument)].type;
    }
    if (w.trigger) return std::nullopt; // a plain trigger carries true
    const MemberInfo* m = memberOf(panel, w.from, w.valueProperty);
    if (m == nullptr) return std::nullopt;
    return m->type;
}

// "Knob1.ValueOut", "Knob1.KnobRotate(fValue)"
std::string carriedName(const Panel& panel, const ResolvedWire& w) {
    const PanelControl& from = panel.controls()[w.from];
    if (w.argument >= 0) {
        const EventInfo* ev = from.control->eventInfo().find(w.event);
        if (ev != nullptr && static_cast<std::size_t>(w.argument) < ev->params.size())
            return from.name + "." + ev->name + "(" +
                   ev->params[static_cast<std::size_t>(w.argument)].name + ")";
    }
    // Reached for a wire that carries a property, and also when the event or its argument cannot
    // be found.
    return inputName(panel, w.from, w.valueProperty);
}

bool isInteger(const TypeDesc& t) {
    return t.base == BaseType::Short || t.base == BaseType::Long ||
           t.base == BaseType::UnsignedChar || t.base == BaseType::Handle;
}

// A target that takes one number: a boolean's -1 is no kind, count, index or colour.
bool takesNumberedChoice(const TypeDesc& t) {
    return isInteger(t) || t.base == BaseType::OleColor;
}

bool isSingleValue(const TypeDesc& t) {
    // Variants, arrays and objects fall to the default. A Variant may turn out to hold an array,
    // so false means "not known to be one value", and a warning should not be based on false
    // alone.
    switch (t.base) {
    case BaseType::Short:
    case BaseType::Long:
    case BaseType::Float:
    case BaseType::Double:
    case BaseType::Bool:
    case BaseType::OleColor:
    case BaseType::Handle:
    case BaseType::UnsignedChar:
    case BaseType::Bstr:
        return true;
    default:
        return false;
    }
}

bool isObject(const TypeDesc& t) {
    return t.base == BaseType::Dispatch || t.base == BaseType::Font;
}

// `carries`: "is a boolean", "delivered booleans in the dry run"
std::string booleanIntoNumber(const std::string& from, const char* carries, const std::string& to,
                              const TypeDesc& t) {
    return from + " " + carries + ": " + to + " (" + t.idlName() +
           ") receives -1 for true and 0 for false";
}

// --- checks of the document's wires ---

void checkScale(const ResolvedWire& w, std::vector<Problem>& out) {
    // The trigger test comes first in the choice below, so a trigger wire with a "magnitude"
    // transform is described as a trigger wire.
    if (!w.scale || w.transform == WireTransform::Bins) return;
    const char* kind = w.trigger                                 ? "a trigger wire"
                       : w.transform == WireTransform::Magnitude ? "a \"magnitude\" wire"
                                                                 : "a plain wire";
    out.push_back({wirePath(w) + "/scale", std::string("a scale applies to a \"bins\" transform "
                                                       "only; ") +
                                               kind + " ignores it"});
}

void checkTransform(const Panel& panel, const ResolvedWire& w, std::vector<Problem>& out) {
    if (w.transform == WireTransform::None || w.trigger) return;
    const std::optional<TypeDesc> t = carriedType(panel, w);
    // An undeclared type or a Variant passes without a warning, since it may hold an array at run
    // time. A declared Double, for example, is reported.
    if (!t || !isSingleValue(*t)) return;
    out.push_back({wirePath(w) + "/transform",
                   std::string("\"") + transformName(w.transform) +
                       "\" works on a packed spectrum (an array), but " + carriedName(panel, w) +
                       " is a " + t->idlName() + ": the wire delivers an empty array"});
}

void checkConversion(const Panel& panel, const ResolvedWire& w, std::vector<Problem>& out) {
    if (w.trigger || w.transform != WireTransform::None) return;
    const std::optional<TypeDesc> from = carriedType(panel, w);
    const MemberInfo* input = memberOf(panel, w.to, w.input);
    // A Variant input accepts whatever form arrives, and without both types there is nothing to
    // compare.
    if (!from || input == nullptr || input->type.base == BaseType::Variant) return;
    const TypeDesc& to = input->type;
    const std::string source = carriedName(panel, w);
    const std::string target = inputName(panel, w.to, w.input);
    std::string message;
    // The cases exclude one another by the source's base type, so a wire gets at most one message
    // here. A Bool into a Long is reported, while a Bool into a Double is not, because
    // takesNumberedChoice covers integers and colours but no floating-point types.
    if (from->base == BaseType::Bool && takesNumberedChoice(to))
        message = booleanIntoNumber(source, "is a boolean", target, to);
    else if (from->base == BaseType::SafeArray && isSingleValue(to))
        message = source + " is an array: " + target + " takes one " + to.idlName() +
                  ", so every delivery is refused";
    else if (isObject(*from) && !isObject(to))
        message = source + " is an object: " + target + " (" + to.idlName() +
                  ") cannot take it, so every delivery is refused";
    else if (from->base == BaseType::Bstr && to.base != BaseType::Bstr && isSingleValue(to))
        message = source + " is text: " + target + " (" + to.idlName() +
                  ") takes it only when it reads as a number";
    if (!message.empty()) out.push_back({wirePath(w), std::move(message)});
}

// --- the dry run ---

// How a value written to an input shows on the target's scale.
enum class Showing {
    Values,     // every number against one scale (a chart's X axis, a knob)
    PlotRows,   // row j of a chart's data against the Y axis of plot j
    MeterMeans, // a meter shows a scalar, or the mean of each series of an array
};

// One row of the table that ties an input to the scale its values are drawn against. A null scale
// means that the property path depends on the plot and is worked out in visibleRange.
struct ScaledInput {
    const char* interfaceName; // the control's dispatch interface
    const char* input;
    const char* scale; // the scale object's property path; null: the plot's Y axis
    const char* axis;  // for messages
    Showing showing;
};

// Interface names are compared exactly, so the lower-case "s" in "_Dslider" matters; input names
// are compared without regard to case. An input missing from this table gets no range warning.
constexpr ScaledInput kScaledInputs[] = {
    {"_DGraph", "XData", "XAxis.LinearScale", "X axis", Showing::Values},
    {"_DGraph", "YData", nullptr, "Y axis", Showing::PlotRows},
    {"_DScope", "Data", nullptr, "Y axis", Showing::PlotRows},
    {"_DStripChart", "Data", nullptr, "Y axis", Showing::PlotRows},
    {"_DBarMeter", "Value", "LinearScale", "scale", Showing::MeterMeans},
    {"_DAnalogMeter", "Value", "CircularScale", "scale", Showing::MeterMeans},
    {"_Dslider", "ValueIn", "LinearScale", "scale", Showing::Values},
    {"_DKnob", "ValueIn", "CircularScale", "scale", Showing::Values},
};

// Upper limit on the rows of a two-dimensional value that are looked at; rows from index 32 on are
// left out of the range check.
constexpr int kPlots = 32;

// The smallest and largest finite value seen. It starts inverted (lo +infinity, hi -infinity),
// which is what empty() detects; adding 3 gives 3 ... 3, then adding -1 gives -1 ... 3. NaN and
// infinities are skipped, so a series made of nothing else stays empty and is not reported.
struct Range {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();

    void add(double v) {
        if (!std::isfinite(v)) return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    bool empty() const { return lo > hi; }
};

// Runs the panel for a fixed number of iterations and turns what it observes into problems. It
// holds references to the panel and to the caller's list, so both must outlive it. The maps are
// filled for a single run and are not cleared, so use one object per run.
class DryRun {
public:
    DryRun(Panel& panel, int iterations, std::vector<Problem>& out)
        : panel_(panel), iterations_(iterations), out_(out) {}

    void run() {
        // Must come before the run: onWire indexes rowRank_ and booleanWatch_ without a bounds
        // check, and both are empty until they are planned.
        planWatches();
        panel_.runner().observeDeliveries(
            [this](std::size_t wire, const Variant& value) { onWire(wire, value); },
            [this](int source, const Variant& value) { onSource(source, value); });
        // The document's run settings are the starting point, but the run must be bounded and
        // unpaced: a fixed iteration count, not continuous, rate 0. With stopOnError off, a first
        // refusal does not hide the later ones.
        RunOptions options = RunOptions::fromSettings(panel_.runSettings());
        options.iterations = iterations_;
        options.continuous = false;
        options.rate = 0.0;
        options.stopOnError = false;
        options.onIteration = {};
        RunReport report;
        try {
            report = panel_.runner().run(options);
        } catch (const std::exception& e) {
            // The callbacks capture this object, which is gone once warnings() returns, while the
            // runner stays with the panel. They therefore have to be removed on the failure path
            // as well as after a normal run.
            panel_.runner().observeDeliveries({}, {});
            // An empty path puts the problem on the document as a whole. No report was returned,
            // so the observations made up to the exception are dropped too.
            out_.push_back({"", std::string("the dry run failed: ") + e.what()});
            return;
        }
        panel_.runner().observeDeliveries({}, {});
        reportFailures(report);
        reportIdleBlocks(report);
        reportFftLengths();
        reportBooleans();
        reportRanges(report);
    }

private:
    // Where an observed value came from: a wire or a source of the document, in its order.
    struct Origin {
        // For a wire the index is its documentIndex; for a source it is its place in
        // panel_.sources(). The kind keeps wire 2 and source 2 apart as map keys.
        int kind = 0; // 0 wire, 1 source
        std::size_t index = 0;
        std::string path() const {
            return (kind == 0 ? "/wires/" : "/sources/") + std::to_string(index);
        }
        auto key() const { return std::make_pair(kind, index); }
    };
    struct Target {
        const ScaledInput* scaled = nullptr;
        bool fft = false;
    };
    // What one origin delivered to one plot or scale, gathered over the whole run. The range grows
    // with each delivery, so a single brief excursion is enough to be reported.
    struct Seen {
        std::size_t control = 0;
        DispId input = 0;
        const ScaledInput* scaled = nullptr;
        int row = -1;          // the plot; -1: one scale for every value
        bool rowNamed = false; // the row came from a two-dimensional value
        bool means = false;
        Range range;
    };

    Target targetOf(std::size_t control, DispId input) {
        const auto key = std::make_pair(control, input);
        // Called on each observed delivery, so the answer is remembered per input, including the
        // answer that the input is of no interest.
        if (auto it = targets_.find(key); it != targets_.end()) return it->second;
        Target t;
        const PanelControl& pc = panel_.controls()[control];
        const std::string& interfaceName = pc.control->interfaceInfo().name();
        const MemberInfo* m = memberOf(panel_, control, input);
        if (m != nullptr) {
            for (const ScaledInput& s : kScaledInputs)
                if (interfaceName == s.interfaceName && equalsIgnoreCase(m->name, s.input))
                    t.scaled = &s;
            t.fft = interfaceName == "_DFFT" && equalsIgnoreCase(m->name, "Value");
        }
        return targets_[key] = t;
    }

    void planWatches() {
        const auto wires = panel_.wires();
        const auto sources = panel_.sources();
        // Replay files are entered before the wires, and try_emplace keeps the first entry. When a
        // file and a wire feed the same input, a failure there is therefore reported at the
        // source; among several wires, the first in panel.wires() is named.
        for (std::size_t i = 0; i < sources.size(); ++i)
            if (sources[i].kind == SourceEntry::Kind::File)
                feeding_.try_emplace({sources[i].control, sources[i].input},
                                     "/sources/" + std::to_string(i));
        rowRank_.assign(wires.size(), -1);
        booleanWatch_.assign(wires.size(), false);
        std::map<std::pair<std::size_t, DispId>, std::vector<int>> rows; // of each input
        for (const ResolvedWire& w : wires)
            if (w.row >= 0) rows[{w.to, w.input}].push_back(w.row);
        // The lower_bound below needs sorted numbers. Row numbers may have gaps, and what counts
        // is the rank: wires with rows 2, 5 and 7 to one input get ranks 0, 1 and 2, which are
        // then taken as plot numbers. Equal row numbers share a rank.
        for (auto& [input, numbers] : rows)
            std::sort(numbers.begin(), numbers.end());
        for (std::size_t i = 0; i < wires.size(); ++i) {
            const ResolvedWire& w = wires[i];
            if (w.row >= 0) {
                const std::vector<int>& numbers = rows[{w.to, w.input}];
                rowRank_[i] = static_cast<int>(
                    std::lower_bound(numbers.begin(), numbers.end(), w.row) - numbers.begin());
            }
            if (!w.trigger) feeding_.try_emplace({w.to, w.input}, wirePath(w));
            // A value whose type only the run shows (a VARIANT) may still be a boolean.
            const std::optional<TypeDesc> from = carriedType(panel_, w);
            const MemberInfo* input = memberOf(panel_, w.to, w.input);
            // Watches just the wires that checkConversion could not decide. A source declared as
            // Bool already has its warning from there, and watching it too would report it twice.
            booleanWatch_[i] = !w.trigger && w.transform == WireTransform::None &&
                               input != nullptr && takesNumberedChoice(input->type) &&
                               (!from || from->base == BaseType::Variant);
        }
    }

    void onWire(std::size_t wire, const Variant& value) {
        const ResolvedWire& w = panel_.wires()[wire];
        // The value may be a reference, so it is dereferenced before its type is tested. The set
        // holds places in panel_.wires(), and a wire that delivers many booleans is reported once.
        if (booleanWatch_[wire] && value.deref().vt() == VT_BOOL) booleansSeen_.insert(wire);
        observe({0, w.documentIndex}, w.to, w.input, rowRank_[wire], value);
    }

    void onSource(int source, const Variant& value) {
        if (source < 0) return; // a callable source: not part of the document
        const ResolvedSource& s = panel_.sources()[static_cast<std::size_t>(source)];
        observe({1, static_cast<std::size_t>(source)}, s.control, s.input, -1, value);
    }

    void observe(const Origin& origin, std::size_t control, DispId input, int rowRank,
                 const Variant& value) {
        const Target t = targetOf(control, input);
        if (t.fft) {
            const std::size_t n = valueLength(value);
            // Lengths 0 and 1 are passed over. has_single_bit is true for powers of two, so 1024
            // passes and 1000 is noted; try_emplace keeps the first such length per origin even if
            // later blocks differ.
            if (n >= 2 && !std::has_single_bit(n))
                fftLengths_.try_emplace(origin.key(), std::make_pair(n, control));
        }
        if (t.scaled == nullptr) return;
        switch (t.scaled->showing) {
        case Showing::Values: {
            Seen& s = seen(origin, control, input, t.scaled, -1, false);
            for (float v : floatsOf(value))
                s.range.add(v);
            break;
        }
        case Showing::MeterMeans:
            // A value the meter reader cannot interpret leaves no entry. Once an array has been
            // seen, the message speaks of means for good, even if scalars arrive as well.
            if (const auto reading = gauges::readMeterValue(value)) {
                Seen& s = seen(origin, control, input, t.scaled, -1, false);
                s.means = s.means || value.isArray();
                // A series can be without a reading, so each one is tested before it is
                // dereferenced.
                for (int p = 0; p < reading->count; ++p)
                    if (reading->values[static_cast<std::size_t>(p)])
                        s.range.add(*reading->values[static_cast<std::size_t>(p)]);
            }
            break;
        case Showing::PlotRows:
            observeRows(origin, control, input, t.scaled, rowRank, value);
            break;
        }
    }

    // A chart's data: one row per plot, as the chart reads it (the bound stored second counts
    // the rows, the one stored first the points of each).
    void observeRows(const Origin& origin, std::size_t control, DispId input,
                     const ScaledInput* scaled, int rowRank, const Variant& value) {
        const std::vector<float> numbers = floatsOf(value);
        const Variant& v = value.deref();
        // A row wire supplies one plot's data, so its whole value counts for the plot of its rank.
        // A scalar or one-dimensional array without a row goes to plot 0.
        if (rowRank >= 0 || !v.isArray() || v.array().dims() != 2) {
            Seen& s = seen(origin, control, input, scaled, std::max(rowRank, 0), false);
            for (float x : numbers)
                s.range.add(x);
            return;
        }
        const std::size_t points = v.array().bound(0).count;
        const std::size_t rows = std::min<std::size_t>(v.array().bound(1).count, kPlots);
        // The numbers lie row after row: with 100 points and 3 rows, row 1 is numbers 100 to 199.
        // The second condition stops before a row that would run past the end, in case fewer
        // numbers came back than the bounds promise.
        for (std::size_t r = 0; r < rows && (r + 1) * points <= numbers.size(); ++r) {
            // With a single row the message leaves out the "row 0" prefix, which would tell the
            // reader nothing.
            Seen& s = seen(origin, control, input, scaled, static_cast<int>(r), rows > 1);
            for (std::size_t i = 0; i < points; ++i)
                s.range.add(numbers[r * points + i]);
        }
    }

    Seen& seen(const Origin& origin, std::size_t control, DispId input, const ScaledInput* scaled,
               int row, bool rowNamed) {
        // The key has no control or input, because one origin feeds a single input; writing those
        // fields again on later deliveries stores the same values. The row is part of the key, so
        // each plot has a range of its own. References into a std::map stay valid when other
        // entries are added.
        Seen& s = seen_[std::make_tuple(origin.kind, origin.index, row)];
        s.control = control;
        s.input = input;
        s.scaled = scaled;
        s.row = row;
        s.rowNamed = s.rowNamed || rowNamed;
        return s;
    }

    std::optional<double> read(std::size_t control, const std::string& path) {
        const InvokeResult r = control::getPropertyPath(*panel_.controls()[control].control, path);
        if (!r.ok()) return std::nullopt;
        return toDouble(r.value.deref());
    }

    // The visible range a value is drawn against, and its name ("Y axis 2").
    std::optional<std::tuple<double, double, std::string>> visibleRange(const Seen& s) {
        std::string scale;
        std::string axis = s.scaled->axis;
        if (s.scaled->scale != nullptr) {
            scale = s.scaled->scale;
        } else {
            // The plot decides which Y axis applies. If Plot(1).YAxisIndex reads 2, the limits
            // come from YAxis(2).LinearScale and the message says "Y axis 2"; axis 0 is called
            // plain "Y axis". If the index cannot be read, the range check is skipped.
            const std::optional<double> index =
                read(s.control, "Plot(" + std::to_string(s.row) + ").YAxisIndex");
            if (!index) return std::nullopt;
            const int k = static_cast<int>(*index);
            scale = "YAxis(" + std::to_string(k) + ").LinearScale";
            if (k != 0) axis += " " + std::to_string(k);
        }
        const std::optional<double> lo = read(s.control, scale + ".MinValue");
        const std::optional<double> hi = read(s.control, scale + ".MaxValue");
        if (!lo || !hi) return std::nullopt;
        // A scale may run backwards, with MinValue 10 and MaxValue 0. Ordering the two gives 0 ...
        // 10, which the comparison in reportRanges relies on.
        return std::make_tuple(std::min(*lo, *hi), std::max(*lo, *hi), axis);
    }

    // Values an input refused never showed: their failure says more than their range.
    void reportRanges(const RunReport& report) {
        // Collected by control and lower-cased input name, since the failure's spelling may differ
        // from the member's. One refusal silences the range warnings of that input for the whole
        // run, whichever origin fed it.
        std::set<std::pair<std::size_t, std::string>> refused;
        for (const RunFailure& f : report.failures)
            if (const std::optional<std::size_t> control = panel_.indexOf(f.control))
                refused.insert({*control, lowerCase(f.input)});
        for (const auto& [key, s] : seen_) {
            if (s.range.empty()) continue;
            const MemberInfo* input = memberOf(panel_, s.control, s.input);
            if (input != nullptr && refused.count({s.control, lowerCase(input->name)})) continue;
            const auto visible = visibleRange(s);
            if (!visible) continue;
            const auto& [lo, hi, axis] = *visible;
            // Values, means and scale limits are single-precision floats: allow their rounding
            // (far below a pixel), so a mean of 1e-9 on a scale from 0 is not outside.
            const double slack = 1e-5 * std::max({hi - lo, std::fabs(lo), std::fabs(hi), 1e-30});
            // Crossing one end is enough: values 2 ... 15 on a scale of 0 ... 10 are reported, and
            // the message shows the full range seen, not just the part outside.
            if (s.range.lo >= lo - slack && s.range.hi <= hi + slack) continue;
            const Origin origin{std::get<0>(key), std::get<1>(key)};
            out_.push_back(
                {origin.path(), (s.rowNamed ? "row " + std::to_string(s.row) + ": " : "") +
                                    (s.means ? "means " : "values ") + number(s.range.lo) +
                                    " ... " + number(s.range.hi) + " lie outside " +
                                    panel_.controls()[s.control].name + "'s " + axis + " " +
                                    number(lo) + " ... " + number(hi)});
        }
    }

    void reportFftLengths() {
        for (const auto& [key, seen] : fftLengths_) {
            const Origin origin{key.first, key.second};
            const auto [n, control] = seen;
            // bit_floor gives the largest power of two not above n: for 1000 samples, 512 are used
            // and 488 ignored.
            const std::size_t used = std::bit_floor(n);
            out_.push_back({origin.path(), "blocks of " + std::to_string(n) +
                                               " samples are not "
                                               "a power of two: " +
                                               panel_.controls()[control].name +
                                               " transforms the first " + std::to_string(used) +
                                               " and ignores the other " +
                                               std::to_string(n - used)});
        }
    }

    void reportBooleans() {
        for (std::size_t wire : booleansSeen_) {
            const ResolvedWire& w = panel_.wires()[wire];
            // Not null here: planWatches sets a watch only for a wire whose input member was
            // found.
            const MemberInfo* input = memberOf(panel_, w.to, w.input);
            out_.push_back(
                {wirePath(w),
                 booleanIntoNumber(carriedName(panel_, w), "delivered booleans in the dry run",
                                   inputName(panel_, w.to, w.input), input->type)});
        }
    }

    void reportIdleBlocks(const RunReport& report) {
        for (const BlockReport* b : report.idleBlocks()) {
            // A block name that the panel cannot resolve puts the problem on the document as a
            // whole.
            const std::optional<std::size_t> index = panel_.indexOf(b->name);
            out_.push_back({index ? controlPath(*index) : "",
                            b->name + " never ran in a dry run of " + std::to_string(iterations_) +
                                " iterations" +
                                (b->waiting.empty() ? "" : ": waiting for " + b->waiting)});
        }
    }

    // Each failure once, at the wire or source that feeds the refused input when known.
    void reportFailures(const RunReport& report) {
        std::map<std::tuple<std::string, std::string, std::int32_t, std::string>,
                 std::pair<std::size_t, int>>
            counted; // -> index into out_, times
        for (const RunFailure& f : report.failures) {
            // The iteration is left out of the key, so a refusal that repeats in 10 iterations
            // becomes one problem that names the first iteration and ends in "(10 times)".
            const auto key = std::make_tuple(f.control, f.input, f.code, f.text);
            if (auto it = counted.find(key); it != counted.end()) {
                ++it->second.second;
                continue;
            }
            // An index is kept, not a pointer or reference, because push_back may move the
            // elements of out_. The counts are appended after the loop, when they are final.
            counted[key] = {out_.size(), 1};
            out_.push_back({failurePath(f), "dry run, iteration " + std::to_string(f.iteration) +
                                                ": " + f.control +
                                                (f.input.empty() ? "" : "." + f.input) + " " +
                                                codeText(f.code) + " " + f.text});
        }
        for (const auto& [key, at] : counted)
            if (at.second > 1)
                out_[at.first].message += " (" + std::to_string(at.second) + " times)";
    }

    // Goes from the most exact place to the least: the wire or replay file that feeds the input,
    // else the control, else the whole document. A failure without a known input name ends at the
    // control.
    std::string failurePath(const RunFailure& f) {
        const std::optional<std::size_t> control = panel_.indexOf(f.control);
        if (!control) return "";
        const MemberInfo* input =
            panel_.controls()[*control].control->interfaceInfo().find(f.input);
        if (input != nullptr)
            if (auto it = feeding_.find({*control, input->dispid}); it != feeding_.end())
                return it->second;
        return controlPath(*control);
    }

    Panel& panel_;
    int iterations_;
    std::vector<Problem>& out_;
    std::map<std::pair<std::size_t, DispId>, Target> targets_;
    // This and booleanWatch_ are indexed by place in panel_.wires(), as is booleansSeen_;
    // fftLengths_ and seen_ are keyed by origin, which uses the document's index for wires.
    std::vector<int> rowRank_;       // a row wire's place among the rows of its input
    std::vector<bool> booleanWatch_; // by wire
    std::set<std::size_t> booleansSeen_;
    std::map<std::pair<std::size_t, DispId>, std::string>
        feeding_; // an input -> its wire or source
    // origin -> the first length that is not a power of two, and the FFT
    std::map<std::pair<int, std::size_t>, std::pair<std::size_t, std::size_t>> fftLengths_;
    std::map<std::tuple<int, std::size_t, int>, Seen> seen_; // origin and row
};

// A check changes nothing outside the panel (an I/O block's run reaches its peers, a Logger's
// run writes its file).
bool actsOutsideThePanel(const Panel& panel) {
    // Controls that are not blocks have a null block pointer. One block that acts outside is
    // enough to rule out the dry run for the whole panel.
    for (const PanelControl& pc : panel.controls())
        if (pc.block != nullptr && pc.block->actsOutsideThePanel()) return true;
    return false;
}

} // namespace

// Returns the static warnings first, in the order of panel.wires(), then those of the dry run. A
// count of 0 or less skips the run, and so does a block that acts outside the panel; the caller is
// not told which. The run uses the panel passed in, not a copy, so its controls receive the
// delivered values.
std::vector<Problem> warnings(Panel& panel, int dryRunIterations) {
    std::vector<Problem> out;
    for (const ResolvedWire& w : panel.wires()) {
        checkScale(w, out);
        checkTransform(panel, w, out);
        checkConversion(panel, w, out);
    }
    if (dryRunIterations > 0 && !actsOutsideThePanel(panel))
        DryRun(panel, dryRunIterations, out).run();
    return out;
}

} // namespace korvex::panel
