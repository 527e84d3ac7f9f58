#pragma once
// The typed Qt widgets (korvex/qt/widgets.h and its source) of every control of the model:
// a QWidget class per control with a Q_PROPERTY per readable property, a slot per setter and
// method, and a signal per event; enumerated properties typed by the enumerations of
// korvex::qt::Enums (qt_enumerations.h).

#include "type_model.h"

#include <string>

namespace korvex::typegen {

struct QtWidgetFiles {
    std::string header;
    std::string source;
};

// `headerInclude` is how the source includes the header ("korvex/qt/widgets.h").
QtWidgetFiles qtWidgets(const TypeModel& model, const std::string& headerInclude);

} // namespace korvex::typegen
