// Shared by the SET executor's files: the statement's record, the checks of the sets it
// names and the forms of names kept in files of their own. Internal to the executors.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/ftext.h"
#include "tables/optionrecords.h"
#include "model/executors/runrecords.h"
#include "core/status.h"
#include "tables/tablerecords.h"

struct DataFileState;

// The rule of ordinary subsets: the preliminary pass, or the first pass of a run without one.
inline bool ordinarySubsetDue(bool FSTPAS, const RunRecords& records)
{
    return records.yqprei.doPreliminary != 0 ? records.yqprei.PRELIM != 0 : FSTPAS;
}

// ISCN of a disjoint union (the "+" of the model language).
inline constexpr int32_t kDisjointUnion = -112;

// The set record of a SET statement, field by field.
struct SetStatement {
    int32_t number = 0;
    FText<12> name;
    int32_t SZUB0 = 0;
    char TYPE = ' ', SZST = ' ', ELST = ' ';
    int32_t fileNumber = 0;
    FText<4> header;
    int32_t startInteger = 0, IEIN = 0, SZCN = 0, ISCN = 0, IECN = 0;
    FText<6> ISTEM;
    char operation = ' ';
    int32_t first = 0, second = 0;
    int32_t SETCND = 0;
    char postsim = ' ';
    int32_t unit = 0;  // the file the record was read from, named when a field is refused

    bool usesFirst() const { return isOneOf(operation, "cuip=") || SETCND != 0 || isOneOf(ELST, "CUIp=F"); }
    bool usesSecondSet() const { return isOneOf(operation, "cuip") || isOneOf(ELST, "CUIp"); }
    bool usesConditionRun() const { return SETCND != 0 || ELST == 'F'; }
    bool ranked() const { return operation == 'r' || ELST == 'R'; }

private:
    static bool isOneOf(char c, std::string_view letters) { return letters.find(c) != std::string_view::npos; }
};

// What one SET statement works on beyond its record: the model description (read), the
// pass's tables (the layout's sets and element names written; coefficient memory and the
// solution give sizes and ranking values), the run records of the pass and the fill of
// coefficient memory made afresh.
struct SetContext {
    const ModelDescription& model;
    PassTables& pass;
    RunRecords& records;
    const YqincfRecord& fill;
};

// The set's size is known (refused as a damaged `field` of the record read from `unit` otherwise).
bool operandKnown(int32_t unit, const Zvinc5Layout& sets, TextView type, int32_t set, TextView field,
                  TextView routine, Status& errmes);
// ... and its names stand in the element store.
bool operandNamed(int32_t unit, const ModelLayout& layout, TextView type, int32_t set, TextView field,
                  TextView routine, Status& errmes);
// `name` is an element of `set`, letter case and trailing blanks ignored.
bool isMember(const ModelLayout& layout, TextView name, int32_t set);
// Grows the element store to at least `places` names.
void growStore(Zvinc3Record& names, int64_t places, Status& errmes);

// Names from a stem and the integers from `start` (setnames.cpp).
void intertemporalNames(ModelLayout& layout, const YqtpeiRecord& yqtpei, const SetStatement& s, int32_t setNo,
                        int32_t start, Status& errmes);
// Opens the statement's file and counts the names at its header; sets the size when it
// follows from the elements.
void countHeaderNames(const ModelDescription& model, PassTables& pass, const SetStatement& s, int32_t setNo,
                      DataFileState& files, int32_t& count, Status& errmes);
// Reads and checks the names at the header.
void headerNames(ModelLayout& layout, const YqtpeiRecord& yqtpei, const SetStatement& s, int32_t setNo,
                 int32_t count, DataFileState& files, bool SERTAB, Status& errmes);
// Product and ranked names (productrank.cpp); a ranking coefficient's values come through
// coefficient memory, which takes the context's fill when made afresh.
void productSetNames(ModelLayout& layout, TextView type, const SetStatement& s, int32_t setNo, Status& errmes);
void rankedSetNames(const SetContext& context, TextView type, const SetStatement& s, int32_t setNo,
                    Status& errmes);
