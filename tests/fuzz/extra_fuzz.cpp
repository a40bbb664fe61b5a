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
#include "foundation/cmdline.h"
#include "foundation/unitio.h"
#include "foundation/units.h"
#include "tables/modeltables.h"

#include "scratch_file.h"

namespace {

constexpr int kExs = 51;

// Sets COM {food, manuf, serv}, REG {north, south}, IND (names unknown), MARG {manuf,
// serv} inside COM, TIME (intertemporal), LATE (names known at run time); coefficients
// NREG (integer parameter), PRICE over COM; variable xcom over COM; an old Header Array
// file with an updated version and a READ of "1BAS", a new text file and a new Header
// Array file.
void makeTables()
{
    modelTables = ModelTables();
    Status s;
    zvinc5::allst(modelTables, "p", 20, s);
    zvinc5::allss(modelTables, "p", 20, s);
    zvinc5::allfl(modelTables, 6, s);
    zvinc5::allig(modelTables, 40, s);
    zvinc5::allrig(modelTables.description.zvinc5, 20, s);
    zvinc1::allcs(modelTables, 4, s);
    zvinc1::allcss(modelTables.description.zvinc1, 4, s);
    zvinc1::allvc(modelTables, 2, s);
    zvinc1::allvcs(modelTables.description.zvinc1, 2, s);
    zvinc3::allel(modelTables.pass.layout.zvinc3, "p", 200, s);
    zvinc5::allwr(modelTables.description.zvinc5, 6, s);
    zvinc5::alltr(modelTables.description.zvinc5, 6, s);
    zvinc1::allrd(modelTables, 2, s);
    if (s.failed()) std::abort();
    modelTables.pass.yqtpei.TPSTEL = 0;
    const auto set = [](const char* name, char type, const char* status, int32_t size,
                        std::initializer_list<const char*> names) {
        const int32_t n = ++modelTables.pass.layout.zvinc5.NUMST;
        modelTables.pass.layout.zvinc5.stnm(n) = TextView(name, static_cast<int>(std::char_traits<char>::length(name)));
        modelTables.pass.layout.zvinc5.sttp(n) = TextView(&type, 1);
        modelTables.pass.layout.zvinc5.stelst(n) = TextView(status, 1);
        modelTables.pass.layout.zvinc5.szub(n) = size;
        modelTables.description.zvinc5.stpostsim(n) = "n";
        modelTables.pass.layout.zvinc5.elad(n) = names.size() > 0 ? modelTables.pass.yqtpei.TPSTEL + 1 : 0;
        for (const char* e : names) modelTables.pass.layout.zvinc3.stel(++modelTables.pass.yqtpei.TPSTEL) = TextView(e, static_cast<int>(std::char_traits<char>::length(e)));
    };
    set("COM", 'n', "f", 3, {"food", "manuf", "serv"});
    set("REG", 'n', "f", 2, {"north", "south"});
    set("IND", 'n', "u", 4, {});
    set("MARG", 'n', "f", 2, {"manuf", "serv"});
    set("TIME", 'i', "i", 5, {});
    set("LATE", 'n', "r", 3, {});
    modelTables.pass.layout.zvinc5.NUMSS = 1;
    modelTables.pass.layout.zvinc5.ssltsn(1) = 4;
    modelTables.pass.layout.zvinc5.ssbgsn(1) = 1;
    modelTables.description.zvinc5.sspostsim(1) = "n";
    modelTables.description.zvinc1.NUMCS = 2;
    modelTables.description.zvinc1.csnam(1) = "NREG";
    modelTables.description.zvinc1.cstp(1) = "i";
    modelTables.description.zvinc1.csnind(1) = 0;
    modelTables.description.zvinc1.csnam(2) = "PRICE";
    modelTables.description.zvinc1.cstp(2) = "r";
    modelTables.description.zvinc1.csnind(2) = 1;
    modelTables.description.zvinc1.csstn(1) = 1;
    modelTables.description.zvinc1.csstnp(2) = 1;
    modelTables.description.zvinc1.NCSSTN = 1;
    for (int32_t c = 1; c <= 2; ++c) {
        modelTables.description.zvinc1.csas(c) = "a";
        modelTables.description.zvinc1.cspostsim(c) = "n";
    }
    modelTables.description.zvinc1.NUMVC = 1;
    modelTables.description.zvinc1.vcnam(1) = "xcom";
    modelTables.description.zvinc1.vcnind(1) = 1;
    modelTables.description.zvinc1.vcstn(1) = 1;
    modelTables.description.zvinc1.vcstnp(1) = 1;
    modelTables.description.zvinc1.NVCSTN = 1;
    const auto file = [](const char* name, const char* type, const char* form) {
        const int32_t n = ++modelTables.description.zvinc5.NUMFL;
        modelTables.description.zvinc5.fllnam(n) = TextView(name, static_cast<int>(std::char_traits<char>::length(name)));
        modelTables.description.zvinc5.fltyp(n) = TextView(type, 3);
        modelTables.description.zvinc5.flfm(n) = TextView(form, 1);
        modelTables.description.zvinc5.fludst(n) = "n";
    };
    file("BASEDATA", "old", "h");
    file("SUMMARY", "new", "t");
    file("OUTHA", "new", "h");
    modelTables.description.zvinc5.fludst(1) = "y";
    modelTables.description.zvinc1.NUMRD = 1;
    modelTables.description.zvinc1.rdfln(1) = 1;
    modelTables.description.zvinc1.rdhd(1) = "1BAS";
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
    if (recorded && (!tbsdl.STMTOK || !pflgl.NOERRS)) std::abort();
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

// Each non-empty line a statement; the driver parses and records them all.
void runDriver(const std::string& text)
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
    Status s;
    yqpeac(run, true, cm, 0, modelTables.description, modelTables.pass, s);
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
        tbssrp();
        tbsnt2(next, st, s);
        if (!s.failed()) tbsrrp(s);
        if (s.failed()) return;
        if (!next.isOperator("(")) break;
        Quantifier q;
        bool end = false, syntax = false;
        const int32_t before = tbsdi.RDCPOS;
        tbsgq("wr", end, syntax, q, active, tokens, st, s);
        if (s.failed() || end || syntax) return;
        if (tbsdi.RDCPOS <= before || active.count > kActiveIndexCapacity || tokens.count > kTokenListCapacity ||
            tbsix.count > tbsix.names.count())
            std::abort();
    }
    Token name;
    tbsnt2(name, st, s);
    if (s.failed() || name.kind != 'n') return;
    bool found = false;
    char which = ' ', postsim = ' ';
    int32_t number = 0;
    tbsmcv(modelTables.description.zvinc1, name.word(), found, which, number, postsim, s);
    if (s.failed()) return;
    CoefficientArguments a;
    tbsga("wr", number, which, a, active, tokens, st, s);
    if (!s.failed() && (tokens.count > kTokenListCapacity || (a.wholeOrPart != 'a' && a.wholeOrPart != 's')))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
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
    if (mode == 'd') {
        makeTables();
        parserRecords = ParserRecords();
        runDriver(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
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

    makeTables();
    parserRecords = ParserRecords();
    pflgl.SEMCHK = pflgl.NOERRS = tbsdl.STMTOK = true;
    tbsdc2.POSTSIM = tbsdc2.POSTSIM2 = "n";
    nssbfi = modelTables.pass.layout.zvinc5.NUMSS;
    ZkcmRecord cm;
    storeStatements(cm, {text});
    const Statement st{cm, modelTables.description, modelTables.pass, 1, cm.cmen(1)};
    tbsdi.RDCPOS = static_cast<int32_t>(keyword.size());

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
    modelTables.description.zvinc5.igtp(++modelTables.description.zvinc5.NUMIG) = mode == 'f' ? TextView("fl") : mode == 'p' ? TextView("ps") : groupOf(mode);
    if (mode == 'f') {
        yqpefl(st, s);
    } else if (mode == 'p') {
        bool end = false;
        tbsps(end, st, s);
    } else {
        parseRecording(mode, st, s);
    }
    if (modelTables.pass.layout.zvinc5.NUMST > modelTables.pass.layout.zvinc5.MMNST || modelTables.pass.layout.zvinc5.NUMSS > modelTables.pass.layout.zvinc5.MMNSS || modelTables.description.zvinc5.NUMFL > modelTables.description.zvinc5.MMNFL || modelTables.description.zvinc5.NUMWR > modelTables.description.zvinc5.MMNWR || modelTables.description.zvinc5.NUMTR > modelTables.description.zvinc5.MMNTR || modelTables.description.zvinc5.NUMIG > modelTables.description.zvinc5.MMNIG ||
        modelTables.description.zvinc5.NCSRIG > modelTables.description.zvinc5.MMCSRI || modelTables.pass.yqtpei.TPSTEL > modelTables.pass.layout.zvinc3.MMEL)
        std::abort();
    return 0;
}
