#pragma once
// A panel: the controls of a panel document, created into a container, with their wires
// resolved and a runner to drive them.
//
//   auto panel = korvex::panel::Panel::load("spectrum.json");   // PanelError lists problems
//   panel->set("Knob1.ValueIn", 50.0);
//   RunReport report = panel->runner().run({.iterations = 10});
//   gfx::writePng(panel->render(), "spectrum.png");
//   panel->save("spectrum.json");                                 // temp file, then rename
//
// Loading checks everything before anything is kept: each ProgID, each control's stored
// properties (the control refuses what it cannot load) and settings, each wire's event, value,
// argument and input (resolved to DISPIDs and input slots through the controls' dispatch and
// event tables), the sources and their files, and the wire graph (a cycle needs a ControlIn
// wire to break it). A refused document throws PanelError with every problem and its JSON path;
// no panel is made and no file is changed.

#include "core/automation/dispatch.h"
#include "core/gfx/bitmap.h"
#include "core/host/site.h"
#include "panel/panel_document.h"
#include "panel/runner.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace korvex::control {
class ControlBase;
class BlockControl;
} // namespace korvex::control
namespace korvex::host {
class HeadlessContainer;
}

namespace korvex::panel {

struct PanelControl {
    std::string name;
    std::string progId;
    gfx::Rect rect;
    int tabIndex = 0;
    bool visibleAtRunTime = true;
    automation::Ref<control::ControlBase> control;
    control::BlockControl* block = nullptr; // the control as a block; null for the ThreeDframe
    std::shared_ptr<host::Site> site;
    std::vector<Setting> settings; // from the document; written back when still in effect
};

// A wire with its names resolved.
struct ResolvedWire {
    std::size_t from = 0; // control indices
    std::size_t to = 0;
    automation::DispId event = 0;
    int groupArgument = -1; // the event's nGroup argument, -1 when it has none
    int group = 0;
    automation::DispId valueProperty = 0; // read from the source when argument < 0
    int argument = -1;
    automation::DispId input = 0;
    bool trigger = false;  // to the target's ControlIn
    bool feedback = false; // a trigger wire that closes a loop: delivered one iteration later
    WireTransform transform = WireTransform::None;
    std::optional<double> scale; // as given; none: from the sample rate the wire carries
    int row = -1;
    automation::DispId xSpacing = 0; // the target's XSpacing, set from the carried rate
    std::size_t documentIndex = 0;
};

struct ResolvedSource {
    SourceEntry::Kind kind = SourceEntry::Kind::Block;
    std::size_t control = 0; // the block, or the target of a replay
    automation::DispId input = 0;
    std::string name;
    std::vector<float> samples; // replay
    int blockSize = 0;
    bool loop = false;
    double sampleRate = 0.0; // 0: not known
};

class Panel {
public:
    // Gives each control its site (its place in the host's container); by default the panel
    // keeps a headless container in user mode and names each site after its control.
    using SiteFactory = std::function<std::shared_ptr<host::Site>(const std::string& name)>;

    static std::unique_ptr<Panel> load(const std::filesystem::path& path, SiteFactory sites = {});
    // `folder` is where relative file names of replay sources are found.
    static std::unique_ptr<Panel> fromJson(std::string_view json,
                                           const std::filesystem::path& folder = {},
                                           SiteFactory sites = {});
    // Every problem of a document (none: it loads).
    static std::vector<Problem> check(std::string_view json,
                                      const std::filesystem::path& folder = {});
    static std::vector<Problem> checkFile(const std::filesystem::path& path);

    ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    const std::string& title() const { return document_.title; }
    gfx::Size size() const { return document_.size; }
    gfx::OleColor background() const { return document_.background; }
    const RunSettings& runSettings() const { return document_.run; }
    std::span<const PanelControl> controls() const { return controls_; }
    std::span<const ResolvedWire> wires() const { return wires_; }
    std::span<const ResolvedSource> sources() const { return sources_; }
    // The control named `name` (names compare without regard to case); null when none.
    control::ControlBase* find(std::string_view name) const;
    const PanelControl* entry(std::string_view name) const;
    std::optional<std::size_t> indexOf(std::string_view name) const;
    // The container of the default sites; null when the host gave the sites.
    host::HeadlessContainer* container() const { return container_.get(); }

    // "Knob1.ValueIn", "Bar1.Pointer(0).Value": through the dispatch interfaces. Throws
    // PanelError naming the path and the control's error.
    void set(std::string_view path, const automation::Variant& value);
    automation::Variant get(std::string_view path) const;
    // Moves or resizes a control (an editing host).
    void setRect(std::string_view name, const gfx::Rect& rect);
    // Whether a control changed since the panel was loaded or last saved.
    bool modified() const;

    Runner& runner() { return *runner_; }

    // The document of the panel as it is now, short: each control's stored properties where
    // they differ from what a fresh control of its class stores (loading starts from those), in
    // the order the control stores them, so the same panel always gives the same text.
    std::string toJson();
    // Writes toJson() as writeFileAtomically does. Replay files named relative to the document
    // are named relative to the new folder when `path` lies in another one. Throws
    // PanelSaveError.
    void save(const std::filesystem::path& path);

    // The panel as it shows at run time: its background and each control that has a face at
    // run time, in document order, in a window of its rectangle (so borders show).
    gfx::Bitmap render();

private:
    Panel() = default;
    struct Builder;
    PanelDocument documentNow();

    PanelDocument document_;
    std::filesystem::path folder_; // where the document's relative file names start
    std::unordered_map<std::string, std::size_t> nameIndex_; // lower-case name -> control
    std::unique_ptr<host::HeadlessContainer> container_;
    std::vector<PanelControl> controls_;
    std::vector<ResolvedWire> wires_;
    std::vector<ResolvedSource> sources_;
    std::unique_ptr<Runner> runner_;
};

// A save that failed: the file is left as it was. code() is the system's reason (ENOSPC, EROFS,
// EACCES for a read-only file; EINVAL for a path that is no regular file).
class PanelSaveError : public PanelError {
public:
    PanelSaveError(const std::filesystem::path& path, std::string message, std::error_code code);
    const std::filesystem::path& path() const { return path_; }
    std::error_code code() const { return code_; }

private:
    std::filesystem::path path_;
    std::error_code code_;
};

// Writes `text` to `path` as the settings store writes its file (core/host/file_replacement.h):
// through a temporary file beside it, flushed and renamed over it, so a crash never leaves a
// half-written panel; through a symbolic link to its target; never over a device, FIFO or
// read-only file; under the folder's writers' lock, cleaning the temporaries killed saves left.
// Throws PanelSaveError naming the system's reason.
void writeFileAtomically(const std::filesystem::path& path, std::string_view text);

} // namespace korvex::panel
