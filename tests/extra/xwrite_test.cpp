// Accepted "xwrite" and "xdisplay" statements: the write table and statement groups they
// complete, and the "3t" groups (after the "st" and "ss" groups of the one-element sets
// their element arguments add) that their recorder writes, read back by the independent
// decoder.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extra/extra_fixture.h"
#include "extra/one_statement.h"
#include "phases/program_fixture.h"

namespace xwrite_test {

namespace {

using exs::WriteGroup;

// Statements run through the parser, and the groups it recorded are decoded and compared field by
// field with what the statement text calls for.
class WriteRecording : public ExtraParse {
protected:
    // The "3t" groups of a parse, in order.
    std::vector<WriteGroup> writes() const
    {
        std::vector<WriteGroup> w;
        for (const exs::Group& g : groups())
            if (g.kind == "3t") w.push_back(g.write);
        return w;
    }
    // Fills with blanks on the right, so PRICE padded to 15 gains ten. The text must not be longer
    // than n: the difference is unsigned, would wrap to a huge count and make the string
    // constructor throw.
    static std::string padded(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }
};

// The fields every group states, in the order of the statement record.
struct Expected {
    const char* statement;
    std::string kind;
    // Small s is a whole object without written arguments, c has arguments that cover full sets or
    // fixed elements, and capital S has an index that runs over a subset, as MARG within COM.
    char form;  // ACTP
    // A coefficient has its positive number and a set its negative one, so COM, set 1, is -1. The
    // value alone does not identify the object: ALLSETS and the display of xcom also give -1, and
    // type tells them apart. A write of xcom gives 1, with writtenVariable set.
    int32_t object;
    // The sets the object is declared over, not those the quantifiers name: PRICE(m) over MARG
    // still lists COM, set 1.
    std::vector<int32_t> argumentSets;
    // Both are -1 for the terminal and equal in every write. In a display file is 0, and newFile
    // goes with fileForm: 0 and a blank when there is an ALL quantifier, -2456 and a question mark
    // otherwise.
    int32_t file, newFile;
    char fileForm;
    std::string header;
    // Is 1 when the statement gives no long name.
    int32_t longNameLength;
    char type;
    std::string name;
    // A coefficient written to a file takes the layout of that file. The terminal, displays, and
    // writes of sets carry question marks.
    std::string layout;
    char letter20;
    char postsim;
    bool writtenVariable;
};

TEST_F(WriteRecording, EachFormOfStatementGivesItsStatementRecord)
{
    const Expected cases[] = {
        {"xwrite PRICE to terminal ;", "wr", 's', 3, {1}, -1, -1, 't', "    ", 1, 'r', "PRICE", "???", ' ', 'n', false},
        {"xwrite (all,c,COM) VAL2(c,\"north\") to file outha header \"VAL2\" longname \"Values\" #lab# ;", "wr", 'c', 6,
         {1, 2}, 3, 3, 'h', "VAL2", 6, 'r', "VAL2", "   ", ' ', 'n', false},
        {"xwrite (all,m,MARG) PRICE(m) to file outha header \"PMAR\" ;", "wr", 'S', 3, {1}, 3, 3, 'h', "PMAR", 1, 'r',
         "PRICE", "   ", ' ', 'n', false},
        {"xwrite (set) COM to file outha header \"SCOM\" ;", "wr", 's', -1, {}, 3, 3, 'h', "SCOM", 1, 's', "COM", "???",
         'n', 'n', false},
        {"xwrite (by_elements) MAPC to file outha header \"MAPC\" ;", "wm", 's', 12, {1}, 3, 3, 'h', "MAPC", 1, 'i',
         "MAPC", "   ", ' ', 'n', false},
        {"xwrite RVAL to file summary ;", "wr", 's', 7, {2}, 2, 2, 't', "    ", 1, 'r', "RVAL", "row", ' ', 'n', false},
        {"xdisplay PRICE ;", "ds", 's', 3, {1}, 0, -2456, '?', "    ", 1, 'r', "PRICE", "???", ' ', 'n', false},
        {"xdisplay (all,c,COM) PRICE(c) ;", "ds", 'c', 3, {1}, 0, 0, ' ', "    ", 1, 'r', "PRICE", "???", ' ', 'n',
         false},
        {"xdisplay (postsim) xcom(\"food\") ;", "ds", 'c', -1, {1}, 0, -2456, '?', "    ", 1, 'r', "xcom", "???", ' ',
         'y', false},
        {"xwrite (postsim) xcom to terminal ;", "wr", 's', 1, {1}, -1, -1, 't', "    ", 1, 'r', "xcom", "???", ' ', 'y',
         true},
        {"xwrite (allsets) to file out2 ;", "wr", 's', -1, {}, 5, 5, 'h', "xXaS", 1, 'S', "", "???", 'n', 'n', false},
        {"xwrite RVAL to file gms ;", "wr", 's', 7, {2}, 6, 6, 'g', "    ", 1, 'r', "RVAL", "   ", ' ', 'n', false},
    };
    // The two files are declared first and become files 5 and 6. Their statements take groups 1
    // and 2.
    std::string text = "xfile (new, header) OUT2 \"o2.har\" ;\nxfile (new, gams) GMS \"g.gms\" ;\n";
    for (const Expected& c : cases) text += std::string(c.statement) + "\n";
    // Different layouts for files 2 and 3, so the layout field shows that it was taken from the
    // file the statement names: row for RVAL to summary, blanks for VAL2 to outha.
    modelTables.description.zvinc5.fltoo(2) = "row";
    modelTables.description.zvinc5.fltoo(3) = "   ";
    ASSERT_FALSE(parse(text).failed()) << output();
    const std::vector<WriteGroup> w = writes();
    ASSERT_EQ(w.size(), std::size(cases));
    for (std::size_t i = 0; i < w.size(); ++i) {
        const Expected& c = cases[i];
        const WriteGroup& g = w[i];
        EXPECT_EQ(g.kind, c.kind) << c.statement;
        // The first write follows the groups of the two file statements, so case 0 is group 3.
        EXPECT_EQ(g.group, static_cast<int32_t>(i) + 3) << c.statement;
        EXPECT_EQ(g.form, c.form) << c.statement;
        EXPECT_EQ(g.object, c.object) << c.statement;
        EXPECT_EQ(g.argumentSets, c.argumentSets) << c.statement;
        EXPECT_EQ(g.file, c.file) << c.statement;
        EXPECT_EQ(g.newFile, c.newFile) << c.statement;
        EXPECT_EQ(g.fileForm, c.fileForm) << c.statement;
        EXPECT_EQ(g.header, c.header) << c.statement;
        EXPECT_EQ(g.header2, c.header) << c.statement;
        EXPECT_EQ(g.longNameLength, c.longNameLength) << c.statement;
        EXPECT_EQ(g.type, c.type) << c.statement;
        EXPECT_EQ(g.name, padded(c.name, 15)) << c.statement;
        EXPECT_EQ(g.layout, c.layout) << c.statement;
        EXPECT_EQ(g.letter20, c.letter20) << c.statement;
        EXPECT_EQ(g.postsim, c.postsim) << c.statement;
        EXPECT_EQ(g.writtenVariable, c.writtenVariable) << c.statement;
        // Fields every extra statement writes alike.
        EXPECT_FALSE(g.updateMode);
        EXPECT_EQ(std::string() + g.flag + g.letter24, "y ");
        EXPECT_EQ(g.zero, 0);
        // Form s is the only one without an argument list, so this field must agree with the form
        // in every case.
        EXPECT_EQ(g.hasArguments, c.form != 's') << c.statement;
    }
    // A write to the terminal or a text file has a one-blank long name; a display none.
    EXPECT_EQ(w[0].longName, " ");
    EXPECT_EQ(w[1].longName, "Values");
    EXPECT_EQ(w[1].label.substr(0, 3), "lab");
    // An index gives 0 and a fixed element gives its number: c is 0, and north is element 1 of
    // REG.
    EXPECT_EQ(w[1].elements, (std::vector<int32_t>{0, 1}));
    // MARG reaches COM through relation 1.
    EXPECT_EQ(w[2].elements, (std::vector<int32_t>{0}));
    // The index runs over MARG, set 4, while the argument belongs to COM. One subset map turns a
    // position in MARG into one in COM, and mapCounts and maps name it.
    EXPECT_EQ(w[2].argumentRange, (std::vector<int32_t>{4}));
    EXPECT_EQ(w[2].mapCounts, (std::vector<int32_t>{1}));
    EXPECT_EQ(w[2].maps, (std::vector<int32_t>{1}));
    EXPECT_EQ(std::string() + w[4].mapMode + w[4].mapName, "cMAPC        ");
    // MAPC is object 12 and maps from COM, set 1, to set 2.
    EXPECT_EQ(std::vector<int32_t>({w[4].mapObject, w[4].domain, w[4].codomain}), std::vector<int32_t>({12, 1, 2}));
    EXPECT_EQ(w[8].elements, (std::vector<int32_t>{1}));

    // The write table, the display count and the coefficient entry of each group.
    ASSERT_EQ(modelTables.description.zvinc5.NUMWR, 9);
    // The other three of the twelve statements are displays. They are counted in the run and have
    // no row in the write table.
    EXPECT_EQ(run.displays, 3);
    std::string letters;
    for (int32_t k = 1; k <= modelTables.description.zvinc5.NUMWR; ++k) letters += modelTables.description.zvinc5.wrvltp(k).str();
    // One letter for each write in statement order, displays skipped: c for a coefficient or
    // mapping, s for a set, v for the variable and capital S for ALLSETS, which is therefore row
    // 8.
    EXPECT_EQ(letters, "cccsccvSc");
    EXPECT_EQ(modelTables.description.zvinc5.wrhd(8).str(), "xXaS");
    EXPECT_EQ(modelTables.description.zvinc5.wrfln(1), -1);
    std::vector<int32_t> objects;
    for (int32_t k = 1; k <= modelTables.description.zvinc5.NCSRIG; ++k) objects.push_back(modelTables.description.zvinc5.csrig(k));
    // This table does include the displays, so it has twelve entries. ALLSETS is 0 here although
    // its group states the object as -1.
    EXPECT_EQ(objects, (std::vector<int32_t>{3, 6, 3, -1, 12, 7, 3, 3, -1, 1, 0, 7}));
    // Groups are numbered from the first file statement, so 11 and 12 are the two postsim
    // statements on xcom and 13 is ALLSETS.
    EXPECT_EQ(modelTables.description.zvinc5.igpostsim(11).str() + modelTables.description.zvinc5.igpostsim(12).str() + modelTables.description.zvinc5.igpostsim(13).str(), "yyn");
}

TEST_F(WriteRecording, AnElementOfARunTimeSetIsAnIndexOverItsOneElementSet)
{
    // The elements of LATE are known only at run time, so x1 has no number yet. The parser makes a
    // set holding just x1, declares it a subset of LATE and treats the argument as an index over
    // that set.
    ASSERT_FALSE(parse("xwrite LATEC(\"x1\") to terminal ;\nxdisplay LATEC(\"x1\") ;\n").failed()) << output();
    const std::vector<exs::Group> g = groups();
    std::vector<std::string> kinds;
    for (const exs::Group& x : g) kinds.push_back(x.kind);
    // The set and relation are made once; the second statement finds them.
    ASSERT_EQ(kinds, (std::vector<std::string>{"st", "ss", "3t", "3t", "dn"}));
    const int32_t one = modelSets + 1;
    EXPECT_EQ(g[0].set.name, "S@x1        ");
    EXPECT_EQ(g[0].set.size, 1);
    // Unlike LATE, the new set has its size and its one element fixed at once.
    EXPECT_EQ(std::string() + g[0].set.sizeKind + g[0].set.status, "ff");
    EXPECT_EQ(g[1].subset.small, one);
    EXPECT_EQ(g[1].subset.big, 6);
    EXPECT_EQ(g[1].subset.kind, 'e');
    // Groups 2 and 3 of the decoded list are the write and the display; both must point to the
    // same set and relation.
    for (int i : {2, 3}) {
        const WriteGroup& w = g[static_cast<std::size_t>(i)].write;
        EXPECT_EQ(w.form, 'S');
        // Zero marks an index, although the statement wrote a quoted element.
        EXPECT_EQ(w.elements, (std::vector<int32_t>{0}));
        EXPECT_EQ(w.argumentRange, (std::vector<int32_t>{one}));
        EXPECT_EQ(w.mapCounts, (std::vector<int32_t>{1}));
        // Relation 2 is the one just added after the model's own. Its small set has one element,
        // so its map takes a single place in the pool.
        EXPECT_EQ(w.maps, (std::vector<int32_t>{2}));
    }
    // The relation has its place in the subset-map pool.
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssmpst(3), modelTables.pass.layout.zvinc5.ssmpst(2) + 1);
}

TEST_F(WriteRecording, SomeValuesOnlyIsAWarningAndTheStatementIsRecorded)
{
    const Status s = parse("xwrite SOME to terminal ;\n");
    // The status begins with W and not E: the parse goes on to record the statement, and the
    // caller still learns of the warning.
    EXPECT_EQ(s.trimmedStr(), "W-Only some values assigned to coefficient in \"extra\" write/display");
    EXPECT_NE(flattened(output()).find("%%WARNING. Only some values have been assigned to coefficient 'SOME' which is "
                                       "being written or displayed in an \"extra\" statement."),
              std::string::npos)
        << output();
    EXPECT_EQ(writes().size(), 1u);
}

TEST_F(WriteRecording, AnIndexNumberIsKeptAcrossStatements)
{
    // The index c occurs in both statements, and the second also brings in r ahead of it.
    ASSERT_FALSE(parse("xwrite (all,c,COM) PRICE(c) to terminal ;\nxwrite (all,r,REG)(all,c,COM) VAL2(c,r) to "
                       "terminal ;\n")
                     .failed())
        << output();
    const std::vector<WriteGroup> w = writes();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[1].form, 'c');
    EXPECT_EQ(w[1].elements, (std::vector<int32_t>{0, 0}));
    // The first statement enters c and the second adds only r, so the count is 2; a table started
    // anew or filled twice would not show c kept once.
    EXPECT_EQ(parserRecords.tbsix.count, 2);
}

}  // namespace

namespace {

TEST_F(WriteRecording, ThePostsimDisplayQualifierAdmitsPostsimObjects)
{
    // The qualifier is accepted in either position among others and in any mix of capitals, and
    // both groups must carry the postsim flag.
    ASSERT_FALSE(parse("xdisplay (postsim) PSC ;\nxwrite (PostSim, set) PSET to terminal ;\n").failed()) << output();
    const std::vector<WriteGroup> w = writes();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].name, padded("PSC", 15));
    EXPECT_EQ(w[0].postsim, 'y');
    // A set is recorded by its negative number, here set 7.
    EXPECT_EQ(w[1].object, -7);
    EXPECT_EQ(w[1].postsim, 'y');
}

}  // namespace

namespace {

TEST_F(WriteRecording, AStatementCutShortStopsTheRun)
{
    // The texts break off inside a qualifier list, once for each kind of statement, and after the
    // word that must be followed by a file name. None has the closing semicolon.
    for (const char* text : {"xwrite (set", "xdisplay (postsim", "xwrite PRICE to"}) {
        buildModel();
        ZkcmRecord cm;
        // The text is stored as it stands and yqpeac is called directly, so the end of the input
        // is met in the middle of the statement.
        storeOneStatement(cm, text);
        ExtraRun extra;
        Status s;
        yqpeac(extra, true, cm, 0, modelTables.description, modelTables.pass, parserRecords, s);
        // Running out of input has its own status, different from the one for errors found in
        // complete statements.
        EXPECT_EQ(s.trimmedStr(), "E-EOF encountered") << text;
        EXPECT_NE(flattened(output()).find("End of file reached while still processing statement."), std::string::npos)
            << text;
    }
}

}  // namespace

}  // namespace xwrite_test
