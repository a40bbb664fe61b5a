// The extra-statement driver: the counts of extra statements by kind before the model
// tables are sized (yqcexs), and the parse of every extra statement after they are filled
// (yqpeac with yqpebg, yqpend), which adds their files, sets, subsets and groups to the
// tables and records the accepted ones on the EXS statement work file, reporting every
// faulty statement before the run stops. Also the "xpostsim" statement (tbsps). Owns the
// EXS file's framing and the INF scratch file; reads and writes the run's parser records,
// which it hands to every statement.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "extra/exsrecords.h"
#include "extra/extra.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "foundation/runflags.h"
#include "foundation/units.h"

namespace {

// The words of stored statement i (separated by single blanks) and its first character.
std::vector<std::string_view> wordsOf(const ZkcmRecord& cm, int32_t i)
{
    const int32_t start = cm.cmst(i);
    std::vector<std::string_view> words;
    if (start < 1 || cm.cmen(i) < start) return words;
    const std::string_view text(&cm.cmch(start), static_cast<std::size_t>(cm.cmen(i) - start + 1));
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t blank = text.find(' ', at);
        const std::size_t end = blank == std::string_view::npos ? text.size() : blank;
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

bool startsIgnoringCase(std::string_view word, std::string_view prefix)
{
    return word.size() >= prefix.size() &&
           sameTextIgnoringCase(TextView(word.substr(0, prefix.size())), TextView(prefix));
}

// Subset relations an "xset" statement adds: one for a complement ("-"), two for a union
// or intersection, and two for the forms after "=" (equality, "+", RANKED), which add
// them too; counting a form that adds fewer only leaves room unused.
int32_t relationsOf(const std::vector<std::string_view>& words)
{
    bool defined = false;
    for (std::size_t w = 1; w < words.size(); ++w) {
        const std::string_view word = words[w];
        if (word.find('-') != std::string_view::npos) return 1;
        if (startsIgnoringCase(word, "union") || startsIgnoringCase(word, "intersect")) return 2;
        if (word == ";") break;
        defined = defined || word.find('=') != std::string_view::npos;
    }
    return defined ? 2 : 0;
}

// Opens one of the two work files of the parse: named after the Command file or a fresh
// temporary name, with the suffix of the file kind `codeword`.
void openWorkFile(int32_t unit, TextView codeword, TextView form, TextView failure, Status& errmes)
{
    FText<4> suffix;
    int32_t length = 0;
    zksuf(codeword, suffix, length, errmes);
    if (failed("YQPEBG", errmes)) return;
    std::string name;
    zkcmwf(suffix, "YQPEBG", name, errmes);
    if (errmes.failed()) return;
    int32_t opened = 0;
    opflpn(unit, name, "new", form, opened, errmes);
    if (failed("YQPEBG", errmes)) return;
    if (opened != 0) return;
    fault::fail("YQPEBG", failure, errmes, fault::plain);
}

void yqpebg(ExtraRun& run, ParserRecords& parser, Status& errmes)
{
    zksefo(false);
    FText<6> description("EXSUN ");
    zkuni2("new", run.EXSUN, description, errmes);
    if (!errmes.failed()) openWorkFile(run.EXSUN, "exs", "unformatted", "E-Unable to open EXS file", errmes);
    run.exsOpen = !errmes.failed();
    if (!errmes.failed()) openWorkFile(parser.units1.INFUN, "inx", "formatted", "E-Unable to open INF file", errmes);
    zksefo(true);
    if (errmes.failed()) return;
    parser.pflgl.SEMCHK = true;
    parser.pflgl.NOERRS = true;
    parser.tbsix.reset();
}

// The EXS file closed and deleted when the run stops, keeping the caller's status.
void dropExsFile(ExtraRun& run)
{
    if (!run.exsOpen) return;
    Status own;
    clseq(run.EXSUN, "delete", own);
    run.exsOpen = false;
}

// After a fault: the INF file and the EXS file closed and deleted.
void closeWorkFiles(ExtraRun& run, Units1Record& units1)
{
    Status own;
    clseq(units1.INFUN, "delete", own);
    units1.INFUN = 0;
    dropExsFile(run);
}

void yqpend(ExtraRun& run, ParserRecords& parser, Status& errmes)
{
    clseq(parser.units1.INFUN, "delete", errmes);
    if (failed("YQPEND", errmes)) return;
    // Later messages of the parser's operations go to the terminal and log alone.
    parser.units1.INFUN = 0;
    if (!parser.pflgl.NOERRS) {
        zkto1("\\n \\%\\% Stopping because errors have been found in\\n%s",
              "  the \"extra\" FRIND-like statements on the Command file.", 0, errmes);
        // Nothing will read the work file of a run that stops here.
        dropExsFile(run);
        return fault::fail("YQPEND", "E-Errors found in \"extra\" statements on Command file", errmes, fault::plain);
    }
    if (!run.XTRAST) return;
    exsHeader(run.EXSUN, "dn", "YQPEND", errmes);
    if (!errmes.failed()) zkrew(run.EXSUN, errmes);
    if (errmes.failed()) peret("YQPEND");
}

// The statement kinds the driver parses, with the kind of their statement group.
struct Kind {
    TextView keyword;
    TextView group;
};
constexpr Kind kKinds[] = {{"xfile", "fl"},  {"xset", "st"},      {"xsubset", "ss"}, {"xwrite", "wr"},
                            {"xdisplay", "ds"}, {"xtransfer", "tr"}, {"xpostsim", "ps"}};

const Kind* kindOf(std::string_view word)
{
    for (const Kind& k : kKinds)
        if (word == k.keyword.sv()) return &k;
    return nullptr;
}

// The refusal of extra statements in a model whose code was written without them.
void refuseExtraStatements(Status& errmes)
{
    zkto2("\\n Cannot have \"extra\" statements here.", "\\n (These can only be allowed if you rerun FRIND\\n%s",
          "  without selecting option NXS at the Code stage.)", " ", 0, 0, errmes);
    fault::fail("YQPEAC", "E-Extra statements not allowed", errmes, fault::plain);
}

// Parses statement k of kind `kind` and adds what it declares.
void parseStatement(ExtraRun& run, const Kind& kind, const Statement& st, Status& errmes)
{
    Zvinc5Description& declared = st.model.zvinc5;
    const Zvinc5Layout& sets = st.pass.layout.zvinc5;
    const int32_t setsBefore = sets.NUMST;
    const int32_t subsetsBefore = sets.NUMSS;
    st.parser.nssbfi = sets.NUMSS;
    incpar(declared.NUMIG + 1, declared.MMNIG, "MMNIG", errmes);
    if (errmes.failed()) return;
    const int32_t group = ++declared.NUMIG;
    declared.igtp(group) = kind.group;
    st.parser.tbsdl.STMTOK = true;
    if (kind.group == TextView("fl")) {
        incpar(declared.NUMFL + 1, declared.MMNFL, "MMNFL", errmes);
        if (!errmes.failed()) yqpefl(st, errmes);
        declared.ncsrig(group) = 0;
    } else if (kind.group == TextView("st")) {
        incpar(sets.NUMST + 1, sets.MMNST, "MMNST", errmes);
        bool recorded = false;
        if (!errmes.failed()) yqpest(run.EXSUN, recorded, st, errmes);
        run.XTRAST = run.XTRAST || recorded;
    } else if (kind.group == TextView("ss")) {
        declared.igpostsim(group) = st.parser.tbsdc2.POSTSIM;
        incpar(sets.NUMSS + 1, sets.MMNSS, "MMNSS", errmes);
        bool recorded = false;
        if (!errmes.failed()) yqpess(run.EXSUN, recorded, st, errmes);
        run.XTRAST = run.XTRAST || recorded;
        declared.ncsrig(group) = 0;
    } else if (kind.group == TextView("wr") || kind.group == TextView("ds")) {
        bool recorded = false;
        yqpe3t("zv", kind.group, run.EXSUN, run.displays, recorded, st, errmes);
        run.XTRAST = run.XTRAST || recorded;
    } else if (kind.group == TextView("tr")) {
        declared.igpostsim(group) = st.parser.tbsdc2.POSTSIM;
        declared.ncsrig(group) = 0;
        bool recorded = false;
        yqpetr(run.EXSUN, recorded, st, errmes);
        run.XTRAST = run.XTRAST || recorded;
    } else {
        bool endOfText = false;
        tbsps(endOfText, st, errmes);
        declared.ncsrig(group) = 0;
    }
    if (errmes.failed()) return;
    for (int32_t s = setsBefore + 1; s <= sets.NUMST; ++s) declared.stpostsim(s) = st.parser.tbsdc2.POSTSIM;
    for (int32_t s = subsetsBefore + 1; s <= sets.NUMSS; ++s) declared.sspostsim(s) = st.parser.tbsdc2.POSTSIM;
}

void parseAll(ExtraRun& run, bool allowed, const ZkcmRecord& cm, ModelDescription& model, PassTables& pass,
              ParserRecords& parser, Status& errmes)
{
    for (int32_t k = 1; k <= cm.ncmst; ++k) {
        const std::vector<std::string_view> words = wordsOf(cm, k);
        if (words.empty()) continue;
        const Kind* kind = kindOf(words[0]);
        if (kind == nullptr) continue;
        if (!allowed) return refuseExtraStatements(errmes);
        const Statement st{cm, model, pass, parser, k, cm.cmen(k)};
        parser.tbsdi.RDCPOS = cm.cmst(k) + static_cast<int32_t>(words[0].size()) - 1;
        parseStatement(run, *kind, st, errmes);
        if (failed("YQPEAC", errmes)) return;
    }
}

}  // namespace

void yqcexs(bool commandFile, const ZkcmRecord& cm, ExtraStatementCounts& c, int32_t debug81, Status& errmes)
{
    c = ExtraStatementCounts();
    if (!commandFile) return;
    for (int32_t k = 1; k <= cm.ncmst; ++k) {
        const std::vector<std::string_view> words = wordsOf(cm, k);
        if (words.empty()) continue;
        const std::string_view first = words[0].substr(0, 128);
        if (first == "xfile") ++c.NEXFL;
        else if (first == "xset") c.NEXST += 1, c.NEXSS += relationsOf(words);
        else if (first == "xsubset") ++c.NEXSS;
        else if (first == "xwrite") ++c.NEXWR;
        else if (first == "xdisplay") ++c.NEXDS;
        else if (first == "xtransfer") ++c.NEXTR;
    }
    c.NEXIG = c.NEXFL + c.NEXST + c.NEXSS + c.NEXWR + c.NEXDS + c.NEXTR;
    if (debug81 == 0) return;
    zkto2(" NEXFL=%i, NEXIG=%i", "\\x", " ", " ", c.NEXFL, c.NEXIG, errmes);
    if (!errmes.failed()) zkto2(" NEXST=%i, NEXSS=%i", "\\x", " ", " ", c.NEXST, c.NEXSS, errmes);
    if (!errmes.failed()) zkto2(" NEXWR=%i, NEXDS=%i", "\\x", " ", " ", c.NEXWR, c.NEXDS, errmes);
    if (!errmes.failed()) zkto2(" NEXTR=%i", "\\x", " ", " ", c.NEXTR, 0, errmes);
    if (errmes.failed()) peret("YQCEXS");
}

void yqpeac(ExtraRun& run, bool allowed, const ZkcmRecord& cm, int32_t elementUnit, ModelDescription& model,
            PassTables& pass, ParserRecords& parser, Status& errmes)
{
    FText<6> description("INFUN ");
    zkuni2("new", parser.units1.INFUN, description, errmes);
    if (failed("YQPEAC", errmes)) return;
    parser.pflgl.SEMCHK = true;
    parser.pflgl.NOERRS = true;
    parser.tbsdl3 = false;
    parser.tbsdc2.POSTSIM = "n";
    parser.tbsdc2.POSTSIM2 = "n";
    parser.units1.ELTUN = elementUnit;
    yqpebg(run, parser, errmes);
    if (failed("YQPEAC", errmes)) return;
    parseAll(run, allowed, cm, model, pass, parser, errmes);
    if (errmes.failed()) return closeWorkFiles(run, parser.units1);
    yqpend(run, parser, errmes);
    if (errmes.failed()) peret("YQPEAC");
}

void tbsps(bool& endOfText, const Statement& st, Status& errmes)
{
    static constexpr TextView kExpected[] = {" Expected '('.", " Expected \"BEGIN\" or \"END\".",
                                                " Expected ')'.", " Expected '%s'."};
    endOfText = false;
    bool begin = false;
    for (int place = 0; place < 4; ++place) {
        Token token;
        tbsnt2(token, st, errmes);
        if (failed("TBSPS", errmes)) return;
        const bool fits = place == 0   ? token.isOperator("(")
                          : place == 1 ? token.isWord("BEGIN") || token.isWord("END")
                          : place == 2 ? token.isOperator(")")
                                       : token.isOperator(";");
        if (place == 1) begin = token.isWord("BEGIN");
        if (fits) continue;
        endOfText = token.kind == 'f';
        if (token.kind != 'e') tbsse2(token.position, st, errmes);
        if (!errmes.failed()) tbsmsg(kExpected[place], "\\x", "\\x", ";", " ", " ", 0, 0, st.parser.units1, errmes);
        if (errmes.failed()) peret("TBSPS");
        return;
    }
    st.parser.tbsdc2.POSTSIM = begin ? "y" : "n";
}
