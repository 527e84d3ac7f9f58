#pragma once
// How deep event delivery to Python may nest on one thread. A handler may change a control,
// whose change fires an event again, whose handler changes it again...: each level costs C
// stack as well as Python frames, so the nesting is bounded well before either runs out.
// A sink asked to deliver deeper delivers nothing and marks the thread; every call from Python
// into a control that returns while the mark stands raises RecursionError, so the error climbs
// through the handlers to the call that started the chain, where the mark is cleared.

namespace korvex::python {

inline constexpr int kMaxEventNesting = 64;

// One level of delivery, for the lifetime of the object. `entered()` is false when the level
// would exceed kMaxEventNesting; the thread is marked then.
class EventNestingLevel {
public:
    EventNestingLevel();
    ~EventNestingLevel();
    EventNestingLevel(const EventNestingLevel&) = delete;
    EventNestingLevel& operator=(const EventNestingLevel&) = delete;
    bool entered() const { return entered_; }

private:
    bool entered_;
};

// True while the thread is marked (a delivery was refused and the error has not reached the
// outermost call yet).
bool eventNestingExceeded();

// After a call from Python into a control: raises RecursionError while the thread is marked,
// and clears the mark when no delivery is under way any more.
void raiseIfEventNestingExceeded();

} // namespace korvex::python
