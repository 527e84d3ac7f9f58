/*
 * Keeps the settings of the major ticks and their labels and offers them to scripts through a
 * member table. A setter checks or trims its input, stores it and notifies the owner; a refused
 * write stops before storing. The tick count and the label list belong together: the list holds
 * count + 2 entries, one for each tick including both ends, so a change of count must also resize
 * it. Loading goes round the setters, replaces the settings together at the end and sends no
 * notification of its own.
 */
#include "objects/major_tick.h"

#include "core/automation/member_table.h"
#include "core/persist/property_exchange.h"
#include "objects/tick_pen.h"
#include "objects/value_text.h"

namespace korvex::objects {

using namespace automation;

namespace {

// Shared by the constructor, setLabelFont and exchange, so a new object, a null font and the
// stored default agree.
const gfx::FontDescription kDefaultLabelFont{}; // "Arial" 8 pt, normal

// With one tick the valid indexes are 0, 1 and 2. The sum is computed as int, so a count of 32767
// does not overflow.
bool labelIndexInRange(int index, std::int16_t numOfTicks) {
    return index >= 0 && index < numOfTicks + 2;
}

} // namespace

// The three labels match the initial count of 1 plus the two ends.
CMajorTick::CMajorTick(ObjectOwner* owner)
    : TickPen(owner, kMajorTicksChanged, 0x0000FF), labelFont_(kDefaultLabelFont), labels_(3) {
    // Changes made directly on the font object bypass setLabelFont, so this listener passes them
    // on. It captures this, which is why the destructor must clear it.
    labelFont_.setChangeListener([this] { notifyOwner(kMajorTicksChanged); });
}

// A script may keep the font object alive after the ticks are gone.
CMajorTick::~CMajorTick() {
    labelFont_.setChangeListener({});
}

const InterfaceInfo& CMajorTick::majorTickInterface() {
    using T = CMajorTick;
    // Built once, on the first call, and shared by all objects of the class. Member 0 is the
    // automation default member, so a script that names only the object reaches the tick count.
    static const InterfaceInfo info =
        MemberTable<T>(
            "IMajorTick",
            "Major ticks displayed along the scale. Includes a tick mark and a text label")
            .property(1, "PenStyle", types::kShort, &T::penStyle, &T::setPenStyle,
                      "0=Solid, 1=Dash, 2=Dot, 3=DashDot, 4=DashDotDot")
            .property(2, "PenWidth", types::kShort, &T::penWidth, &T::setPenWidth,
                      "Width of pen. Must be greater than 0")
            .property(3, "PenColor", types::kOleColor, &T::penColor, &T::setPenColor)
            .property(4, "NumOfTicks", types::kShort, &T::numOfTicks, &T::setNumOfTicks,
                      "Number of major tikcs between the two ticks at the ends of the scale")
            .property(5, "LabelFont", types::kFont, &T::labelFont, &T::setLabelFont)
            .property(6, "LabelColor", types::kOleColor, &T::labelColor, &T::setLabelColor)
            .property(7, "LabelPrecision", types::kShort, &T::labelPrecision, &T::setLabelPrecision,
                      "Number of digits to the right of the decimal point in each major tick's "
                      "value")
            .property(8, "LabelUnit", types::kBstr, &T::labelUnit, &T::setLabelUnit,
                      "String appended to each major tick's value to form its label")
            .method(9, "GetLabel", types::kBstr, {{"sIndex", types::kShort}}, &T::getLabel,
                    "Returns the text of the label at the major tick specified by sIndex")
            .method(10, "SetLabel", types::kVoid,
                    {{"sIndex", types::kShort}, {"bstrLabel", types::kBstr}}, &T::setLabel,
                    "Sets the text of the label at a specified major tick. sIndex is the "
                    "zero-based index of the major tick and bstrLabel is the text")
            .property(0, "_NumOfTicks", types::kShort, &T::numOfTicks, &T::setNumOfTicks,
                      "Number of major tikcs between the two ticks at the ends of the scale")
            .hidden()
            .build();
    return info;
}

const InterfaceInfo& CMajorTick::interfaceInfo() const {
    return majorTickInterface();
}

void CMajorTick::setNumOfTicks(std::int16_t count) {
    // Returns before anything is stored, so the count and labels stay as they were.
    if (count < 0) return refuse(kMessageTickCount);
    setTickCountQuietly(count);
    notifyOwner(kMajorTicksChanged);
}

void CMajorTick::setTickCountQuietly(int count) {
    // The int parameter is checked before the cast, because 40000 forced into 16 bits would become
    // -25536 and spoil the label list's size.
    if (count < 0 || count > INT16_MAX) return;
    numOfTicks_ = static_cast<std::int16_t>(count);
    resizeLabels();
}

void CMajorTick::setLabelFont(Dispatch* font) {
    labelFont_.initialize(kDefaultLabelFont, font);
    notifyOwner(kMajorTicksChanged);
}

void CMajorTick::setLabelColor(gfx::OleColor color) {
    labelColor_ = color;
    notifyOwner(kMajorTicksChanged);
}

void CMajorTick::setLabelPrecision(std::int16_t precision) {
    // Masking keeps the result within 0 to 7, so no input needs to be refused.
    labelPrecision_ = static_cast<std::int16_t>(precision & 7);
    notifyOwner(kMajorTicksChanged);
}

void CMajorTick::setLabelUnit(const std::string& unit) {
    labelUnit_ = cutToCodePoints(unit, kMaxLabelUnitLength);
    notifyOwner(kMajorTicksChanged);
}

// An index out of range reads as empty, the same as a tick without a custom text; only setLabel
// refuses it.
std::string CMajorTick::getLabel(std::int16_t index) const {
    return labelIndexInRange(index, numOfTicks_) ? labels_.at(static_cast<std::size_t>(index))
                                                 : std::string();
}

// Setting an empty text removes the custom label, since customLabel treats empty as none.
void CMajorTick::setLabel(std::int16_t index, const std::string& text) {
    if (!labelIndexInRange(index, numOfTicks_)) return refuse(kMessageTickIndex);
    labels_.set(static_cast<std::size_t>(index), text);
    notifyOwner(kMajorTicksChanged);
}

// The returned view does not own its text, so use it before the labels change again.
std::optional<std::string_view> CMajorTick::customLabel(int index) const {
    if (!labelIndexInRange(index, numOfTicks_)) return std::nullopt;
    const std::string& text = labels_.at(static_cast<std::size_t>(index));
    if (text.empty()) return std::nullopt;
    return std::string_view(text);
}

// Works on local copies in both directions. When loading, the plain fields are assigned only after
// every read has succeeded, so an exception on the way leaves them unchanged.
void CMajorTick::exchange(persist::PropertyExchange& px, const std::string& prefix) {
    std::int16_t penWidth = penWidth_;
    std::int16_t penStyle = penStyle_;
    std::int16_t numOfTicks = numOfTicks_;
    std::int16_t precision = labelPrecision_;
    gfx::OleColor penColor = penColor_;
    gfx::OleColor labelColor = labelColor_;
    std::string unit = labelUnit_;
    // Encoded only for saving; when loading, the string is filled by the exchange below.
    std::string encodedLabels = px.isSaving() ? labels_.encode() : std::string();

    px.exchangeShort(prefix + "PenWidth", penWidth, 1);
    px.exchangeShort(prefix + "PenStyle", penStyle, 0);
    px.exchangeShort(prefix + "Num", numOfTicks, 1);
    // Refused before the font is read, so a refused load leaves the holder as it was.
    if (px.isLoading() && numOfTicks < 0)
        throw persist::PersistError(prefix + "Num: stored number of major ticks is negative");
    px.exchangeShort(prefix + "Prec", precision, 1);
    px.exchangeColor(prefix + "PenColor", penColor, 0x0000FF);
    px.exchangeColor(prefix + "FontColor", labelColor, 0);
    px.exchangeString(prefix + "Unit", unit, "");
    px.exchangeFont(prefix + "Font", labelFont_, kDefaultLabelFont);
    px.exchangeString(prefix + "Label", encodedLabels, "");
    if (px.isSaving()) return;

    penWidth_ = penWidth;
    penStyle_ = penStyle;
    numOfTicks_ = numOfTicks;
    labelPrecision_ = precision;
    penColor_ = penColor;
    labelColor_ = labelColor;
    labelUnit_ = std::move(unit);
    // The order matters: the resize uses the count just assigned, and the texts are decoded into
    // the list once it has its new size.
    resizeLabels();
    labels_.decode(encodedLabels);
}

} // namespace korvex::objects
