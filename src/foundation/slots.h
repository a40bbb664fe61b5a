// The run foundation's slots: the few operations of the folders above that the floor asks
// for (the terminal's answers, the basic options, the command line's word tool, the system
// headers of a file and the texts of the message arrays). The floor includes no header of
// another folder; the main program fills every slot once at start-up (fillFoundationSlots,
// src/includes/foundationslots.h), and the run's start refuses to go on while one is empty
// (checkFoundationSlots). A call through an empty slot is a fault of the program, never a
// call that does nothing.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/farray.h"
#include "foundation/ftext.h"
#include "foundation/status.h"

// A call through an empty slot: throws std::logic_error naming the slot.
[[noreturn]] void emptySlotCalled(const char* name);

// What the start-up check and the tests see of a slot, whatever its function's type.
class SlotState {
public:
    explicit constexpr SlotState(const char* name) : name_(name) {}
    const char* name() const { return name_; }
    virtual bool filled() const = 0;
    virtual void empty() = 0;

protected:
    ~SlotState() = default;

private:
    const char* name_;  // the operation it stands for
};

// One slot: a function of a folder above the floor, called as the function itself.
template <typename Signature>
class Slot;
template <typename R, typename... Args>
class Slot<R(Args...)> final : public SlotState {
public:
    using Function = R (*)(Args...);
    explicit constexpr Slot(const char* name) : SlotState(name) {}
    void fill(Function function) { function_ = function; }
    bool filled() const override { return function_ != nullptr; }
    void empty() override { function_ = nullptr; }
    R operator()(Args... args) const
    {
        if (function_ == nullptr) emptySlotCalled(name());
        return function_(args...);
    }

private:
    Function function_ = nullptr;
};

struct FoundationSlots {
    // The terminal's answers the openers ask for: one line, one letter among `choices`.
    Slot<void(TextRef text, Status& errmes)> zkincs{"zkincs"};
    Slot<void(TextRef answer, TextView choices, Status& errmes)> ansck{"ansck"};
    // The word tool of the command line: the next word, a word in double quotes whole.
    Slot<void(TextView text, int32_t start, bool useSeparators, TextView separators, bool honourQuotes, bool& found,
              int32_t& first, int32_t& last, Status& errmes)>
        zkgnw3{"zkgnw3"};
    // The basic options: the option a help request names and its help page, switching one
    // on or off, and the choice applied at the end.
    Slot<void(TextView line, int32_t codeLength, TextRef option, int32_t& known, int32_t& all, Status& errmes)>
        zkibop{"zkibop"};
    Slot<void(TextView code, int32_t all, Status& errmes)> zkbhop{"zkbhop"};
    Slot<void(char sign, TextView code, int32_t& batch, int32_t& briefPrompts, char& stiState, int32_t& storeInputs,
              int32_t& logFlag, TextRef result, TextView programName, int32_t& tempLog, int32_t& report,
              int32_t& keepTempLog, Status& errmes)>
        zkpbop{"zkpbop"};
    Slot<void(int32_t batch, int32_t briefPrompts, Status& errmes)> zksbop{"zksbop"};
    // The system headers: the Creation Information of a file opened, and the policy and
    // report of duplicate headers.
    Slot<void(int32_t unit, TextView fileType, bool echo, int32_t echoUnit, Status& errmes)> rcrepw{"rcrepw"};
    Slot<void(TextView action, char& dupfat, char& dupocc, int32_t unit, Status& errmes)> zkdphs{"zkdphs"};
    // The message arrays: a text placed in a field, integers laid out five to a line.
    Slot<void(TextView where, TextView text, TextRef field, Status& errmes)> zkptcs{"zkptcs"};
    Slot<void(TextView dest, int32_t unit, int32_t dim, ArrayView<int32_t, 1> array, int32_t first, int32_t n,
              int32_t step, bool labelled, bool known, bool header, TextView rowname, TextView colname,
              int32_t rowset, int32_t rowelement, int32_t colset, int32_t unused1, TextView status,
              ArrayView<int32_t, 1> address, int32_t unused2, const TextArray& names, Status& errmes)>
        zkoaie{"zkoaie"};

    // Every slot, for the start-up check.
    std::array<SlotState*, 11> all()
    {
        return {&zkincs, &ansck, &zkgnw3, &zkibop, &zkbhop, &zkpbop, &zksbop, &rcrepw, &zkdphs, &zkptcs, &zkoaie};
    }
};

// The process's slots, filled by the main program.
FoundationSlots& foundationSlots();
// At the run's start: an internal error, naming every empty slot, unless all are filled.
void checkFoundationSlots(Status& errmes);
