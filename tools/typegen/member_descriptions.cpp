/*
 * Looks up the help text of a member or event in a table fixed at compile time. The table mixes
 * entries shared by all classes with entries for a single class, and the lookup makes two passes
 * over it so that a class's own wording takes precedence over the shared one. Nothing is allocated
 * or changed at run time: the keys, the texts and the returned view all refer to string literals.
 * A name without an entry gives an empty view, which leaves the choice of a substitute to the
 * caller.
 */
#include "member_descriptions.h"

#include <array>

namespace korvex::typegen {

namespace {

// Both fields are views of string literals, which last as long as the program, so entries can be
// constexpr and a text can be handed out without a copy. An entry built from a temporary string
// would break that. The array's length is deduced from the list, so adding an entry needs no count
// to be updated.
struct Description {
    // The dot is what separates the two kinds of key: "Font" describes the Font member of
    // whichever class has one, while "Font.Name" describes the Name member of the class Font.
    // Matching covers the whole key and is case-sensitive, so the spelling must be that of the
    // names passed to the lookup, as in "hWnd". If a key were entered twice, the earlier entry
    // would be used and the later one would never be seen.
    std::string_view key; // "Member" for every class, "Class.Member" for one
    // Long texts are written as several adjacent literals that the compiler joins without adding
    // anything, so the space between two words has to stand inside one of the pieces. The entries
    // are phrases without a closing full stop; a new one should follow suit so that texts read
    // alike wherever they are shown.
    std::string_view text;
};

// Class entries first where a shared entry exists under the same member name.
constexpr std::array kDescriptions = std::to_array<Description>({
    // --- stock members and events of every control ---
    {"BackColor", "Background colour (an OLE_COLOR: 0x00bbggrr, or 0x80000000 + a system "
                  "colour index)"},
    {"ForeColor", "Colour of the caption and other foreground text"},
    {"Caption", "Caption text; an ampersand before a letter makes it the mnemonic (Alt+letter)"},
    {"Font", "Font of the caption"},
    {"Enabled", "Whether the control takes mouse and keyboard input; a disabled control draws "
                "its disabled look"},
    {"BorderStyle", "Border around the control: 0 none, 1 a single line (some controls offer "
                    "more styles: see their property pages)"},
    {"hWnd", "Handle of the control's window (0 while it has none)"},
    {"DoClick", "Fires Click as though the control had been clicked"},
    {"Refresh", "Repaints the whole control now"},
    {"AboutBox", "Shows the About box of the library"},
    {"ShowHelp", "Opens the control's help topic"},
    {"QuickHelp", "Shows the short help of the control"},
    {"ShowPropertyPages", "Opens the control's property pages; true when they were shown"},
    {"Click", "The control was clicked with the left button"},
    {"DblClick", "The control was double-clicked"},
    {"KeyDown", "A key went down while the control had the focus; KeyCode may be changed or "
                "set to 0 to swallow the key"},
    {"KeyPress", "A character was typed while the control had the focus; KeyAscii may be "
                 "changed or set to 0"},
    {"KeyUp", "A key went up while the control had the focus"},
    {"MouseDown", "A mouse button went down over the control (client coordinates in pixels)"},
    {"MouseMove", "The mouse moved over the control, or anywhere while the control holds the "
                  "mouse"},
    {"MouseUp", "A mouse button went up over the control, or anywhere while it held the mouse"},
    {"Error", "An error occurred in the control; set CancelDisplay to keep the host from "
              "showing it"},
    {"ReadyStateChange", "The control's ready state changed"},

    // --- block members and events of every block ---
    {"PropertyValid", "Whether the input with this DISPID holds valid data; a dataflow host "
                      "writes it to mark inputs valid or waiting"},
    {"OrvaneInfo", "Host information by index: 1 and 2 the default width and height in twips, "
                   "5 whether ControlIn is wired, 6 wired mode"},
    {"RunBlock", "First event of every block run; a handler may set CancelBlock to cancel it"},
    {"ControlOut", "Last event of every block run that was not cancelled: the outputs are "
                   "complete"},
    {"DataReady", "The block's output of group nGroup is ready to be read"},
    {"InvalidateGroup", "Output group nGroup no longer holds valid data (0: an input became "
                        "invalid)"},
    {"ErrorOut", "The result of a block run: the control, the status code (0 when the run had "
                 "no error) and its text"},

    // --- alarms (meters and charts) ---
    {"AlarmClear", "Writing any value clears both alarm states when AlarmOptions is 2 (alarms "
                   "held until cleared) and fires both alarm events"},
    {"LowAlarmState", "Whether the low alarm is on"},
    {"HighAlarmState", "Whether the high alarm is on"},
    {"LowAlarmExceeded", "The low alarm state was evaluated in a block run (see AlarmOptions); "
                         "read LowAlarmState for whether it is on"},
    {"HighAlarmExceeded", "The high alarm state was evaluated in a block run (see "
                          "AlarmOptions); read HighAlarmState for whether it is on"},
    {"AlarmOptions", "When the alarm events fire: 0 on every run, 1 only when a state changes, "
                     "2 on a change and held until AlarmClear"},
    {"LowAlarm", "Low alarm limit of the scale; also a block input"},
    {"HighAlarm", "High alarm limit of the scale; also a block input"},
    {"YMin", "Minimum of the value scale; also a block input"},
    {"YMax", "Maximum of the value scale; also a block input"},

    // --- scale and tick objects ---
    {"LinearScale.AlarmOptions", "When the owner's alarm events fire: 0 on every run, 1 only "
                                 "when a state changes, 2 on a change and held until cleared"},
    {"LinearScale.UseSysColor", "Whether the zone colours follow the system colours (read only)"},
    {"CircularScale.AlarmOptions", "When the owner's alarm events fire: 0 on every run, 1 "
                                   "only when a state changes, 2 on a change and held until "
                                   "cleared"},
    {"CircularScale.UseSysColor", "Whether the zone colours follow the system colours (read "
                                  "only)"},
    {"MajorTick.PenColor", "Colour of the major tick marks"},
    {"MajorTick.LabelFont", "Font of the tick labels"},
    {"MajorTick.LabelColor", "Colour of the tick labels"},
    {"MinorTick.PenColor", "Colour of the minor tick marks"},
    {"MajorTick", "The scale's major ticks and their labels"},
    {"MinorTick", "The scale's minor ticks"},
    {"Slider.LinearScale", "The slider's scale: range, alarm zones and their colours"},

    // --- the font object ---
    {"Font.Name", "Face name (\"Arial\" resolves to a metric-compatible face)"},
    {"Font.Size", "Size in points"},
    {"Font.Bold", "Bold (a weight of 700)"},
    {"Font.Italic", "Italic"},
    {"Font.Underline", "Underlined"},
    {"Font.Strikethrough", "Struck through"},
    {"Font.Weight", "Weight, 100 (thin) to 900 (black); 400 is normal, 700 bold"},
    {"Font.Charset", "Character set number"},

    // --- meters ---
    {"BarMeter.Value", "Block input: a number, or an array whose mean per series moves the "
                       "pointers in the next block run; outside wired mode a write is shown at "
                       "once"},
    {"AnalogMeter.Value", "Block input: a number, or an array whose mean per series moves the "
                          "pointers; it takes effect in a block run, so outside wired mode set "
                          "Pointer(0).Value to move the needle"},
    {"BarMeter.MajorTick", "The scale's major ticks and their labels"},
    {"BarMeter.MinorTick", "The scale's minor ticks"},
    {"BarMeter.DataReady", "A block run processed the value; nGroup 0"},
    {"AnalogMeter.DataReady", "A block run processed the value; nGroup 0"},

    // --- input gauges ---
    {"Knob.ValueIn", "Block input: the value the knob moves to in its next block run; a person "
                     "turning the knob changes it too"},
    {"Knob.ValueOut", "The value the knob gives its wires: the pointer's position after the "
                      "last run (a KnobRotate handler may change what is given)"},
    {"Knob.DataReady", "ValueOut is ready; nGroup 0"},
    {"Slider.ValueIn", "Block input: the value the slider moves to in its next block run; a "
                       "person dragging the thumb changes it too"},
    {"Slider.ValueOut", "The value the slider gives its wires: the thumb's position after the "
                        "last run"},
    {"Slider.DataReady", "ValueOut is ready; nGroup 0"},

    // --- discrete controls ---
    {"Led.DataTrue", "A block run left the lamp on; nGroup 0"},
    {"Led.DataFalse", "A block run left the lamp off; nGroup 0"},
    {"ToggleSwitch.DataReady", "A block run gave the switch's state; nGroup 0"},
    {"DVM.Resolution", "Digits shown, 3 to 6"},
    {"DVM.Value", "The value shown; in wired mode it is shown from the next block run"},
    {"DVM.Unit", "Unit text shown after the value"},
    {"DVM.LowAlarmValue", "Below this value the display shows its low alarm colour and message"},
    {"DVM.HighAlarmValue", "Above this value the display shows its high alarm colour and "
                           "message"},
    {"DVM.LowAlarmColor", "Colour of the digits while the low alarm is on"},
    {"DVM.HighAlarmColor", "Colour of the digits while the high alarm is on"},
    {"DVM.LowAlarmMessage", "Text shown while the low alarm is on"},
    {"DVM.HighAlarmMessage", "Text shown while the high alarm is on"},
    {"DVM.ValueIn", "Block input: a number, or an array whose mean is shown in the next block "
                    "run"},
    {"DVM.DataReady", "A block run showed the value; nGroup 0"},

    // --- charts ---
    {"Graph.XData", "Block input: the X values of the plots (one row, or one row a plot)"},
    {"Graph.YData", "Block input: the Y values, one row a plot (rows by points)"},
    {"Graph.Cursors", "The measurement cursors' positions and readings"},
    {"Graph.OutputData", "The data of the last block run, as the plots hold it"},
    {"Graph.DataReady", "A block run drew the new data; nGroup 0"},
    {"Graph.AllCursorsReady", "Every measurement cursor has its reading"},
    {"Scope.Data", "Block input: new values for the sweep, one row a plot"},
    {"Scope.Cursors", "The measurement cursors' positions and readings"},
    {"Scope.DataReady", "A block run drew the new values; nGroup 0"},
    {"Scope.AllCursorsReady", "Every measurement cursor has its reading"},
    {"StripChart.Data", "Block input: new values appended to the scrolling plots, one row a "
                        "plot"},
    {"StripChart.Cursors", "The measurement cursors' positions and readings"},
    {"StripChart.DataReady", "A block run appended the new values; nGroup 0"},
    {"StripChart.AllCursorsReady", "Every measurement cursor has its reading"},

    // --- signal blocks ---
    {"FFT.DataReady", "A block run put the spectrum in Output; nGroup 0"},
    {"FIRFilter.DataReady", "A block run put the filtered block in ValueOut; nGroup 0"},
    {"Statistics.DataReady", "A block run computed the statistics; nGroup 0"},
    {"SignalGenerator.DataReady", "A block run put the next block of samples in ValueOut; "
                                  "nGroup 0"},
});

} // namespace

// Tries the class's own entry first, then the shared one. For ("Knob", "DataReady") the first pass
// finds "Knob.DataReady" and returns "ValueOut is ready; nGroup 0"; for ("Graph", "Font") it finds
// nothing, and the second pass returns "Font of the caption". The result points into the table and
// not into the arguments, so it stays valid after the caller's strings are gone. Each call scans
// the table from the start, at a cost that grows with the number of entries.
std::string_view memberDescription(std::string_view className, std::string_view member) {
    // Compares against "className.member" without building that string. For "Knob" and "ValueIn"
    // the key must have 4 + 1 + 7 = 12 characters, start with the class, have the dot at index 4
    // and end with the member, which accounts for every character. The length test has to come
    // first: it guarantees that the index of the dot lies inside the key. It also rejects partial
    // matches, such as "Slider" with "Scale" against "Slider.LinearScale", where 12 characters are
    // expected and the key has 18.
    for (const Description& d : kDescriptions)
        if (d.key.size() == className.size() + 1 + member.size() && d.key.starts_with(className) &&
            d.key[className.size()] == '.' && d.key.ends_with(member))
            return d.text;
    // This has to be a second loop rather than another test in the first. The shared "DataReady"
    // stands earlier in the table than "Knob.DataReady", so a single pass would return the shared
    // text for a knob. With two passes, the position of a class entry relative to a shared one
    // does not matter. Comparing the whole key also keeps one class's text from reaching another:
    // "Value" does not match "BarMeter.Value", so ("Scope", "Value") finds nothing here.
    for (const Description& d : kDescriptions)
        if (d.key == member) return d.text;
    // A missing description is an ordinary result and not an error. The view has size 0 and a null
    // data pointer, so callers should test empty() and must not pass data() to a function that
    // expects a C string. An empty member name ends up here too, since no key is empty or ends in
    // a dot.
    return {};
}

} // namespace korvex::typegen
