#pragma once
// The panel document as data: the panel's size and background, its controls (ProgID, name,
// rectangle, tab order, stored properties as the named property bag the control writes, and
// optional settings by property path), the wires between blocks, the sources that start each
// iteration and the run settings. Parsing checks the form of everything and reports every
// problem with its JSON path; whether the names resolve is checked when a Panel is built from
// the document (panel.h). The format is described in docs/panel-format.md.

#include "core/automation/variant.h"
#include "core/gfx/color.h"
#include "core/gfx/geometry.h"
#include "core/persist/property_bag.h"
#include "panel/panel_problem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::panel {

inline constexpr const char* kFormatName = "korvex-panel";
inline constexpr int kFormatVersion = 1;

// Limits that keep a hostile document from exhausting memory or time.
struct DocumentLimits {
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
    static constexpr int kMaxDepth = 64;
    static constexpr std::size_t kMaxControls = 4096;
    static constexpr std::size_t kMaxWires = 65536;
    static constexpr std::size_t kMaxSources = 4096;
    static constexpr std::size_t kMaxNameLength = 64;
    static constexpr long long kMaxIterations = 2147483647; // 2^31 - 1
    // A run rate is 0 (as fast as possible) or within these, iterations per second.
    static constexpr double kMinRate = 0.001;
    static constexpr double kMaxRate = 1e6;
    // The pixel budget: what the panel picture may cost to draw. Each side of the panel or a
    // control is at most kMaxPanelSide; the panel and each control at most kMaxPanelPixels
    // (3840 x 2160 fits); the controls drawn at run time at most kMaxDrawnPixels together.
    static constexpr int kMaxPanelSide = 8192;
    static constexpr long long kMaxPanelPixels = 1ll << 23;
    static constexpr long long kMaxDrawnPixels = 1ll << 24;
};

// A property path with the value to write there ("Pointer(0).Value": 3).
struct Setting {
    std::string path;
    automation::Variant value;
};

struct ControlEntry {
    std::string name;
    std::string progId;
    gfx::Rect rect; // panel coordinates, pixels
    int tabIndex = 0;
    persist::PropertyBag properties;
    std::vector<Setting> settings;
};

// A wire carries data from a block's output event to another block's input property; a wire to
// the target's ControlIn is a trigger wire.
enum class WireTransform {
    None,
    Magnitude, // a packed real spectrum of n values -> the n/2 amplitudes (2|F[k]|/n, F[0]/n)
    Bins,      // a packed real spectrum of n values -> the n/2 bin positions k * scale
};

struct Endpoint {
    std::string control;
    std::string member;
};

struct WireEntry {
    Endpoint from;            // control and output event
    Endpoint to;              // control and input property
    std::string value;        // a readable property of the source, read when the event fires
    std::string arg;          // or an argument of the event, by name or 0-based position
    std::optional<int> group; // the output group (nGroup) the wire belongs to; 0 by default
    WireTransform transform = WireTransform::None;
    // Bins: the spacing of the positions; when not given, the sample rate the wire carries
    // over the spectrum's length (so the positions are in hertz), else 1.
    std::optional<double> scale;
    std::optional<int> row; // several wires with rows to one input make one 2-D array
    // "xSpacing": "rate": the target's XSpacing follows the sample rate the wire carries.
    bool xSpacingFromRate = false;
};

struct SourceEntry {
    enum class Kind { Block, File };
    Kind kind = Kind::Block;
    std::string block; // Block: the block triggered (ControlIn) at the start of each iteration
    // File: samples replayed from a CSV or NumPy .npy file into an input, one block per iteration.
    std::string name;
    std::string file; // as written in the document; relative to the document's folder
    int column = 0;
    int blockSize = 0;       // 0: the whole column each iteration
    bool loop = false;       // start again at the end of the file; false: the source ends there
    double sampleRate = 0.0; // samples per second of the recording; 0: not known
    Endpoint to;
};

struct RunSettings {
    enum class Until { Iterations, SourcesEnd };
    int iterations = 1;
    // SourcesEnd: the run also ends once every replay and callable source has ended.
    Until until = Until::Iterations;
    double rate = 0.0; // iterations per second when running continuously; 0: as fast as possible
    bool stopOnError = false;
};

struct PanelDocument {
    int version = kFormatVersion;
    std::string title;
    gfx::Size size{640, 480};
    gfx::OleColor background = 0x8000000Fu; // button face
    std::vector<ControlEntry> controls;
    std::vector<WireEntry> wires;
    std::vector<SourceEntry> sources;
    RunSettings run;

    // Parses a document. Throws PanelError listing every problem of form.
    static PanelDocument parse(std::string_view json);
    // The document as JSON (two-space indent), in the member order of the format.
    std::string toJson() const;

    const ControlEntry* findControl(std::string_view name) const;
};

// "Name.Member" split at its first dot; nothing when either side is empty.
std::optional<Endpoint> parseEndpoint(std::string_view text);
std::string endpointText(const Endpoint& endpoint);
const char* transformName(WireTransform transform);

} // namespace korvex::panel
