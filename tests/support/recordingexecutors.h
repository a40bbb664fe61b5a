// The statement executors of the generated drivers' tests: each call is recorded in order
// with the statement record it consumed and the pass flags of the driver's context, from
// a list of records (the VASK fixture's by default). A call finding a record of another kind, or a SUBSET record of another
// number, fails as the program's executors do; a test checks afterwards that a driver
// consumed exactly its records. SET statements form their set at the fixture's size,
// SUBSET statements fill a placed map into the pool (checking the pool holds it),
// allocations and the pool's growth are the program's own; READ statements load the
// fixture's data when given a data kind. A failure or warning can be injected at any call.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "generated/shared/context.h"
#include "support/vaskmodel.h"

namespace vaskfixture {

struct Call {
    std::string kind;    // "ssal1c", "yqst", "yqincp", "yqniss", "yqscrs", "zkto1", "zerodivide"
    int32_t number = 0;  // coefficient, set, request, subset, coefficient read
    std::string text{};  // the log line's text
    // The pass flags of the driver's context at the call ("p" the preliminary pass, "2"
    // post-simulation pass 2, "-" any other pass, "" no context known).
    std::string pass{};
    bool operator==(const Call&) const = default;
};

class RecordingExecutors : public generated::Executors {
public:
    // The executors fill `tables` as the real ones fill the run's.
    RecordingExecutors(ModelTables& tables, std::vector<Record> records);

    // The context whose pass flags each call records.
    const generated::DriverContext* context = nullptr;

    void ssal1c(int32_t csno, Status& errmes) override;
    void yqst(int32_t& SETNO, Status& errmes) override;
    void yqincp(int32_t request, Status& errmes) override;
    void yqniss(int32_t subset, Status& errmes) override;
    void yqscrs(generated::WriteWords& words, Status& errmes) override;
    // Takes `records` WRITE records of the update section, recording each as "yqscrs" with
    // the text "last" when the last-pass flag is set.
    void yqscrsUpdate(int32_t records, bool lastPass, generated::WriteWords& words, Status& errmes) override;
    void zkto1(TextView pattern, TextView text, int32_t number, Status& errmes) override;
    // Records the ZERODIVIDE statement (its default as the number), then carries it out.
    void zerodivide(float value, generated::ZvzdiRecord& zvzdi) override;

    // The status text `status` for the call of kind `kind` with number `number` (0: any).
    void inject(const std::string& kind, int32_t number, const std::string& status);
    // READ statements load the fixture's data of this kind (none: they record only).
    std::optional<Data> data;
    uint32_t seed = 1;
    float scale = 1.0f;  // every value read is multiplied by it
    // Sets formed at another size than the fixture's (set number -> size).
    std::map<int32_t, int32_t> sizes;

    std::vector<Call> calls;
    std::size_t consumed() const { return next_; }
    std::size_t records() const { return records_.size(); }
    int32_t count(const std::string& kind) const;

private:
    // Takes the next record, which must be of one of `kinds`; else `wrongKind`.
    const Record* take(const std::string& kinds, const char* wrongKind, Status& errmes);
    bool injected(const std::string& kind, int32_t number, Status& errmes);
    void record(const std::string& kind, int32_t number, const std::string& text = "");

    ModelTables* tables_;
    std::vector<Record> records_;
    std::size_t next_ = 0;
    struct Injection {
        std::string kind;
        int32_t number;
        std::string status;
    };
    std::vector<Injection> injections_;
};

}  // namespace vaskfixture
