// The run foundation's slots: the operations of the folders above that the floor asks for
// (the terminal's answers, the basic options, the command line's word tool, the system
// headers of a file and the texts of the message arrays) and the hooks by which a lower room
// of the floor reaches a higher one (the run's stop, the file layer's output commit and the
// settling of a commit left part-way, the log written out at each phase of the run; the
// final-name check and the report of the output commits, the safe point of every write).
// This registry, at the bottom of the floor, includes no header above it: the types of the
// rooms above that a slot names are only declared here. Each slot is required or optional:
// the run's start refuses to go on while a required one is empty (checkFoundationSlots), and
// a call through an empty slot is a fault of the program, never a call that does nothing; the
// caller of an optional slot asks first whether it is filled and says what is not done without
// it. Every program fills the required slots once at start-up (fillFoundationSlots,
// src/phases/foundationslots.h); the main program fills the report of a commit settled,
// the signal handling fills and empties the safe point.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"

namespace unitio {
struct CommitOutput;
enum class CommitResult;
struct CommitFailure;
}  // namespace unitio
namespace outputcommit {
enum class Settled;
enum class RunUse;
}  // namespace outputcommit

// A call through an empty slot: throws std::logic_error naming the slot.
[[noreturn]] void emptySlotCalled(const char* name);

// Whether the run may start with the slot empty.
enum class SlotNeed { required, optional };

class SlotState;
// The slots of the registry, each entered by its own construction: no slot can be left out.
using SlotList = std::vector<SlotState*>;

// What the start-up check and the tests see of a slot, whatever its function's type.
class SlotState {
public:
    SlotState(SlotList& registry, const char* name, SlotNeed need) : name_(name), need_(need)
    {
        registry.push_back(this);
    }
    SlotState(const SlotState&) = delete;
    SlotState& operator=(const SlotState&) = delete;
    const char* name() const { return name_; }
    bool required() const { return need_ == SlotNeed::required; }
    virtual bool filled() const = 0;
    virtual void empty() = 0;

protected:
    ~SlotState() = default;

private:
    const char* name_;  // the operation it stands for
    SlotNeed need_;
};

// One slot: a function of a folder above the floor (or of another part of the floor),
// called as the function itself.
template <typename Signature>
class Slot;
template <typename R, typename... Args>
class Slot<R(Args...)> final : public SlotState {
public:
    using Function = R (*)(Args...);
    using SlotState::SlotState;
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

// The registry: every slot of the floor, required or optional.
struct FoundationSlots {
    FoundationSlots() = default;
    FoundationSlots(const FoundationSlots&) = delete;
    FoundationSlots& operator=(const FoundationSlots&) = delete;

    // Every slot below, in the order declared.
    const SlotList& all() const { return registry; }
    SlotList registry;

    // The terminal's answers the openers ask for: one line, one letter among `choices`.
    Slot<void(TextRef text, Status& errmes)> zkincs{registry, "zkincs", SlotNeed::required};
    Slot<void(TextRef answer, TextView choices, Status& errmes)> ansck{registry, "ansck", SlotNeed::required};
    // The word tool of the command line: the next word, a word in double quotes whole.
    Slot<void(TextView text, int32_t start, bool useSeparators, TextView separators, bool honourQuotes, bool& found,
              int32_t& first, int32_t& last, Status& errmes)>
        zkgnw3{registry, "zkgnw3", SlotNeed::required};
    // The basic options: the option a help request names and its help page, switching one
    // on or off, and the choice applied at the end.
    Slot<void(TextView line, int32_t codeLength, TextRef option, int32_t& known, int32_t& all, Status& errmes)>
        zkibop{registry, "zkibop", SlotNeed::required};
    Slot<void(TextView code, int32_t all, Status& errmes)> zkbhop{registry, "zkbhop", SlotNeed::required};
    Slot<void(char sign, TextView code, int32_t& batch, int32_t& briefPrompts, char& stiState, int32_t& storeInputs,
              int32_t& logFlag, TextRef result, TextView programName, int32_t& tempLog, int32_t& report,
              int32_t& keepTempLog, Status& errmes)>
        zkpbop{registry, "zkpbop", SlotNeed::required};
    Slot<void(int32_t batch, int32_t briefPrompts, Status& errmes)> zksbop{registry, "zksbop", SlotNeed::required};
    // The system headers: the Creation Information of a file opened, and the policy and
    // report of duplicate headers.
    Slot<void(int32_t unit, TextView fileType, bool echo, int32_t echoUnit, Status& errmes)> rcrepw{
        registry, "rcrepw", SlotNeed::required};
    Slot<void(TextView action, char& dupfat, char& dupocc, int32_t unit, Status& errmes)> zkdphs{
        registry, "zkdphs", SlotNeed::required};
    // The message arrays: a text placed in a field, integers laid out five to a line.
    Slot<void(TextView where, TextView text, TextRef field, Status& errmes)> zkptcs{registry, "zkptcs",
                                                                                  SlotNeed::required};
    Slot<void(TextView dest, int32_t unit, int32_t dim, ArrayView<int32_t, 1> array, int32_t first, int32_t n,
              int32_t step, bool labelled, bool known, bool header, TextView rowname, TextView colname,
              int32_t rowset, int32_t rowelement, int32_t colset, int32_t unused1, TextView status,
              ArrayView<int32_t, 1> address, int32_t unused2, const TextArray& names, Status& errmes)>
        zkoaie{registry, "zkoaie", SlotNeed::required};
    // The run's stop, which never returns: the message engine's when it is called with a fatal
    // status already set.
    Slot<void(Status& errmes)> zkstop{registry, "zkstop", SlotNeed::required};
    // The file layer's commit of the run's outputs: all of them under their final names, or
    // none (outputcommit::commitTogether).
    Slot<unitio::CommitResult(const std::vector<unitio::CommitOutput>& outputs, unitio::CommitFailure& failure)>
        commitTogether{registry, "commitTogether", SlotNeed::required};
    // The commits that ended runs left part-way beside a file the file layer is about to stage,
    // settled first (outputcommit::settleCommitsBeside).
    Slot<void(const std::string& name)> settleCommitsBeside{registry, "settleCommitsBeside", SlotNeed::required};
    // What the run does at each of its phases before a test's signal may stop it: the log written
    // out, so that a run stopped later leaves it as far as it got. Without it, nothing is
    // written out at a phase (a program that keeps no log).
    Slot<void()> phaseReached{registry, "phaseReached", SlotNeed::optional};
    // The output commit's check of a final name against what the run planned for it: "" when
    // the name still leads to the file planned, else what it leads to now.
    Slot<std::string(const std::string& name)> finalNameCheck{registry, "finalNameCheck", SlotNeed::required};
    // The output commit's report of what a run that settles a commit left part-way by a run that
    // ended did with each name, and of each record it left, with why. Without it, the commit is
    // settled all the same, and nothing says so.
    Slot<void(outputcommit::Settled what, const std::string& name, const std::string& why)> settledCommitReport{
        registry, "settledCommitReport", SlotNeed::optional};
    // What this run does with a file, asked of each name a commit record lists: a record that
    // names an input of the run, or one of its planned files as anything but an output, is left.
    Slot<outputcommit::RunUse(const std::string& name)> runUse{registry, "runUse", SlotNeed::required};
    // What every write does first, so that what a signal asked for is done at a point where
    // the run's state is whole. Filled while stop signals are caught and none is being acted
    // on; without it, a write goes straight on.
    Slot<void()> safePoint{registry, "safePoint", SlotNeed::optional};
};

// The process's slots, filled by the program.
FoundationSlots& foundationSlots();
