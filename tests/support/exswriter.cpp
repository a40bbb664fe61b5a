// The EXS statement work file of the extra statements, action group by action group.
#include "support/exswriter.h"

#include <stdexcept>

#include "core/recordbytes.h"
#include "core/status.h"
#include "fileio/unitio.h"
#include "foundation/units.h"

namespace exsfixture {

namespace {

// Turns a failed write into an exception, so a record built here cannot go missing while the
// groups after it are still written.
void record(int32_t unit, const RecordWriter& w)
{
    if (unitio::writeRecord(unit, w.data().data(), w.size()) != unitio::kOk)
        throw std::runtime_error("cannot write an EXS record");
}

FText<1> letter(char c) { return FText<1>(std::string(1, c)); }

}  // namespace

void writeIntertemporalRecord(int32_t unit, const IntertemporalSubset& s)
{
    RecordWriter w;
    // The fields go out in a fixed order: three integers, the status letter, two 12-character
    // names, then the postsim letter.
    w.chars("    ").int32(s.subset).int32(s.small).int32(s.big).chars(letter(s.elementStatus));
    w.chars(FText<12>(TextView(s.subsetName))).chars(FText<12>(TextView(s.bigSetName))).chars(letter(s.postsim));
    record(unit, w);
}

void writeComplementRecord(int32_t unit, const ComplementSubset& s)
{
    RecordWriter w;
    w.chars("    ").int32(s.big).int32(s.other);
    // The count precedes the entries, and an override changes the count alone: chain {5, 7} with
    // chainLength 3 writes 3, 5, 7. Using -100 as the marker leaves 0 and -1 free to be written as
    // counts.
    w.int32(s.chainLength != -100 ? s.chainLength : static_cast<int32_t>(s.chain.size()));
    for (int32_t q : s.chain) w.int32(q);
    w.chars(FText<12>(TextView(s.subsetName))).chars(FText<12>(TextView(s.bigSetName)));
    record(unit, w);
}

void writeTransferRecord(int32_t unit, const Transfer& t)
{
    RecordWriter w;
    w.chars("    ").chars(FText<4>(TextView(t.header))).int32(t.from).int32(t.to);
    record(unit, w);
}

void writeSetAction(int32_t unit, const auxfixture::SetStatement& s)
{
    auxfixture::writeKindRecord(unit, "st");
    auxfixture::writeSetRecord(unit, s);
}

namespace {

// Writes the first two records of a subset group; the caller must add the statement record
// straight after them.
void subsetActionRecord(int32_t unit, const SubsetAction& a)
{
    auxfixture::writeKindRecord(unit, "ss");
    RecordWriter w;
    w.chars("    ").int32(a.subset).chars(letter(a.kind)).int32(a.set).chars(letter(a.mapLetter));
    record(unit, w);
}

}  // namespace

void writeSubsetAction(int32_t unit, const SubsetAction& a, const auxfixture::SubsetStatement& s)
{
    subsetActionRecord(unit, a);
    auxfixture::writeSubsetRecord(unit, s);
}

// The kind letter is written as given, so the caller sets it to 'i'; the default is 'n'.
void writeIntertemporalAction(int32_t unit, const SubsetAction& a, const IntertemporalSubset& s)
{
    subsetActionRecord(unit, a);
    writeIntertemporalRecord(unit, s);
}

// Nothing here sets the map letter: its default is blank, so the caller must put 'C' in the
// action.
void writeComplementAction(int32_t unit, const SubsetAction& a, const ComplementSubset& s)
{
    subsetActionRecord(unit, a);
    writeComplementRecord(unit, s);
}

void writeTransferAction(int32_t unit, const Transfer& t)
{
    auxfixture::writeKindRecord(unit, "tr");
    writeTransferRecord(unit, t);
}

void writeReadWriteAction(int32_t unit, const auxfixture::IoStatement& s)
{
    auxfixture::writeKindRecord(unit, "3t");
    auxfixture::writeIoStatement(unit, s);
}

// The callback gets an open unit and must neither close it nor write "dn", since both follow once
// it returns.
void writeExsFile(const std::string& path, const std::function<void(int32_t unit)>& actions)
{
    Status errmes;
    int32_t unit = 0;
    zkunit("new", unit, errmes);
    if (errmes.failed()) throw std::runtime_error("no unit for " + path);
    unitio::OpenOptions options;
    options.form = unitio::Form::Unformatted;
    options.disposition = unitio::Disposition::New;
    if (unitio::open(unit, path, options) != unitio::kOk) throw std::runtime_error("cannot create " + path);
    actions(unit);
    auxfixture::writeKindRecord(unit, "dn");
    unitio::close(unit, true);
    // The unit number is given back only after the file on it is closed.
    zkunit("end", unit, errmes);
}

}  // namespace exsfixture
