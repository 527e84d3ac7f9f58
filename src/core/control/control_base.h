#pragma once
// The control base every control derives from: the stock state and members, the discipline of
// a property write, BorderStyle through window styles, the persistence frame, reset, the
// double-buffered paint frame, the focus rectangle, the About box, help and property pages.
//
// A control is an automation object. Its typed member functions are the dual interface (they
// throw AutomationError); its dispatch table (interfaceInfo()) lists the custom members first,
// then the rows of the stock members it has (stock:: below).
//
// A control may live without a container and without a window: it is then in user mode, has
// no display name, paints only when asked (draw) and counts the invalidations it requests.
// Controls are reference counted: create them with makeRef (or the class table), since a
// block run and its events hold references on the control.

#include "core/automation/dispatch.h"
#include "core/automation/events.h"
#include "core/automation/font.h"
#include "core/automation/hresult.h"
#include "core/control/event_gate.h"
#include "core/gfx/color.h"
#include "core/gfx/geometry.h"
#include "core/gfx/system_colors.h"
#include "core/persist/property_exchange.h"
#include "core/window/accelerator_routing.h"
#include "core/window/window_handler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvex::gfx {
class Surface;
}
namespace korvex::window {
class Window;
}
namespace korvex::host {
class Site;
}

namespace korvex::control {

using automation::DispId;
using automation::HRESULT;
using gfx::OleColor;

inline constexpr int kTwipsPerPixel = 15;
inline constexpr std::uint32_t kControlVersion = 0x00040000; // major 4, minor 0
inline constexpr OleColor kButtonFaceReference = gfx::kOleSystemColorFlag | gfx::COLOR_BTNFACE;

// Stock properties a control exchanges (and lists in its table).
enum StockProperty : unsigned {
    kStockBackColor = 1u << 0,
    kStockForeColor = 1u << 1,
    kStockCaption = 1u << 2,
    kStockFont = 1u << 3,
    kStockEnabled = 1u << 4,
    kStockBorderStyle = 1u << 5,
    kStockAll = 0x3fu,
};

// The per-control constants of the framework.
struct ControlClass {
    const char* name = "";     // "Led": About box and messages
    int defaultWidthTwips = 0; // 480 for the Led
    int defaultHeightTwips = 0;
    std::uint32_t helpContext = 0; // 0: none
    unsigned aboutDialogId = 0;
    unsigned userTypeNameId = 0; // string resource: property frame caption
    unsigned stock = kStockAll;
};

// Stock DISPIDs.
inline constexpr DispId DISPID_BACKCOLOR = -501;
inline constexpr DispId DISPID_BORDERSTYLE = -504;
inline constexpr DispId DISPID_FONT = -512;
inline constexpr DispId DISPID_FORECOLOR = -513;
inline constexpr DispId DISPID_ENABLED = -514;
inline constexpr DispId DISPID_HWND = -515;
inline constexpr DispId DISPID_CAPTION = -518;
inline constexpr DispId DISPID_REFRESH = -550;
inline constexpr DispId DISPID_DOCLICK = -551;
inline constexpr DispId DISPID_ABOUTBOX = -552;

class ControlBase : public automation::Dispatch,
                    public window::WindowHandler,
                    public window::MnemonicTarget {
public:
    explicit ControlBase(const ControlClass& info);
    ~ControlBase() override;

    const ControlClass& controlClass() const { return class_; }
    virtual const automation::EventInterfaceInfo& eventInfo() const = 0;
    automation::ConnectionPoint& events() { return events_; }
    const automation::ConnectionPoint& events() const { return events_; }

    // --- host ---
    // The control's place in its container (a detached site when none is given) and its
    // window (may be null). Attaching a window applies the border styles of the current
    // BorderStyle (window creation). The site knows the control as its mnemonic target, so
    // that the container can route the control's accelerators (keyboardAccelerators,
    // onMnemonic; none by default).
    void setSite(std::shared_ptr<host::Site> site);
    host::Site& site() const { return *site_; }
    void attachWindow(window::Window* window);
    window::Window* window() const { return window_; }
    bool ambientUserMode() const;
    std::string ambientDisplayName() const;
    std::uint32_t ambientLocaleID() const;

    // --- platform operations a control uses ---
    gfx::Size extent() const { return extent_; }
    void setExtent(gfx::Size size) { extent_ = size; }
    void invalidateControl();
    int invalidationCount() const { return invalidations_; }
    void setModifiedFlag(bool modified = true) { modified_ = modified; }
    bool isModified() const { return modified_; }
    void boundPropertyChanged(DispId dispid);
    // Told of every bound-property change (a host's property notification sink).
    void setPropertyChangedListener(std::function<void(DispId)> listener) {
        propertyChanged_ = std::move(listener);
    }
    // ThrowError: raises `code` with string resource `messageId` as description and help
    // context.
    [[noreturn]] static void throwError(HRESULT code, unsigned messageId);

    // Report a rejected value (message, raised code, wired code). Outside wired mode it raises
    // (and does not return); in wired mode a block control stores the wired code and returns.
    virtual void report(unsigned messageId,
                        HRESULT raisedCode = automation::CTL_E_INVALIDPROPERTYVALUE,
                        HRESULT wiredCode = automation::TYPE_E_TYPEMISMATCH);
    // Step 1 of a setter: true when `valid`; otherwise reports and returns false.
    bool accept(bool valid, unsigned messageId,
                HRESULT raisedCode = automation::CTL_E_INVALIDPROPERTYVALUE,
                HRESULT wiredCode = automation::TYPE_E_TYPEMISMATCH);
    // Whether the control is driven by a dataflow host (Report then stores a status code).
    virtual bool wiredMode() const { return false; }

    // Owner notifications of the sub-objects (command 0: a refused write with its message).
    // Controls forward the commands they do not handle here; returns true when handled.
    virtual bool onObjectCommand(unsigned commandId, int code, automation::Dispatch* source);

    // --- stock members (dual interface) ---
    OleColor backColor() const { return backColor_; }
    void setBackColor(OleColor color);
    OleColor foreColor() const { return foreColor_; }
    void setForeColor(OleColor color);
    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& text);
    automation::Ref<automation::Dispatch> font() const;
    void setFont(automation::Dispatch* fontObject);
    const automation::FontHolder& fontHolder() const { return font_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    std::int16_t borderStyle() const { return borderStyle_; }
    // Accepts 0..4 (message 101 otherwise); applies the border window styles at once.
    virtual void setBorderStyle(std::int32_t style);
    std::int32_t hWnd() const;
    void doClick();
    void refresh();
    void aboutBox();
    void showHelp();
    bool showPropertyPages();
    // ShowControl (type-library name ShowCtrl): the container's extended control's "Visible"
    // := visible, by name; nothing without an extended control.
    void showControl(bool visible);
    // The property pages of the control (their ProgIDs); none by default.
    virtual std::vector<std::string> propertyPages() const { return {}; }
    // Property-browser text of BorderStyle (string 50 + value).
    std::string borderStyleDisplayString() const;

    // Property-browser support: the predefined values of an enumerated property (BorderStyle:
    // strings 50 to 54 for 0 to 4) and the text shown for the current value of a property
    // (BorderStyle, Font); empty when the property has none. Controls add their own.
    struct PredefinedValue {
        std::string text;
        std::int32_t value;
    };
    virtual std::vector<PredefinedValue> predefinedValues(DispId dispid) const;
    virtual std::string displayString(DispId dispid) const;

    // --- persistence ---
    // Loads all or nothing: refused data (PersistError) leaves the control as it was.
    void load(persist::PropertyStore& store);
    void load(persist::PropertyStore&& store) { load(store); }
    void save(persist::PropertyStore& store);
    // OnResetState: every exchanged property to its default, then the control's reset steps.
    void resetState();
    std::uint32_t loadedVersion() const { return version_; }

    // --- drawing ---
    // OnDraw: the paint frame into `target` at `bounds`.
    void draw(gfx::Surface& target, const gfx::Rect& bounds);
    const gfx::Rect& focusRect() const { return focusRect_; }

    // --- focus (after the platform's handling) ---
    virtual void onSetFocus();
    virtual void onKillFocus();

    // --- window messages ---
    void onPaint(gfx::Surface& surface, const gfx::Rect& invalid) override;
    // Focus messages, and the stock mouse and key events.
    bool onMessage(const window::Message& message) override;

protected:
    // Persistence frame step 4 and 5: own properties, then sub-objects with their prefixes.
    virtual void exchangeProperties(persist::PropertyExchange& px) { (void)px; }
    // Step 6, when loading: corrections and derived state.
    virtual void afterLoad() {}
    // The control's own reset steps, after the exchange with defaults.
    virtual void onReset() {}

    // The paint frame's steps 5 and 6. drawCaption returns the caption height; drawContent
    // paints into the content rectangle. `bounds` is the target rectangle the picture lands
    // in (for state kept in window coordinates).
    virtual int drawCaption(gfx::Surface& memory, const gfx::Rect& r);
    // The caption of a disabled control: grey text over a white copy one pixel right and
    // down. Returns the caption height like drawCaption.
    int drawEtchedCaption(gfx::Surface& memory, const gfx::Rect& r);
    virtual void drawContent(gfx::Surface& memory, const gfx::Rect& content,
                             const gfx::Rect& bounds) = 0;
    // Whether the paint frame draws the focus rectangle into the picture when the window has
    // the focus (the Led posts a focus message instead).
    virtual bool drawsFocusInPaint() const { return true; }
    void setFocusRect(const gfx::Rect& rect) { focusRect_ = rect; }
    // A load correction: the stored value replaced without the setter's checks.
    void correctBorderStyle(std::int16_t style) { borderStyle_ = style; }
    bool windowHasFocus() const;
    // Draws the focus rectangle on the window (GetDC / DrawFocusRect / ReleaseDC).
    void drawFocusOnWindow();

    // Window styles of BorderStyle applied to the window (no window: nothing).
    void applyBorderStyle();
    // Window creation, after the border styles are applied: a control's own window setup
    // (for example clearing the class cursor).
    virtual void onWindowCreated() {}
    void fireStock(DispId dispid);

private:
    void exchangeFrame(persist::PropertyExchange& px);
    void exchangeStock(persist::PropertyExchange& px);

    const ControlClass& class_;
    EventGateReference gateReference_;
    automation::ConnectionPoint events_;
    std::shared_ptr<host::Site> site_;
    window::Window* window_ = nullptr;

    OleColor backColor_ = kButtonFaceReference;
    OleColor foreColor_ = gfx::kOleSystemColorFlag | gfx::COLOR_BTNTEXT;
    std::string caption_;
    automation::FontHolder font_;
    bool enabled_ = true;
    std::int16_t borderStyle_ = 0;
    gfx::Size extent_;
    std::uint32_t version_ = kControlVersion;

    bool modified_ = false;
    int invalidations_ = 0;
    gfx::Rect focusRect_;
    std::function<void(DispId)> propertyChanged_;
};

// Rows of the stock members for a control's dispatch table, in the order a table lists them
// after the custom members.
namespace stock {
std::vector<automation::MemberInfo> members(unsigned stockProperties,
                                            const std::string& foreColorHelp = {});
} // namespace stock

// Reads an automation boolean as the dual interface receives it: a VT_BOOL as stored (-1/0),
// anything else converted to a 16-bit integer, so that 1 and 2 arrive as 1 and 2. Throws
// AutomationError(DISP_E_TYPEMISMATCH) when the value does not convert.
std::int16_t rawBoolArgument(const automation::Variant& value);

} // namespace korvex::control
