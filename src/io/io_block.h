#pragma once
// The base of the I/O blocks (MQTT, Modbus TCP, SCPI): block controls whose network work runs
// on a worker thread of their own (an IoSession) and reaches the runner through bounded queues.
// A run never waits on the network: it takes what the worker has queued and hands on what it
// was given. Property writes only store settings; a changed connection setting makes the next
// run (or Connect) start a new session.
//
// Every I/O block has the same event table as the signal blocks (DataReady 1, ControlOut 2,
// RunBlock 3, InvalidateGroup 4, ErrorOut 5, ValidateGroup 6) and two output groups:
//   group 0  the data (ValueOut of an input block), DataReady(0) when a run has new data,
//            ValidateGroup(0) when it has none;
//   group 1  the link (State, StateText, Connected), DataReady(1) when it changed since the
//            last run, ValidateGroup(1) otherwise.
// A link that is lost or refused, and each failed request or refused message, goes through the
// error report of the run that notices it: StatusCode E_FAIL (0x80004005) and the block's own
// words ("reconnecting: Connection refused") in the log line and the run report.

#include "core/control/block_control.h"
#include "core/gfx/bitmap.h"
#include "io/io_session.h"

#include <memory>
#include <string>
#include <string_view>

namespace korvex::io {

struct IoEvents {
    static constexpr automation::DispId kDataReady = 1;
    static constexpr automation::DispId kControlOut = 2;
    static constexpr automation::DispId kRunBlock = 3;
    static constexpr automation::DispId kInvalidateGroup = 4;
    static constexpr automation::DispId kErrorOut = 5;
    static constexpr automation::DispId kValidateGroup = 6;
};
inline constexpr std::int32_t kDataGroup = 0;
inline constexpr std::int32_t kLinkGroup = 1;

// Settings shared by the blocks' connections.
inline constexpr std::int32_t kMinQueueSize = 1;
inline constexpr std::int32_t kMaxQueueSize = 1 << 20;

automation::EventInterfaceInfo ioEventTable(std::string name, std::string help);
control::BlockLayout ioLayout(automation::DispId controlIn, std::vector<automation::DispId> inputs);

class IoBlockControl : public control::BlockControl {
public:
    ~IoBlockControl() override;
    // Its runs connect to brokers and devices, publish and write.
    bool actsOutsideThePanel() const override { return true; }

    // --- link (group 1) ---
    std::int16_t state() const { return static_cast<std::int16_t>(linkStatus().state); }
    std::string stateText() const { return linkStatusText(linkStatus()); }
    bool connected() const { return linkStatus().state == LinkState::Connected; }
    LinkStatus linkStatus() const;
    // Items the queue dropped to make room since the session started.
    std::int32_t dropped() const;

    // Queue capacity (items), 1 ... 1048576; takes effect with the next session.
    std::int32_t queueSize() const { return queueSize_; }
    void setQueueSize(std::int32_t size);

    // Starts the session now (a thread; no network call on the caller's thread). A run does
    // the same when there is none.
    void connect();
    // Stops and joins the worker; the link goes idle. Queued data is dropped.
    void disconnect();

    const gfx::Bitmap& picture() const { return picture_; }

protected:
    IoBlockControl(const control::ControlClass& info, control::BlockLayout layout,
                   const gfx::Bitmap& picture);

    virtual std::unique_ptr<IoSession> makeSession() = 0;
    IoSession* session() { return session_.get(); }

    // Step 1 of a setting write: true when `ok`; otherwise raises 380 with `rule` outside wired
    // mode, or (wired) sets StatusCode 0x80028CA0 with the rule and answers false.
    bool acceptSetting(bool ok, std::string_view rule);
    // The last step of a setting write: the change notification, the modified flag, and, for a
    // connection setting, a new session at the next run.
    void settingStored(automation::DispId dispid, bool reconnect);
    // A failure in this run: StatusCode E_FAIL and `text` with the report (the first failure
    // of a run explains it; the others are counted in the text).
    void failRun(std::string text);

    // The block's work in a run, between the link check (a session when there is none or the
    // settings changed; the link's changes and the worker's failures into the report) and the
    // error report.
    virtual void runWork() = 0;
    // The data outputs (group 0); the link outputs follow.
    virtual void fireDataOutputs() = 0;

    void doBlockWork() final;
    void fireBlockOutputs() final;

    void drawContent(gfx::Surface& memory, const gfx::Rect& content,
                     const gfx::Rect& bounds) override;
    bool drawsFocusInPaint() const override { return false; }

private:
    void startSessionIfNeeded();
    void collectLinkChanges();

    const gfx::Bitmap& picture_;
    std::unique_ptr<IoSession> session_;
    bool restartSession_ = false;
    std::int32_t queueSize_ = 1024;
    std::uint64_t seenLinkChanges_ = 0;
    bool linkChanged_ = false;
    std::string runFailure_;
    int moreFailures_ = 0;
};

} // namespace korvex::io
