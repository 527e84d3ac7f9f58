/*
 * Supplies the control and the recorder that the control tests share. Writing Level passes through
 * accept and inputWritten into the block logic, which runs doBlockWork and fires the events
 * numbered in layout(); an EventLog connected through sink() stores them by name with their
 * arguments. The event numbers in layout(), in fireBlockOutputs and in EventLog::name have to
 * agree, or the tests would read the wrong names.
 */
#pragma once
// A minimal block control and an event recorder for the core's tests.

#include "core/automation/events.h"
#include "core/automation/member_table.h"
#include "core/control/block_control.h"
#include "core/control/member_rows.h"
#include "core/gfx/surface.h"

#include <string>
#include <vector>

namespace korvex::testing {

using namespace automation;

// Two inputs: ControlIn (DISPID 3, slot 1) and Level (DISPID 1, slot 2); Extra (DISPID 2) is
// no input. Events: 1 RunBlock, 2 ControlOut, 3 ValidateGroup, 4 InvalidateGroup, 5 ErrorOut,
// 6 DataReady.
class TestBlock : public control::BlockControl {
public:
    // A function-local static, built on first use and shared by all TestBlock objects.
    static const control::ControlClass& testClass() {
        static const control::ControlClass info{.name = "Test",
                                                .defaultWidthTwips = 2025,
                                                .defaultHeightTwips = 1830,
                                                .helpContext = 77,
                                                .aboutDialogId = 5,
                                                .userTypeNameId = 1};
        return info;
    }
    static control::BlockLayout layout() {
        control::BlockLayout l;
        // These are DISPIDs: 3 is ControlIn and the single entry in inputs is Level. Extra is left
        // out, so writing it does not count as an input.
        l.controlIn = 3;
        l.inputs = {1};
        l.runBlockEvent = 1;
        l.controlOutEvent = 2;
        l.validateGroupEvent = 3;
        l.invalidateGroupEvent = 4;
        l.errorOutEvent = 5;
        return l;
    }

    TestBlock() : BlockControl(testClass(), layout()) {}

    // The table is built once and the same object is returned on each call. The block members use
    // DISPIDs 3 to 10 next to the stock ones.
    const InterfaceInfo& interfaceInfo() const override {
        static const InterfaceInfo info =
            MemberTable<TestBlock>("_DTest", "test")
                .property(1, "Level", types::kLong, &TestBlock::level, &TestBlock::setLevel)
                .property(2, "Extra", types::kLong, &TestBlock::extra, &TestBlock::setExtra)
                .member(control::rows::controlIn(3))
                .member(control::rows::invalidProperty(4))
                .member(control::rows::cancelBlock(5))
                .member(control::rows::statusCode(6))
                .member(control::rows::propertyValid(7))
                .member(control::rows::orvaneInfo(8))
                .member(control::rows::showPropertyPages(9))
                .member(control::rows::showControl(10))
                .members(control::stock::members(control::kStockAll))
                .build();
        return info;
    }
    const EventInterfaceInfo& eventInfo() const override {
        static const EventInterfaceInfo info = EventTable("_DTestEvents", "").stock().build();
        return info;
    }

    std::int32_t level() const { return level_; }
    // Negative levels are refused with message 104 (wired: status TYPE_E_TYPEMISMATCH).
    void setLevel(std::int32_t level) {
        // In wired mode accept returns false after setting the status, and the method leaves with
        // level_ unchanged and no input marked as written.
        if (!accept(level >= 0, 104)) return;
        level_ = level;
        // Called after the value is stored, because it may start the run at once. The argument is
        // Level's DISPID 1, not its slot 2.
        inputWritten(1);
    }
    std::int32_t extra() const { return extra_; }
    void setExtra(std::int32_t extra) { extra_ = extra; }

    // Empty by default, which makes ShowPropertyPages return false until a test fills it.
    std::vector<std::string> pages;
    std::vector<std::string> propertyPages() const override { return pages; }

    int runs = 0;
    int cancelled = 0;
    // Grows by one entry per drawContent call, so the index tells which drawing it belongs to.
    std::vector<gfx::Rect> contentRects;
    // Written from inside the run (the work step) to test a status set during a run.
    std::int32_t statusInRun = 0;

    using BlockControl::setFocusRect;

protected:
    void doBlockWork() override {
        ++runs;
        // 0 means that the run leaves the status as it is.
        if (statusInRun != 0) block().setStatusCode(statusInRun);
    }
    // EventLog records this as "DataReady(0)".
    void fireBlockOutputs() override { fire(6, std::int32_t{0}); }
    void cancelRun() override { ++cancelled; }
    void drawContent(gfx::Surface& memory, const gfx::Rect& content, const gfx::Rect&) override {
        contentRects.push_back(content);
        // Pure green reads the same in RGB and BGR order, so pixel checks do not depend on the
        // byte order.
        memory.fillRect(content, gfx::createSolidBrush(0x00ff00)); // green content
    }

private:
    std::int32_t level_ = 0;
    std::int32_t extra_ = 0;
};

// Records every event as "Name(args)"; names from the test control's numbering.
struct EventLog {
    // Runs parallel to args: events[i] and args[i] describe the same event.
    std::vector<std::string> events;
    std::vector<std::vector<Variant>> args;
    // Called after the event has been recorded, so a callback finds its own event at the end of
    // the lists.
    std::function<void(DispId, std::span<Variant>)> onEvent;

    // The sink keeps a pointer to this EventLog, which therefore must not be moved or destroyed
    // while events can still arrive.
    Ref<Dispatch> sink() {
        return Ref<Dispatch>(makeRef<CallbackSink>([this](DispId id, std::span<Variant> a) {
            events.push_back(name(id, a));
            // Copied into a vector of its own, since the span need not outlive the call.
            args.emplace_back(a.begin(), a.end());
            if (onEvent) onEvent(id, a);
        }));
    }
    static std::string name(DispId id, std::span<Variant> a) {
        static const char* names[] = {
            "?",        "RunBlock", "ControlOut", "ValidateGroup", "InvalidateGroup",
            "ErrorOut", "DataReady"};
        // Ids outside 1 to 6 would run past the array and get a numbered name, for example
        // "Event7".
        std::string n = (id >= 1 && id <= 6) ? names[id] : "Event" + std::to_string(id);
        // These three carry a number as first argument, so id 3 with the argument 2 becomes
        // "ValidateGroup(2)".
        if ((id == 3 || id == 4 || id == 6) && !a.empty())
            n.append("(").append(std::to_string(a[0].i4())).append(")");
        return n;
    }
    void clear() {
        // Both lists are emptied together to keep their indexes in step; onEvent stays set.
        events.clear();
        args.clear();
    }
};

} // namespace korvex::testing
