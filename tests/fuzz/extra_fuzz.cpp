// Fuzz target of the extra statements: any bytes as one Command-file statement, read by
// the tokenizer alone, as the quantifiers and coefficient arguments of an "xwrite"
// statement, or parsed as an "xset", "xfile", "xpostsim", "xsubset", "xtransfer",
// "xwrite" or "xdisplay" statement against a small model (the statements that record
// doing so on a scratch EXS file), and counted by kind; or, line by line, as the
// statements of a whole Command file given to the driver. Every input must end in a
// report or an accepted statement, never a crash, a hang, a read outside the statement
// or the tables, or a huge allocation. The first byte chooses the statement ('d' the
// driver); the tables are made afresh for every input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "extra/extra.h"
#include "runfiles/cmdline.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "phases/foundationslots.h"
#include "tables/modeltables.h"

#include "scratch_file.h"

namespace {

constexpr int kExs = 51;

// Sets COM {food, manuf, serv}, REG {north, south}, IND (names unknown), MARG {manuf,
// serv} inside COM, TIME (intertemporal), LATE (names known at run time); coefficients
// NREG (integer parameter), PRICE over COM; variable xcom over COM; an old Header Array
// file with an updated version and a READ of "1BAS", a new text file and a new Header
// Array file.
void makeTables(ModelTables& tables)
{
    Status s;
    zvinc5::allst(tables, "p", 20, s);
    zvinc5::allss(tables, "p", 20, s);
    zvinc5::allfl(tables, 6, s);
    zvinc5::allig(tables, 40, s);
    zvinc5::allrig(tables.description.zvinc5, 20, s);
    zvinc1::allcs(tables, 4, s);
    zvinc1::allcss(tables.description.zvinc1, 4, s);
    zvinc1::allvc(tables, 2, s);
    zvinc1::allvcs(tables.description.zvinc1, 2, s);
    zvinc3::allel(tables.pass.layout.zvinc3, "p", 200, s);
    zvinc5::allwr(tables.description.zvinc5, 6, s);
    zvinc5::alltr(tables.description.zvinc5, 6, s);
    zvinc1::allrd(tables, 2, s);
    if (s.failed()) std::abort();
    Zvinc5Layout& sets = tables.pass.layout.zvinc5;
    Zvinc1Description& items = tables.description.zvinc1;
    Zvinc5Description& files = tables.description.zvinc5;
    int32_t& elements = tables.pass.yqtpei.TPSTEL;
    elements = 0;
    const auto set = [&](const char* name, char type, const char* status, int32_t size,
                         std::initializer_list<const char*> names) {
        const int32_t n = ++sets.NUMST;
        sets.stnm(n) = TextView(name, static_cast<int>(std::char_traits<char>::length(name)));
        sets.sttp(n) = TextView(&type, 1);
        sets.stelst(n) = TextView(status, 1);
        sets.szub(n) = size;
        files.stpostsim(n) = "n";
        sets.elad(n) = names.size() > 0 ? elements + 1 : 0;
        for (const char* e : names)
            tables.pass.layout.zvinc3.stel(++elements) = TextView(e, static_cast<int>(std::char_traits<char>::length(e)));
    };
    set("COM", 'n', "f", 3, {"food", "manuf", "serv"});
    set("REG", 'n', "f", 2, {"north", "south"});
    set("IND", 'n', "u", 4, {});
    set("MARG", 'n', "f", 2, {"manuf", "serv"});
    set("TIME", 'i', "i", 5, {});
    set("LATE", 'n', "r", 3, {});
    sets.NUMSS = 1;
    sets.ssltsn(1) = 4;
    sets.ssbgsn(1) = 1;
    files.sspostsim(1) = "n";
    items.NUMCS = 2;
    items.csnam(1) = "NREG";
    items.cstp(1) = "i";
    items.csnind(1) = 0;
    items.csnam(2) = "PRICE";
    items.cstp(2) = "r";
    items.csnind(2) = 1;
    items.csstn(1) = 1;
    items.csstnp(2) = 1;
    items.NCSSTN = 1;
    for (int32_t c = 1; c <= 2; ++c) {
        items.csas(c) = "a";
        items.cspostsim(c) = "n";
    }
    items.NUMVC = 1;
    items.vcnam(1) = "xcom";
    items.vcnind(1) = 1;
    items.vcstn(1) = 1;
    items.vcstnp(1) = 1;
    items.NVCSTN = 1;
    const auto file = [&](const char* name, const char* type, const char* form) {
        const int32_t n = ++files.NUMFL;
        files.fllnam(n) = TextView(name, static_cast<int>(std::char_traits<char>::length(name)));
        files.fltyp(n) = TextView(type, 3);
        files.flfm(n) = TextView(form, 1);
        files.fludst(n) = "n";
    };
    file("BASEDATA", "old", "h");
    file("SUMMARY", "new", "t");
    file("OUTHA", "new", "h");
    files.fludst(1) = "y";
    items.NUMRD = 1;
    items.rdfln(1) = 1;
    items.rdhd(1) = "1BAS";
}

// A scratch EXS file, emptied for every input.
void openExsFile()
{
    static const std::string name = scratchFile("extra_fuzz.exs");
    unitio::close(kExs, true);
    unitio::OpenOptions options;
    options.form = unitio::Form::Unformatted;
    options.disposition = unitio::Disposition::New;
    if (unitio::open(kExs, name, options) != unitio::kOk) std::abort();
}

// The statements that record: xsubset ('u'), xtransfer ('r'), xwrite ('w') and xdisplay
// ('v'); the group kind of each.
TextView groupOf(char mode)
{
    switch (mode) {
    case 'u': return "ss";
    case 'r': return "tr";
    case 'w': return "wr";
    case 'v': return "ds";
    default: return "st";
    }
}

// Parses and records one statement of `mode`; a faulty one is never recorded.
void parseRecording(char mode, const Statement& st, Status& s)
{
    openExsFile();
    bool recorded = false;
    if (mode == 'u') {
        yqpess(kExs, recorded, st, s);
    } else if (mode == 'r') {
        yqpetr(kExs, recorded, st, s);
    } else if (mode == 'w' || mode == 'v') {
        int32_t displays = 0;
        yqpe3t("zv", groupOf(mode), kExs, displays, recorded, st, s);
    } else {
        yqpest(kExs, recorded, st, s);
    }
    if (recorded && (!st.parser.tbsdl.STMTOK || !st.parser.pflgl.NOERRS)) std::abort();
}

// The statements one after the other in one store, as the Command-file reader leaves them.
void storeStatements(ZkcmRecord& cm, const std::vector<std::string>& statements)
{
    cm.reset();
    std::size_t characters = 0;
    for (const std::string& t : statements) characters += t.size();
    const auto n = static_cast<int64_t>(statements.size());
    if (cm.cmst.allocate({n}) != 0 || cm.cmen.allocate({n}) != 0 ||
        cm.cmch.allocate({static_cast<int64_t>(characters)}) != 0)
        std::abort();
    int32_t at = 0;
    for (const std::string& t : statements) {
        ++cm.ncmst;
        cm.cmst(cm.ncmst) = at + 1;
        for (char c : t) cm.cmch(++at) = c;
        cm.cmen(cm.ncmst) = at;
    }
}

// Each non-empty line a statement; the driver parses and records them all against `tables`
// with fresh parser records.
void runDriver(ModelTables& tables, const std::string& text)
{
    std::vector<std::string> statements;
    std::size_t from = 0;
    while (from < text.size() && statements.size() < 50) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        if (end > from) statements.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    if (statements.empty()) return;
    ZkcmRecord cm;
    storeStatements(cm, statements);
    unitio::closeAll();
    zkuni2Table.reset();
    ExtraRun run;
    ParserRecords parser;
    Status s;
    yqpeac(run, true, cm, 0, tables.description, tables.pass, parser, s);
    if (run.exsOpen) unitio::close(run.EXSUN, false);
}

// Every token up to the end; each call must move on, so a statement of n characters
// gives at most n + 1 tokens.
void readTokens(const Statement& st)
{
    Status s;
    for (int32_t guard = 0; guard <= st.END + 1; ++guard) {
        Token t;
        tbsnt2(t, st, s);
        if (s.failed() || t.kind == 'f') return;
        if (t.length < 1 || t.length > 80) std::abort();
    }
    std::abort();  // the tokenizer did not reach the end
}

// The quantifiers of a write statement while a "(" comes next, then the name and its
// argument list; each quantifier takes at least one token, the tables stay within their
// capacities.
void readWriteObject(const Statement& st)
{
    ActiveIndices active;
    StatementTokens tokens;
    Status s;
    for (int32_t guard = 0; guard <= st.END + 1; ++guard) {
        Token next;
        tbssrp(st);
        tbsnt2(next, st, s);
        if (!s.failed()) tbsrrp(st, s);
        if (s.failed()) return;
        if (!next.isOperator("(")) break;
        Quantifier q;
        bool end = false, syntax = false;
        const int32_t before = st.parser.tbsdi.RDCPOS;
        tbsgq("wr", end, syntax, q, active, tokens, st, s);
        if (s.failed() || end || syntax) return;
        const TbsixRecord& indices = st.parser.tbsix;
        if (st.parser.tbsdi.RDCPOS <= before || active.count > kActiveIndexCapacity ||
            tokens.count > kTokenListCapacity || indices.count > indices.names.count())
            std::abort();
    }
    Token name;
    tbsnt2(name, st, s);
    if (s.failed() || name.kind != 'n') return;
    bool found = false;
    char which = ' ', postsim = ' ';
    int32_t number = 0;
    tbsmcv(st.model.zvinc1, name.word(), found, which, number, postsim, s);
    if (s.failed()) return;
    CoefficientArguments a;
    tbsga("wr", number, which, a, active, tokens, st, s);
    if (!s.failed() && (tokens.count > kTokenListCapacity || (a.wholeOrPart != 'a' && a.wholeOrPart != 's')))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fillFoundationSlots();
    static FILE* quiet = [] {
        FILE* f = std::fopen("/dev/null", "w");
        unitio::setTerminalOutput(f);
        // The driver's work files are named after this Command file.
        zkcmdl.cmfName = TextView(scratchFile("extra_fuzz_driver.cmf"));
        return f;
    }();
    (void)quiet;
    if (size < 1 || size > 4096) return 0;
    const char mode = static_cast<char>(data[0]);
    ModelTables tables;
    if (mode == 'd') {
        makeTables(tables);
        runDriver(tables, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
        return 0;
    }
    const std::string keyword = mode == 'f'                 ? "xfile"
                                : mode == 'p'                 ? "xpostsim"
                                : mode == 'q' || mode == 'w' ? "xwrite"
                                : mode == 'u'                 ? "xsubset"
                                : mode == 'r'                 ? "xtransfer"
                                : mode == 'v'                 ? "xdisplay"
                                                              : "xset";
    const std::string text = keyword + " " + std::string(reinterpret_cast<const char*>(data + 1), size - 1);

    makeTables(tables);
    ParserRecords parser;
    parser.pflgl.SEMCHK = parser.pflgl.NOERRS = parser.tbsdl.STMTOK = true;
    parser.tbsdc2.POSTSIM = parser.tbsdc2.POSTSIM2 = "n";
    const Zvinc5Layout& sets = tables.pass.layout.zvinc5;
    Zvinc5Description& files = tables.description.zvinc5;
    parser.nssbfi = sets.NUMSS;
    ZkcmRecord cm;
    storeStatements(cm, {text});
    const Statement st{cm, tables.description, tables.pass, parser, 1, cm.cmen(1)};
    parser.tbsdi.RDCPOS = static_cast<int32_t>(keyword.size());

    Status s;
    ExtraStatementCounts counts;
    yqcexs(true, cm, counts, 0, s);
    if (mode == 't') {
        readTokens(st);
        return 0;
    }
    if (mode == 'q') {
        readWriteObject(st);
        return 0;
    }
    files.igtp(++files.NUMIG) = mode == 'f' ? TextView("fl") : mode == 'p' ? TextView("ps") : groupOf(mode);
    if (mode == 'f') {
        yqpefl(st, s);
    } else if (mode == 'p') {
        bool end = false;
        tbsps(end, st, s);
    } else {
        parseRecording(mode, st, s);
    }
    if (sets.NUMST > sets.MMNST || sets.NUMSS > sets.MMNSS || files.NUMFL > files.MMNFL ||
        files.NUMWR > files.MMNWR || files.NUMTR > files.MMNTR || files.NUMIG > files.MMNIG ||
        files.NCSRIG > files.MMCSRI || tables.pass.yqtpei.TPSTEL > tables.pass.layout.zvinc3.MMEL)
        std::abort();
    return 0;
}
