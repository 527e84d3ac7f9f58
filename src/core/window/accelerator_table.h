#pragma once
// An accelerator table: key combinations that stand for a command. A control gives one to its
// container as its keyboard information (a caption's mnemonic, for instance), and translates
// its own key messages through it.

#include "core/window/messages.h"

#include <optional>
#include <vector>

namespace korvex::window {

enum AcceleratorFlags : unsigned {
    FVIRTKEY = 0x01, // key is a virtual-key code (matched by key-down messages); else a character
    FSHIFT = 0x04,
    FCONTROL = 0x08,
    FALT = 0x10,
};

struct Accelerator {
    unsigned flags = 0;
    int key = 0; // virtual key with FVIRTKEY, else the character (UTF-32)
    unsigned command = 0;
    friend bool operator==(const Accelerator&, const Accelerator&) = default;
};

class AcceleratorTable {
public:
    AcceleratorTable() = default;
    explicit AcceleratorTable(std::vector<Accelerator> entries) : entries_(std::move(entries)) {}

    const std::vector<Accelerator>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

    // The command of the first entry the message matches: a (system) key-down against the
    // virtual-key entries, a (system) character against the character entries, the Alt state
    // of the message against FALT. Shift and Control are not known from a message alone and
    // are not compared.
    std::optional<unsigned> translate(const Message& message) const;

    friend bool operator==(const AcceleratorTable&, const AcceleratorTable&) = default;

private:
    std::vector<Accelerator> entries_;
};

} // namespace korvex::window
