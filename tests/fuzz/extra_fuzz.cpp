// Fuzz target of the extra statements: any bytes as one Command-file statement, read by
// the tokenizer alone or parsed as an "xset", "xfile" or "xpostsim" statement against a
// small model (the set parser recording on a scratch EXS file), and counted by kind. Every
// input must end in a report or an accepted statement, never a crash, a hang, a read
// outside the statement or the tables, or a huge allocation. The first byte chooses the
// statement; the tables are made afresh for every input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "extra/extra.h"
#include "foundation/unitio.h"
#include "foundation/units.h"
#include "tables/modeltables.h"

namespace {

constexpr int kExs = 51;

// Sets COM {food, manuf, serv}, REG {north, south}, IND (names unknown), MARG {manuf,
// serv} inside COM, TIME (intertemporal); coefficients NREG (integer parameter), PRICE
// over COM; variable xcom over COM; an old Header Array file and a new text file.
void makeTables()
{
    using namespace zvinc5;
    resetModelTables();
    Status s;
    allst("p", 20, s);
    allss("p", 20, s);
    allfl(6, s);
    allig(40, s);
    allrig(20, s);
    zvinc1::allcs(4, s);
    zvinc1::allcss(4, s);
    zvinc1::allvc(2, s);
    zvinc1::allvcs(2, s);
    zvinc3::allel("p", 200, s);
    if (s.failed()) std::abort();
    yqtpei.TPSTEL = 0;
    const auto set = [](const char* name, char type, const char* status, int32_t size,
                        std::initializer_list<const char*> names) {
        const int32_t n = ++NUMST;
        stnm(n) = TextView(name, static_cast<int>(std::char_traits<char>::length(name)));
        sttp(n) = TextView(&type, 1);
        stelst(n) = TextView(status, 1);
        szub(n) = size;
        stpostsim(n) = "n";
        elad(n) = names.size() > 0 ? yqtpei.TPSTEL + 1 : 0;
        for (const char* e : names) zvinc3::stel(++yqtpei.TPSTEL) = TextView(e, static_cast<int>(std::char_traits<char>::length(e)));
    };
    set("COM", 'n', "f", 3, {"food", "manuf", "serv"});
    set("REG", 'n', "f", 2, {"north", "south"});
    set("IND", 'n', "u", 4, {});
    set("MARG", 'n', "f", 2, {"manuf", "serv"});
    set("TIME", 'i', "i", 5, {});
    NUMSS = 1;
    ssltsn(1) = 4;
    ssbgsn(1) = 1;
    sspostsim(1) = "n";
    zvinc1::NUMCS = 2;
    zvinc1::csnam(1) = "NREG";
    zvinc1::cstp(1) = "i";
    zvinc1::csnind(1) = 0;
    zvinc1::csnam(2) = "PRICE";
    zvinc1::cstp(2) = "r";
    zvinc1::csnind(2) = 1;
    zvinc1::csstn(1) = 1;
    zvinc1::NCSSTN = 1;
    for (int32_t c = 1; c <= 2; ++c) {
        zvinc1::csas(c) = "a";
        zvinc1::cspostsim(c) = "n";
    }
    zvinc1::NUMVC = 1;
    zvinc1::vcnam(1) = "xcom";
    zvinc1::vcnind(1) = 1;
    zvinc1::vcstn(1) = 1;
    zvinc1::NVCSTN = 1;
    NUMFL = 2;
    fllnam(1) = "BASEDATA";
    fltyp(1) = "old";
    flfm(1) = "h";
    fllnam(2) = "SUMMARY";
    fltyp(2) = "new";
    flfm(2) = "t";
}

// A scratch EXS file, emptied for every input.
void openExsFile()
{
    static const std::string name = [] {
        std::string path = "/tmp/extra_fuzz_XXXXXX";
        const int fd = mkstemp(path.data());
        if (fd >= 0) close(fd);
        return path;
    }();
    unitio::close(kExs, true);
    unitio::OpenOptions options;
    options.form = unitio::Form::Unformatted;
    options.disposition = unitio::Disposition::New;
    if (unitio::open(kExs, name, options) != unitio::kOk) std::abort();
}

void storeStatement(ZkcmRecord& cm, const std::string& text)
{
    cm.reset();
    if (cm.cmst.allocate({1}) != 0 || cm.cmen.allocate({1}) != 0 ||
        cm.cmch.allocate({static_cast<int64_t>(text.size())}) != 0)
        std::abort();
    for (std::size_t i = 0; i < text.size(); ++i) cm.cmch(static_cast<int64_t>(i + 1)) = text[i];
    cm.ncmst = 1;
    cm.cmst(1) = 1;
    cm.cmen(1) = static_cast<int32_t>(text.size());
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* quiet = [] {
        FILE* f = std::fopen("/dev/null", "w");
        unitio::setTerminalOutput(f);
        return f;
    }();
    (void)quiet;
    if (size < 1 || size > 4096) return 0;
    const char mode = static_cast<char>(data[0]);
    const std::string keyword = mode == 'f' ? "xfile" : mode == 'p' ? "xpostsim" : "xset";
    const std::string text = keyword + " " + std::string(reinterpret_cast<const char*>(data + 1), size - 1);

    makeTables();
    resetParserState();
    pflgl.SEMCHK = pflgl.NOERRS = tbsdl.STMTOK = true;
    tbsdc2.POSTSIM = tbsdc2.POSTSIM2 = "n";
    nssbfi = zvinc5::NUMSS;
    ZkcmRecord cm;
    storeStatement(cm, text);
    const Statement st{cm, 1, cm.cmen(1)};
    tbsdi.RDCPOS = static_cast<int32_t>(keyword.size());

    Status s;
    ExtraStatementCounts counts;
    yqcexs(true, cm, counts, 0, s);
    if (mode == 't') {
        readTokens(st);
        return 0;
    }
    zvinc5::igtp(++zvinc5::NUMIG) = TextView(mode == 'f' ? "fl" : mode == 'p' ? "ps" : "st", 2);
    if (mode == 'f') {
        yqpefl(st, s);
    } else if (mode == 'p') {
        bool end = false;
        tbsps(end, st, s);
    } else {
        openExsFile();
        bool recorded = false;
        yqpest(kExs, recorded, st, s);
        if (recorded && !tbsdl.STMTOK) std::abort();  // a faulty statement is never recorded
    }
    if (zvinc5::NUMST > zvinc5::MMNST || zvinc5::NUMSS > zvinc5::MMNSS || zvinc5::NUMFL > zvinc5::MMNFL ||
        yqtpei.TPSTEL > zvinc3::MMEL)
        std::abort();
    return 0;
}
