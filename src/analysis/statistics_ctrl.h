#pragma once
// CStatisticsCtrl: a signal block that computes the mean, sample variance, standard deviation,
// average deviation, minimum and maximum of the numbers written to Value. Operate computes on
// demand; as a block it computes whenever its inputs are valid.

#include "analysis/sample_block.h"

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::analysis {

class CStatisticsCtrl : public SampleBlockControl {
public:
    static constexpr automation::DispId kDispOperate = 14;

    static const control::ControlClass& statisticsClass();

    CStatisticsCtrl();

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    static const automation::InterfaceInfo& statisticsInterface();
    static const automation::EventInterfaceInfo& statisticsEvents();
    static void registerTypes(automation::TypeLibrary& library);

    // --- members (dual interface) ---
    // The results of the last successful computation (0 before the first).
    float mean() const { return mean_; }
    float variance() const { return variance_; }
    float stdDeviation() const { return stdDeviation_; }
    float avgDeviation() const { return avgDeviation_; }
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    // Computes the results. The value must be a one-dimensional array of at least one number
    // (1-, 2- or 4-byte integers, floats, doubles); anything else is refused with message 219
    // and leaves the results as they were. One element gives zero variance and deviations.
    void operate() { runComputation(); }

    std::vector<std::string> propertyPages() const override;

protected:
    void compute() override;

private:
    float mean_ = 0.0f;
    float variance_ = 0.0f;
    float stdDeviation_ = 0.0f;
    float avgDeviation_ = 0.0f;
    float minValue_ = 0.0f;
    float maxValue_ = 0.0f;
};

} // namespace korvex::analysis
