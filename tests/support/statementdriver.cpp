// The group-order driver of the statement executors for the tests.
#include "support/statementdriver.h"

#include <algorithm>

#include "tables/memory.h"
#include "tables/modeltables.h"

namespace auxfixture {

namespace {

// READ, WRITE and DISPLAY statements of group g, each one call of yqscrs.
std::string runIoGroup(const Model& m, ModelTables& tables, int32_t g, YqscrsArguments& io)
{
    const auto statements = static_cast<int32_t>(
        std::count_if(m.ioStatements.begin(), m.ioStatements.end(), [g](const IoStatement& s) { return s.group == g; }));
    for (int32_t n = 1; n <= statements; ++n) {
        Status s;
        yqscrs("yq", 1, tables.description, tables.pass, io, s);
        if (s.failed()) return "group " + std::to_string(g) + ": " + s.trimmedStr();
    }
    return "";
}

// The open data files of the SET and SUBSET executors are those of yqscrs.
DataFileState filesOf(const YqscrsArguments& io)
{
    return io.files;
}

// The first pass of the simulation.
bool firstPass(const YqscrsArguments& io) { return io.LFIRST && io.KSINT == 1 && io.KPASS == 1; }

template <class Statement, class Run>
std::string runEach(const std::vector<Statement>& statements, int32_t g, YqscrsArguments& io, Run run)
{
    for (const Statement& st : statements) {
        if (st.group != g) continue;
        DataFileState files = filesOf(io);
        Status s;
        run(st, files, s);
        io.files.LFNORD = files.LFNORD;
        if (s.failed()) return "group " + std::to_string(g) + ": " + s.trimmedStr();
    }
    return "";
}

// SET statements of group g, one call of yqst each.
std::string runSetGroup(const Model& m, ModelTables& tables, int32_t g, YqscrsArguments& io, RunRecords& records)
{
    return runEach(m.setStatements, g, io, [&](const SetStatement&, DataFileState& files, Status& s) {
        int32_t setNo = 0;
        yqst(tables.description, tables.pass, "yq", io.AXSUN, setNo, files, firstPass(io), true, records,
             io.coefficientFill, s);
    });
}

// SUBSET statements of group g: where the subset is mapped on this pass and has no run in
// the pool yet, one is reserved first, as the set-up does; then one call of yqniss each.
std::string runSubsetGroup(const Model& m, ModelTables& tables, int32_t g, YqscrsArguments& io, RunRecords& records)
{
    Zvinc5Layout& sets = tables.pass.layout.zvinc5;
    Zvinc6Record& maps = tables.pass.coefficients.zvinc6;
    return runEach(m.subsetStatements, g, io, [&](const SubsetStatement& st, DataFileState& files, Status& s) {
        const bool mapped = records.yqprei.PRELIM != 0 || records.yqpostsim1.POSTSIMPASS2 != 0 ||
                            (records.yqprei.doPreliminary == 0 && firstPass(io));
        if (mapped && sets.ssmpst(st.subset) < 1) {
            const int32_t size = std::max(sets.ssz(st.small), 0);
            sets.ssmpst(st.subset) = records.yqtpsi.NSSMP + 1;
            records.yqtpsi.NSSMP += size;
            const int32_t words = records.yqtpsi.NSSMP + std::max(1, size) - size;
            if (maps.DSSMP == 0) zvinc6::allssm(maps, "p", words, s);
            else yqincp(tables.pass, words, maps.DSSMP, "DSSMP", io.coefficientFill, s);
            if (s.failed()) return;
        }
        yqniss(tables.description, tables.pass, "yq", io.AXSUN, st.subset, files, firstPass(io), records, s);
    });
}

}  // namespace

std::string runGroupStatements(const Model& m, ModelTables& tables, YqscrsArguments& io, RunRecords& records)
{
    for (int32_t g = 1; g <= static_cast<int32_t>(m.groups.size()); ++g) {
        const std::string& kind = m.groups[static_cast<std::size_t>(g - 1)].kind;
        std::string failure;
        if (kind == "rd" || kind == "wr" || kind == "ds") failure = runIoGroup(m, tables, g, io);
        if (kind == "st") failure = runSetGroup(m, tables, g, io, records);
        if (kind == "ss") failure = runSubsetGroup(m, tables, g, io, records);
        if (!failure.empty()) return failure;
    }
    return "";
}

}  // namespace auxfixture
