#pragma once
// CFFTCtrl: a signal block that turns the real samples written to Value into their forward real
// Fourier transform (the packed real spectrum) in Output. Operate computes on demand; as a
// block it computes whenever its inputs are valid.

#include "analysis/sample_block.h"

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::analysis {

class CFFTCtrl : public SampleBlockControl {
public:
    static constexpr automation::DispId kDispOutput = 7;
    static constexpr automation::DispId kDispOperate = 11;

    static const control::ControlClass& fftClass();

    CFFTCtrl();

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    static const automation::InterfaceInfo& fftInterface();
    static const automation::EventInterfaceInfo& fftEvents();
    static void registerTypes(automation::TypeLibrary& library);

    // --- members (dual interface) ---
    // A copy of the last spectrum (empty before the first computation).
    automation::Variant output() const { return output_; }
    // Computes and returns a copy of the output. The value must be a one-dimensional array of
    // at least two floats or doubles (message 219 otherwise); the spectrum covers its first
    // 2^k elements (the largest power of two that fits) and keeps the value's lower bound.
    automation::Variant operate();

    std::vector<std::string> propertyPages() const override;

protected:
    void compute() override;

private:
    automation::Variant output_;
};

} // namespace korvex::analysis
