// The recording executors of the generated drivers' tests.
#include "support/recordingexecutors.h"

#include <algorithm>
#include <cstring>

#include "generated/stores/vaskstores.h"
#include "model/stores/stores.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace vaskfixture {

// Plays back a fixed list of statement records against the calls of a driver. Calls that stand for
// a statement in the list fetch the next record through `take`, which advances `next_` only on a
// match; the others work from their arguments alone. The call is logged before an injected status
// is looked up, so a failing call still shows in `calls`. Sets have to be formed before the
// subsets and coefficients that rely on their sizes, since all of these share the layout and
// stores behind `tables_`.
RecordingExecutors::RecordingExecutors(ModelTables& tables, std::vector<Record> records)
    : tables_(&tables), records_(std::move(records))
{
}

// Injections accumulate, and the earliest one added wins when several match the same call.
void RecordingExecutors::inject(const std::string& kind, int32_t number, const std::string& status)
{
    injections_.push_back({kind, number, status});
}

bool RecordingExecutors::injected(const std::string& kind, int32_t number, Status& errmes)
{
    for (const Injection& i : injections_) {
        // Number 0 acts as a wildcard over the calls of the kind.
        if (i.kind == kind && (i.number == 0 || i.number == number)) {
            errmes = TextView(i.status);
            return true;
        }
    }
    return false;
}

void RecordingExecutors::record(const std::string& kind, int32_t number, const std::string& text)
{
    std::string pass;
    // The preliminary flag takes precedence when both flags are set.
    if (context) pass = context->PRELIM ? "p" : context->POSTSIMPASS2 ? "2" : "-";
    calls.push_back({kind, number, text, pass});
}

int32_t RecordingExecutors::count(const std::string& kind) const
{
    return static_cast<int32_t>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.kind == kind; }));
}

const Record* RecordingExecutors::take(const std::string& kinds, const char* wrongKind, Status& errmes)
{
    // `kinds` is a space-separated list searched as text, so "rd wr ds" accepts a record of any of
    // the three kinds. On a mismatch or at the end of the list, the position stays put.
    if (next_ >= records_.size() || kinds.find(records_[next_].kind) == std::string::npos) {
        errmes = TextView(std::string_view(wrongKind));
        return nullptr;
    }
    return &records_[next_++];
}

void RecordingExecutors::ssal1c(int32_t csno, Status& errmes)
{
    record("ssal1c", csno);
    // An injected warning does not return here: only a status that counts as failed skips the real
    // work. The other executors test it the same way.
    if (injected("ssal1c", csno, errmes) && errmes.failed()) return;
    const Zvinc5Layout& sets = tables_->pass.layout.zvinc5;
    vask_c5::ssal1c(tables_->description.zvinc1, sets, csno, sets.MMNST, sets.ssz, YqincfRecord(), errmes);
}

void RecordingExecutors::yqst(int32_t& SETNO, Status& errmes)
{
    const Record* r = take("st", "E-Expected ST", errmes);
    // The record is taken first because its number is what gets logged; 0 stands for a missing or
    // mismatched record.
    record("yqst", r ? r->number : 0);
    if (!r || (injected("yqst", r->number, errmes) && errmes.failed())) return;
    SETNO = r->number;
    // A size given by the test takes precedence over the fixture's, and everything sized later
    // from this set follows it.
    const auto other = sizes.find(SETNO);
    tables_->pass.layout.zvinc5.ssz(SETNO) = other != sizes.end() ? other->second : setSize(SETNO);
}

// Consumes no record; the request number is both logged and matched against injections.
void RecordingExecutors::yqincp(int32_t request, Status& errmes)
{
    record("yqincp", request);
    if (injected("yqincp", request, errmes) && errmes.failed()) return;
    ::yqincp(tables_->pass, request, tables_->pass.coefficients.zvinc6.DSSMP, "DSSMP", YqincfRecord(), errmes);
}

void RecordingExecutors::yqniss(int32_t subset, Status& errmes)
{
    const Record* r = take("ss", "E-Expected SS", errmes);
    record("yqniss", subset);
    if (!r || (injected("yqniss", subset, errmes) && errmes.failed())) return;
    // The record has already been consumed at this point, so a wrong number still advances the
    // list.
    if (r->number != subset) {
        errmes = "E-Unexpected N1";
        return;
    }
    const Zvinc5Layout& sets = tables_->pass.layout.zvinc5;
    Zvinc6Record& maps = tables_->pass.coefficients.zvinc6;
    const int32_t start = sets.ssmpst(subset);
    // A start below 1 means the map has no place in the pool, so nothing is written and no error
    // is set.
    if (start < 1) return;
    std::vector<int32_t> map = subsetMap(subset);
    // Cuts the map to the current size of the smaller set, which a test may have changed, and
    // never lengthens it. A negative size becomes 0 before the conversion to an unsigned type.
    map.resize(std::min<std::size_t>(map.size(), static_cast<std::size_t>(std::max(sets.ssz(subsetShape(subset).small), 0))));
    // The last position written is start - 1 + size: a map of 3 entries from 5 fills 5, 6 and 7,
    // so DSSMP must be at least 7. The 64-bit sum cannot overflow.
    if (start - 1 + static_cast<int64_t>(map.size()) > maps.DSSMP) {
        errmes = "E-Parameter value problem";
        return;
    }
    for (std::size_t q = 0; q < map.size(); ++q) maps.ssmp(start + static_cast<int32_t>(q)) = map[q];
}

void RecordingExecutors::yqscrs(generated::WriteWords& words, Status& errmes)
{
    const Record* r = take("rd wr ds", "E-Unexpected IGTYPE", errmes);
    record("yqscrs", r ? r->number : 0);
    if (!r || (injected("yqscrs", r->number, errmes) && errmes.failed())) return;
    // Set before the early return below, so the driver sees the flag for records that load
    // nothing.
    words.flag = r->kind == "wr" ? 1 : 0;
    if (r->kind != "rd" || r->carried || !data) return;  // a carried READ reads nothing before the later steps
    std::vector<float> values = dataValues(r->number, *data, seed);
    if (vask_c1::kCoefficientTable[r->number].type == stores::Element::integer) {
        // An integer coefficient holds the data's small integers, unscaled.
        stores::StoreArray<int32_t>& a = vask_c1::integers[static_cast<std::size_t>(r->number)];
        // The element count must match exactly, because the copy below writes one value per
        // element without further checks.
        if (!a.allocated() || a.size() != static_cast<int64_t>(values.size())) {
            errmes = "E-Coefficient not allocated at its shape";
            return;
        }
        for (std::size_t k = 0; k < values.size(); ++k) a.data()[k] = static_cast<int32_t>(values[k]);
        return;
    }
    // Applies to real coefficients only; the integer branch has already returned.
    for (float& v : values) v *= scale;
    stores::StoreArray<float>& a = vask_c1::reals[static_cast<std::size_t>(r->number)];
    if (!a.allocated() || a.size() != static_cast<int64_t>(values.size())) {
        errmes = "E-Coefficient not allocated at its shape";
        return;
    }
    std::memcpy(a.data(), values.data(), values.size() * sizeof(float));
}

// Takes its records one by one and stops at the first failure, leaving the rest unconsumed. Calls
// are logged under "yqscrs", so injections for that kind apply here too. With `records` = 0 the
// flag is left as it was.
void RecordingExecutors::yqscrsUpdate(int32_t records, bool lastPass, generated::WriteWords& words, Status& errmes)
{
    for (int32_t k = 0; k < records; ++k) {
        const Record* r = take("wr", "E-Expect wr or wm in UPDMOD", errmes);
        record("yqscrs", r ? r->number : 0, lastPass ? "last" : "");
        if (!r || (injected("yqscrs", r->number, errmes) && errmes.failed())) return;
        words.flag = 1;
    }
}

void RecordingExecutors::zerodivide(float value, generated::ZvzdiRecord& zvzdi)
{
    // The cast drops the fraction, so a default of 0.5 is logged as 0.
    record("zerodivide", static_cast<int32_t>(value));
    generated::Executors::zerodivide(value, zvzdi);
}

void RecordingExecutors::zkto1(TextView pattern, TextView text, int32_t, Status& errmes)
{
    std::string line = pattern.str();
    // The pattern must contain "%t", since `replace` throws std::out_of_range when `find` comes
    // back empty-handed.
    line.replace(line.find("%t"), 2, text.trimmedStr());
    record("zkto1", 0, line);
    // Log lines carry number 0, so only an injection registered with number 0 matches them.
    injected("zkto1", 0, errmes);
}

}  // namespace vaskfixture
