// CScopeCtrl: the values a script or a dataflow host hands the Scope.
#include "charts/scope.h"

namespace korvex::charts {

using namespace automation;

bool CScopeCtrl::updatePlot(std::int16_t index, std::int32_t n, std::span<const float> values) {
    CPlot* target = acceptUpdate(index, n, values);
    if (target == nullptr) return false;
    if (!ensureSampleBuffer(*target, sweep_.length())) return false;
    sweep_.append(target->yBuffer(), values.first(static_cast<std::size_t>(n)));
    return true;
}

void CScopeCtrl::setData(const Variant& value) {
    // Read back as written, even when it is then refused.
    setStoredData(value);
    if (!runInProgress()) setDataReadBack(value);
    if (!storeRows(value)) return reportInputFormat();
    setModifiedFlag();
    if (!block().controlInWired()) alarm().arm();
    inputWritten(kDispData);
}

} // namespace korvex::charts
