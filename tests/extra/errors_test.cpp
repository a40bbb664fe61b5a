// Faulty extra statements: each message of the xfile, location-clause, xset and derived-set
// parsers, with the statement shown and the "?" under the character the message is about;
// every faulty statement is reported, none of them is recorded, and the run stops after
// the last one.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extra/extra_fixture.h"
#include "phases/program_fixture.h"

namespace errors_test {

namespace {

// Runs faulty extra statements through the parser and checks what the user is shown and what is
// left behind. The table is worked through one statement at a time, each on a newly built model
// and through the whole parse, which ends on an error status. A second test calls yqpest itself
// for five statements in turn, to see that good ones are still recorded between faulty ones. A
// third gives a correct statement to a model that does not take any. The tests share the fixture's
// model tables, parser records and growing output.
struct FaultCase {
    // One whole statement with its semicolon, without a line end; the test adds that.
    const char* statement;
    // Looked up in the stored statement, where the first occurrence counts, so it must be long
    // enough to miss earlier ones. In "(p[0] p[1])" the second element is given as "p[1", because
    // "p[" would be found at the first. Where a single character would be ambiguous, some of what
    // follows it is included, as in "1 ;".
    const char* at;  // the text whose first character the "?" stands under
    // Looked up as a part of the output, so it need not be all that is printed for the statement.
    const char* message;
};

// Many entries on lengths lie just one over the limit: 21 letters for a logical file name of at
// most 20, 41 for an actual name of 40, 13 for a set or element name of 12, 10 digits for a set
// size of 9, 7 letters for an intertemporal stem of 6. Likewise p[0] - p[4] makes 5 elements
// against a SIZE of 4. The names used, such as basedata, COM or PSC, belong to the model that
// buildModel makes, so a change to that model can change which message an entry draws.
const FaultCase kFaults[] = {
    // xfile
    {"xfile 1abc ;", "1abc", " Logical file names must begin with a letter."},
    {"xfile abcdefghijklmnopqrstu ;", "abcd", " Logical file names are restricted to 20 characters."},
    {"xfile basedata ;", "basedata", " This has already been used as a logical file name."},
    {"xfile = f ;", "=", " = is reserved as an operator. It cannot be used as the name of a FILE."},
    {"xfile f \"a\" \"b\" ;", "\"b\"", " More than one actual file name given. All but the first are ignored."},
    {"xfile f \"abcdefghijabcdefghijabcdefghijabcdefghijk\" ;", "\"", " Actual file names are restricted to 40 characters."},
    {"xfile f \"\" ;", "\"", " First character cannot be part of a legal file name."},
    {"xfile f #a# #b# ;", "#b#", " More than one lot of information given. All but the first are ignored."},
    {"xfile (old, new) f ;", "new", " File origin [OLD/NEW] has already been specified."},
    {"xfile (for_updates) f ;", "for", " File qualifier FOR_UPDATES is not allowed in \"extra\" statements."},
    {"xfile (text, header) f ;", "header", " File form [HEADER/TEXT/GAMS] has already been specified."},
    {"xfile (gams) f ;", "gams", " This is only valid for a NEW file."},
    {"xfile (text, col_order) f ;", "col", " This is only valid for a NEW, TEXT file."},
    {"xfile (new, text, col_order, sse) f ;", "sse",
     "Text file output order [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] has already been specified."},
    {"xfile (new, text, separator = \",\") f ;", "separator",
     " This is only valid for a NEW, TEXT file with SPREADSHEET or SSE order."},
    {"xfile (new, text, sse, separator = \",\", separator = \";\") f ;", "separator = \";",
     "Spreadsheet output separator character has already been specified."},
    {"xfile (new, text, sse, separator = \"ab\") f ;", "\"ab", " The separator must be one character or \"TAB\"."},
    {"xfile \"a\" ;", "\"a", " Expected logical file name or '('."},
    {"xfile (new) ;", ";", " Expected logical file name."},
    {"xfile f 1 ;", "1 ;", " Expected actual file name, information or ';'."},
    {"xfile f \"a\" 1 ;", "1 ;", " Expected information or ';'."},
    {"xfile f #i# 1 ;", "1 ;", " Expected actual file name or ';'."},
    {"xfile f \"a\" #i# 1 ;", "1 ;", " Expected ';'."},
    {"xfile (big) f ;", "big",
     " Expected file qualifier [OLD/NEW], [HEADER/TEXT/GAMS], [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] or 'SEPARATOR'."},
    {"xfile (new f ;", "f ;", " Expected ',' or ')'."},
    {"xfile (new, text, sse, separator = \",\" f ;", "f ;", " Expected ')'."},
    {"xfile (new, text, sse, separator \",\") f ;", "\",", " Expected '=' following 'SEPARATOR'."},
    {"xfile (new, text, sse, separator = x) f ;", "x)", " Expecting \"<ch>\" - SEPARATOR character."},
    // Location clauses
    {"xset s READ ELEMENTS TO FILE basedata HEADER \"ABCD\" ;", "TO", " Expecting 'FROM'."},
    {"xset s READ ELEMENTS FROM TERMINAL ;", "TERMINAL", " Header Array file required here."},
    {"xset s READ ELEMENTS FROM disk ;", "disk", " Expecting 'FILE' or 'TERMINAL'."},
    {"xset s READ ELEMENTS FROM FILE \"x\" ;", "\"x", " Expecting a logical file name."},
    {"xset s READ ELEMENTS FROM FILE nofile ;", "nofile", " Unknown logical file."},
    {"xset s READ ELEMENTS FROM FILE outha HEADER \"ABCD\" ;", "outha", " Wrong file type to read from."},
    {"xset s READ ELEMENTS FROM FILE oldtext ;", "oldtext", " Header Array file expected."},
    {"xset s READ ELEMENTS FROM FILE basedata ;", ";", " Header not specified but file is Header Array file."},
    {"xset s READ ELEMENTS FROM FILE basedata HEADER abcd ;", "abcd", " Expecting a header."},
    {"xset s READ ELEMENTS FROM FILE basedata HEADER \"ABCDE\" ;", "\"ABCDE",
     " Headers must not have more than 4 characters."},
    {"xset s READ ELEMENTS FROM FILE basedata HEADER \"\" ;", "\"\"", " Headers must contain an nonblank character."},
    {"xset s READ ELEMENTS FROM FILE basedata HEADER \"xxab\" ;", "\"xx",
     " Headers beginning with XX are reserved for system use."},
    {"xset s READ NAMES FROM FILE basedata HEADER \"ABCD\" ;", "NAMES", " Expecting 'ELEMENTS'."},
    // xset
    {"xset + ;", "+", " + is reserved as an operator. It cannot be used as a SET name. (See section 4.2.1 of ZKD-2.)"},
    {"xset \"a\" ;", "\"a", "Expecting set name or '('."},
    {"xset (intertemporal) \"a\" ;", "\"a", "Expecting set name."},
    {"xset 1s SIZE 3 ;", "1s", " Set names must begin with a letter."},
    {"xset abcdefghijklm SIZE 3 ;", "abc", " Set names are restricted to 12 characters."},
    {"xset com SIZE 3 ;", "com", " This has already been used as a set."},
    {"xset (abc) s SIZE 3 ;", "abc", " Unexpected SET qualifier. Expected 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'."},
    {"xset (\"a\") s ;", "\"a", "Expecting a SET qualifier 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'."},
    {"xset (intertemporal s ;", "s ;", "Expecting ')'."},
    {"xset s #a# #b# SIZE 3 ;", "#b#", " More than one lot of information given. All but the first are ignored."},
    {"xset s MAXIMUM ( ;", "(", "Expecting 'SIZE'."},
    {"xset s #a# \"q\" ;", "\"q", "Expecting 'MAXIMUM', 'SIZE' or '('."},
    {"xset s ;", ";", "Looking for information, 'MAXIMUM', 'SIZE' or '('."},
    {"xset s SIZE 1234567890 ;", "1234", " Set sizes are restricted to 9 characters."},
    {"xset s SIZE 0 ;", "0", " At present, size zero is not allowed."},
    {"xset s SIZE 1.5 ;", "1.5", " Set sizes cannot contain a decimal point."},
    {"xset s SIZE \"a\" ;", "\"a", "Expecting set size."},
    {"xset s MAXIMUM SIZE \"a\" ;", "\"a", "Expecting set maximum size."},
    {"xset s MAXIMUM SIZE 5 SIZE 3 ;", "3 ;", "Expecting integer coefficient name."},
    {"xset s SIZE nosuch ;", "nosuch", " Unknown coefficient."},
    {"xset s SIZE price ;", "price", " This is not an integer coefficient."},
    {"xset s SIZE iarg ;", "iarg", " Set size coefficients must have no arguments."},
    {"xset s SIZE dyn ;", "dyn", " Set size coefficients must be parameters."},
    {"xset s SIZE outmem ;", ";",
     " Coefficient 'OUTMEM' cannot be used in the definition of an \"extra\" set since it is not in memory."},
    {"xset s (1a, b) ;", "1a", " Set element names must begin with a letter."},
    {"xset s (abcdefghijklm, b) ;", "abc", " Set element names are restricted to 12 characters."},
    {"xset s (a, ) ;", ")", "Expecting a set element name."},
    {"xset s (\"a\") ;", "\"a", "Expecting a set element name [or \")\" if defining empty set]."},
    {"xset s (a b) ;", "b)", "Expecting ',' or '-' or ')' as part of list of fixed set elements."},
    {"xset s (a1 - B2) ;", "-", " Element names before and after this have no common stem."},
    {"xset s (c - cd) ;", "-", " Expected at least one digit after common stem in names before and after this."},
    {"xset s (c1 - c1x) ;", "-", " Expected digits only after common stem in names before and after this."},
    {"xset s (c5 - c5) ;", "-", " After the common stem, expected first integer to be less than the second."},
    {"xset s (c1 - c010) ;", "-",
     " Digits before and after the common stem do not match. Expected 'c1 - c10' or 'c01 - c10'"},
    // Names too long for a range are cut before their numbers are read.
    {"xset s (c0888888888888888 - c0888888888888889) ;", "-",
     " After the common stem, expected first integer to be less than the second."},
    {"xset s (a, b, A) ;", ")",
     " The same name (ignoring case) \"a\" has been used for element numbers 1 and 3 in this set."},
    {"xset s SIZE 3 \"x\" ;", "\"x", "Expecting ';' or 'READ ELEMENTS FROM ...'."},
    {"xset s MAXIMUM SIZE 3 ;", ";", "Expecting 'SIZE <coef>' or 'READ ELEMENTS FROM ...'."},
    {"xset (intertemporal) t SIZE 3 ;", ";", "Expecting '(', ';' or 'READ ELEMENTS FROM ...'."},
    {"xset (intertemporal) t MAXIMUM SIZE 3 ;", ";", "Expecting '(', 'SIZE <coef>' or 'READ ELEMENTS FROM ...'."},
    {"xset (intertemporal) t SIZE 3 READ ELEMENTS ;", "READ",
     " \"READ ELEMENTS\" is not allowed for intertemporal sets. [See section 3.1 of ZKD-2.]"},
    {"xset s SIZE nreg x ;", "x ;", "Expecting ';'."},
    {"xset (intertemporal) t SIZE 3 ( \"p\" ) ;", "\"p", "Expecting intertemporal element stem."},
    {"xset (intertemporal) t (abcdefg[0]) ;", "abc", " Intertemporal element stem names are restricted to 6 characters."},
    {"xset (intertemporal) t (p[0] - q[4]) ;", "q[", " Intertemporal elements stems are different."},
    {"xset (intertemporal) t SIZE 5 (p 0) ;", "0)", "Expecting '[' as part of intertemporal element specification."},
    {"xset (intertemporal) t (p[-nt]) ;", "nt])", "Expecting integer."},
    {"xset (intertemporal) t (p[\"a\"]) ;", "\"a", "Expecting coefficient or integer."},
    {"xset (intertemporal) t (p[0 1]) ;", "1]", "Expecting ']' as part of intertemporal element specification."},
    {"xset (intertemporal) t (p[nt nt]) ;", "nt])", "Expecting '+', '-' or ']' as part of intertemporal element."},
    {"xset (intertemporal) t (p[0] p[1]) ;", "p[1", "Expecting '-' or ')' as part of intertemporal element specification."},
    {"xset (intertemporal) t (p[0] - p[4] - ) ;", "- )", "Expecting ')' as part of intertemporal element specification."},
    {"xset (intertemporal) t (p[0] - p[xcom]) ;", "xcom", " Variables are not expected here."},
    {"xset (intertemporal) t (p[0] - p[nosuch]) ;", "nosuch", " Unknown coefficient."},
    {"xset (intertemporal) t (p[0] - p[psc]) ;", "psc",
     " This coefficient \"PSC\" is a Postsim one, so is only allowed in Postsim statements."},
    {"xset (intertemporal) t SIZE 4 (p[0] - p[4]) ;", ") ;", " Number of elements 5 does not agree with set size 4 specified."},
    {"xset (intertemporal) t SIZE 4 (p[0] - p[nt]) ;", ") ;",
     " Set size fixed but not a fixed number of elements. [ Use 'MAXIMUM SIZE', not 'SIZE'. ]"},
    {"xset (intertemporal) t MAXIMUM SIZE 6 (p[0] - p[4]) ;", ") ;",
     " The fixed number 5 of elements does not agree with the MAXIMUM SIZE 6 specified. [ Use just 'SIZE', not "
     "'MAXIMUM SIZE'. ]"},
    {"xset (intertemporal) t SIZE nt ;", ";",
     " Intertemporal sets must either have their fixed elements specified as in case (1) in section 3.1 of ZKD-2, "
     "or must have intertemporal elements as in case (5) in section 3.1 of ZKD-2."},
    {"xset s = (all, c, com: price(c) > 0) ;", "=",
     " At present, sets defined by a condition are not allowed in \"extra\" statements (that is, those on a Command "
     "file)."},
    // Sets defined from other sets
    {"xset s = \"a\" ;", "\"a", "Expecting first set name as part of set complement statement."},
    {"xset s = com minus reg ;", "minus", "Expecting '-',UNION,INTERSECT,'+' in set complement/union/intersect."},
    {"xset s = com union \"a\" ;", "\"a", "Expecting second set name as part of set complement statement."},
    {"xset s = com ranked sideways by price ;", "sideways", "Expecting \"UP\" or \"DOWN\" as part of Set Ranked statement."},
    {"xset s = com ranked up with price ;", "with", " Expecting 'BY'."},
    {"xset s = com ranked up by \"p\" ;", "\"p", "Expecting Coefficient or Variable name as part of Set Ranked statement."},
    {"xset s = nosuch ;", "nosuch", " Unknown set."},
    {"xset s = pset ;", "pset", " This set \"PSET\" is a Postsim one, so is only allowed in Postsim statements."},
    {"xset (intertemporal) s = time ;", ";",
     " Set statments of the form \"SET (INTERTEMPORAL) set1 = set2 ;\" where set2 is an intertemporal set are not "
     "allowed."},
    {"xset s = time ;", ";",
     " Intertemporal sets are only allowed in SET statements of the form \"set1 = set2 ;\" when an explicit qualifier "
     "\"(INTERTEMPORAL)\" or \"(NON_INTETEMPORAL)\" is included."},
    {"xset s = ind ;", ";", " Sets in set equality statements must have element names. But this set 'IND' has unknown elements."},
    {"xset s = ind union com ;", "union",
     " Sets in set union/intersect/prod/complement/ranked statements must have element names. But the earlier set "
     "\"IND\" has unknown elements."},
    {"xset s = time union com ;", "union",
     " Intertemporal sets are not allowed in SET union/interesct/prod/complement/ranked statements."},
    {"xset (intertemporal) s = com union reg ;", "union",
     " The set qualifier \"(INTERTEMPORAL)\" is not allowed in SET union/interesct/prod/complement/ranked statements."},
    {"xset s = com union time ;", "time",
     " Intertemporal sets are not allowed in SET statements of the form \"set1 = set2 -/UNION/INTERSECT set3\"."},
    {"xset s = com - reg ;", "reg", " Set 'REG' is not a subset of set 'COM'."},
    {"xset s = com union ind ;", "ind",
     " Sets in set union/intersect statements must have element names. But this set 'IND' has unknown elements."},
    {"xset s = com + marg ;", "marg",
     " Union is not disjoint since element \"serv\" is in both of the sets whose union is being formed."},
    {"xset s = reg ranked up by psc ;", "psc",
     " This coefficient \"PSC\" is a Postsim one, so is only allowed in Postsim statements."},
    {"xset s = com ranked up by xcom ;", "xcom", " This variable \"xcom\" is only allowed in Postsim statements."},
    {"xset s = com ranked up by nreg ;", "nreg", " This Coefficient \"NREG\" is not a REAL Coefficient so is not allowed here."},
    {"xset s = com ranked up by val2 ;", "val2",
     " Only Coefficients with one argument are allowed here, but this Coefficient has 2 arguments."},
    {"xset s = com ranked up by rval ;", "rval", " The argument of this Coefficient does not range over the set \"COM\"."},
    {"xset s = com ranked up by nosuch ;", "nosuch", " Unknown coefficient or variable."},
    // xsubset
    {"xsubset (by_names) MARG is subset of COM ;", "by_names", " Expecting a SUBSET qualifier (BY_ELEMENTS or BY_NUMBERS)."},
    {"xsubset (by_numbers MARG is subset of COM ;", "MARG", " Expecting ')'."},
    {"xsubset \"a\" is subset of COM ;", "\"a", " Expecting name of the small set."},
    {"xsubset MARG is subset of \"COM\" ;", "\"COM", " Expecting name of the big set."},
    {"xsubset MARG in subset of COM ;", "in", " Expecting 'IS'."},
    {"xsubset MARG is part of COM ;", "part", " Expecting 'SUBSET'."},
    {"xsubset MARG is subset in COM ;", "in COM", " Expecting 'OF'."},
    {"xsubset MARG is subset of COM now ;", "now", " Expecting ';'."},
    {"xsubset NOSET is subset of COM ;", "NOSET", " Unknown set."},
    // (then the missing READ, marked last)
    {"xsubset (by_numbers) TIME is subset of LATE ;", ";",
     " Intertemporal sets are not allowed in SUBSET (BY_NUMBERS)."},
    {"xsubset IND is subset of COM ;", "IND", " Cannot be a subset (BY_ELEMENTS) as no elements of it have been specified."},
    {"xsubset TIME is subset of LATE ;", "LATE",
     " Sets 'TIME' and 'LATE' are of different types; one is intertemporal, the other is not."},
    {"xsubset (by_numbers) COM is subset of REG ;", ";",
     " Cannot be 'BY_NUMBERS' as both sets have elements specified."},
    {"xsubset COM is subset of REG ;", "REG", " Element 'food' of the first set is not in this set."},
    {"xsubset MARG is subset of COM ;", ";", " This subset declaration has been made before."},
    {"xsubset (by_numbers) IND is subset of COM read elements numbers ;", "elements", " Expecting 'ELEMENT'."},
    // xtransfer (the Command-file reader has checked its key words)
    {"xtransfer PRICE from file basedata to file outha ;", "PRICE", " Expecting header or \"UNREAD\" or \"UNWRITTEN\"."},
    {"xtransfer \"ABCDE\" from file basedata to file outha ;", "\"ABCDE", " Headers are limited to 4 characters."},
    {"xtransfer \"\" from file basedata to file outha ;", "\"\"", " Headers must contain an nonblank character."},
    {"xtransfer \"ABCD\" from file \"b\" to file outha ;", "\"b", " Expecting logical name of file original data is on."},
    {"xtransfer \"ABCD\" from file nofile to file outha ;", "nofile", " Unknown logical file."},
    {"xtransfer \"ABCD\" from file oldtext to file outha ;", "oldtext",
     " Transfer statements only apply to Header Array files. Logical file \"OLDTEXT\" is not a Header Array file."},
    {"xtransfer \"ABCD\" from file outha to file outha ;", "outha to", " Old file required here."},
    {"xtransfer \"ABCD\" from file basedata to file \"o\" ;", "\"o",
     " Expecting logical name of file data is to be transferred to."},
    {"xtransfer \"ABCD\" from file basedata to file basedata ;", "basedata ;", " New file required here."},
    {"xtransfer \"ABCD\" from file basedata to file summary ;", "summary",
     " Transfer statements only apply to Header Array files. Logical file \"SUMMARY\" is not a Header Array file."},
    {"xtransfer unwritten from file basedata to updated file ;", "updated",
     " \"Transfer Unwritten from File xx to Updated File\" is not allowed. Use \"Transfer Unread (etc)\" instead."},
    // xwrite and xdisplay
    {"xwrite + to terminal ;", "+", " Looking for a quantifier or a coefficient name."},
    {"xwrite (PostSim) ( PRICE to terminal ;", "( PRICE", " Looking for a quantifier or a coefficient name."},
    {"xwrite (nonsense) PRICE to terminal ;", "nonsense", " Expecting a WRITE qualifier SET/ALLSETS/BY_ELEMENTS/POSTSIM."},
    {"xwrite (set PRICE to terminal ;", "PRICE", " Expecting ')' to end WRITE qualifier SET."},
    {"xdisplay (set) PRICE ;", "set", " Expecting the DISPLAY qualifier POSTSIM."},
    {"xdisplay (postsim PRICE ;", "PRICE", " Expecting ')' to end a DISPLAY qualifier."},
    {"xwrite PRICE to terminal header ;", "header", " Expected information, ';' or 'LONGNAME'."},
    {"xwrite (allsets) to file outha header \"ABCD\" ;", "header",
     " Expected labelling information or ';'. (Neither header nor long name allowed here.)"},
    {"xdisplay PRICE to terminal ;", "to", " Expected information or ';'."},
    {"xwrite PRICE to terminal #a# #b# ;", "#b#", " More than one lot of information given. All but the first are ignored."},
    {"xwrite (set, allsets) COM to file outha header \"ABCD\" ;", "allsets",
     " WRITE type [SET or ALLSETS or BY_ELEMENTS] has already been specified."},
    {"xwrite (postsim, postsim) PRICE to terminal ;", "postsim)", "Qualifier \"PostSim\" has already been specified."},
    {"xwrite NOSUCH to terminal ;", "NOSUCH", " Unknown coefficient."},
    {"xwrite PSC to terminal ;", "PSC", " This coefficient \"PSC\" is a Postsim one, so is only allowed in Postsim statements."},
    {"xdisplay PSC ;", "PSC", " This coefficient \"PSC\" is a Postsim one, so is only allowed in Postsim statements."},
    {"xwrite (by_elements) PRICE to file outha header \"BYEL\" ;", "PRICE",
     " Only set mappings can be read/written BY_ELEMENTS."},
    {"xwrite (all,c,COM) BIG3(c,\"north\",\"food\") to terminal ;", "BIG3",
     " Only simple writes are allowed from integer coefficients of dimension 3 or more."},
    {"xwrite xcom to terminal ;", "xcom", " A variable must not occur here."},
    {"xwrite (set) NOSET to file outha header \"ABCD\" ;", "NOSET", " Unknown set."},
    {"xwrite (set) IND to file outha header \"ABCD\" ;", "IND", " The elements of this set have not been specified."},
    {"xwrite (set) PSET to file outha header \"ABCD\" ;", "PSET",
     " This set \"PSET\" is a Postsim one, so is only allowed in Postsim statements."},
    {"xwrite (set) (all,c,COM) COM to file outha header \"ABCD\" ;", "COM to",
     " No quantifiers are allowed when writing a set."},
    {"xwrite NONE to terminal ;", "NONE",
     "Coefficient 'NONE' cannot be written or displayed in an \"extra\" statement since no values have been assigned to it."},
    {"xwrite OUTMEM to terminal ;", "OUTMEM",
     "Coefficient 'OUTMEM' cannot be written or displayed in an \"extra\" statement since it is not in memory."},
    {"xwrite PRICE(\"xyz\") to terminal ;", "\"xyz", " Expected an element of the set 'COM'."},
    {"xwrite (all,c,COM) PRICE to terminal ;", "E to", " ALL index 'c' expected in one argument."},
    {"xwrite (all,t,TIME) TIMEV(t+1) to terminal ;", "+1",
     " Index offsets [that is, index+integer or index-integer] are not allowed in a READ, WRITE, DISPLAY, nor on the "
     "LHS of a FORMULA(INITIAL)."},
    {"xwrite PRICE to file oldtext ;", "oldtext", " Wrong file type to write to."},
    // xpostsim
    {"xpostsim begin ;", "begin", " Expected '('."},
    {"xpostsim (start) ;", "start", " Expected \"BEGIN\" or \"END\"."},
    {"xpostsim (begin ;", ";", " Expected ')'."},
    {"xpostsim (begin) now ;", "now", " Expected ';'."},
};

class FaultyStatements : public ExtraParse {};

// Each entry must satisfy all the checks: the final status, the mark, the message, the closing
// line, the unchanged counts and the missing files. The statement is added to most failures, as
// the loop gives no other sign of which entry was at work.
TEST_F(FaultyStatements, EachFaultIsShownWithItsMessageAndNothingIsAdded)
{
    for (const FaultCase& c : kFaults) {
        // A new model for each entry, so that no set, file or flag from the statement before can
        // change the next one's message. The counts checked at the end of the loop also start from
        // here.
        buildModel();
        // Taken before the parse, because the output of all entries gathers in one text. Without
        // it a message shown for an earlier entry could satisfy a later one.
        const std::size_t before = output().size();
        const Status s = parse(std::string(c.statement) + "\n");
        // The statement as stored, and shown: its words separated by single blanks.
        const std::string statement = this->statement(1);
        // Searched in the stored form and not in the table's own text, since the mark's column
        // follows the statement as it is shown.
        const std::size_t at = statement.find(c.at);
        // Ends the test at once, as a column worked out from npos would mean nothing. A failure
        // here points to the table entry and not to the parser.
        ASSERT_NE(at, std::string::npos) << c.statement;
        // The same status for every entry, whatever its fault: it tells only that some statement
        // was faulty, and the message in the output tells which fault.
        EXPECT_EQ(s.trimmedStr(), "E-Errors found in \"extra\" statements on Command file") << c.statement;
        const std::string out = output().substr(before);
        // The column counts from 1 and the statement is shown after two blanks, so a place counted
        // from 0 needs 3 added. In "xfile 1abc ;" the text "1abc" is at 6, and the "?" is expected
        // in column 9.
        EXPECT_TRUE(showsMarkUnder(out, "  " + statement, static_cast<int>(at) + 3)) << c.statement << "\n" << out;
        // Both sides go through flattened, so that the comparison does not depend on how a long
        // message is laid out over the output's lines.
        EXPECT_NE(flattened(out).find(flattened(c.message)), std::string::npos) << c.statement << "\n" << out;
        // The closing line must come even though there is only a single faulty statement, and it
        // is looked for in this entry's output alone.
        EXPECT_NE(flattened(out).find("%% Stopping because errors have been found in the \"extra\" FRIND-like "
                                      "statements on the Command file."),
                  std::string::npos)
            << c.statement;
        // A refused set is not counted, and the files are gone.
        EXPECT_EQ(modelTables.pass.layout.zvinc5.NUMST, modelSets) << c.statement;
        // The model has 4 files of its own. A refused xfile statement must not leave a fifth, even
        // where the fault comes after a good file name, as in "xfile f 1 ;".
        EXPECT_EQ(modelTables.description.zvinc5.NUMFL, 4) << c.statement;
        // The stop must leave neither this file nor run.inx behind; both are checked after every
        // entry, so a file left by one would show at once.
        EXPECT_FALSE(unitio::fileExists(exsFile())) << c.statement;
        EXPECT_FALSE(unitio::fileExists(file("run.inx"))) << c.statement;
    }
}

// Statements 1, 3 and 5 are good, 2 and 4 faulty. The third defines A2 from A1, so it succeeds
// only if the first was really entered in the tables and the fault in the second did no harm to
// them. The loop does by hand what a whole run does, because a run that stops on errors deletes
// the file this test wants to read.
TEST_F(FaultyStatements, EveryStatementIsReportedAndOnlyTheGoodOnesAreRecorded)
{
    // The driver's loop, statement by statement, onto an EXS file that the run keeps.
    ASSERT_FALSE(read("xset A1 (x, y) ;\nxset s SIZE 0 ;\nxset A2 = A1 ;\nxset t (a, a) ;\nxset A3 SIZE 2 ;\n").failed());
    // The file is opened before the loop, as yqpest is given its unit for every statement and the
    // good ones are written one after another.
    const int32_t unit = newUnit();
    unitio::OpenOptions unformatted;
    unformatted.form = unitio::Form::Unformatted;
    unformatted.disposition = unitio::Disposition::New;
    ASSERT_EQ(unitio::open(unit, file("kept.exs"), unformatted), unitio::kOk);
    // Set once, before the loop. NOERRS stands for all the statements together, so setting it
    // again inside the loop would lose the faults of statements 2 and 4.
    parserRecords.pflgl.SEMCHK = parserRecords.pflgl.NOERRS = true;
    parserRecords.tbsdc2.POSTSIM = parserRecords.tbsdc2.POSTSIM2 = "n";
    Status s;
    // Statements are numbered from 1, and the odd or even number is what tells good from faulty
    // further down; a statement put in between would upset that check.
    for (int32_t k = 1; k <= zkcm.ncmst; ++k) {
        // The last character of "xset", which is 4 long: a statement starting at position 1 gives
        // 4, and reading goes on with the blank after it. Another key word would need another
        // number than 3.
        parserRecords.tbsdi.RDCPOS = zkcm.cmst(k) + 3;
        // Set anew each time, unlike NOERRS, since it stands for the current statement only. If it
        // stayed false after statement 2, statement 3 would start out as faulty.
        parserRecords.tbsdl.STMTOK = true;
        // The number of subset relations before this statement. It is taken again each time, since
        // a good statement may have added some.
        parserRecords.nssbfi = modelTables.pass.layout.zvinc5.NUMSS;
        // The count goes up first, so the new group lands behind the last one. It is entered
        // before the statement is parsed, and so for the faulty ones too.
        modelTables.description.zvinc5.igtp(++modelTables.description.zvinc5.NUMIG) = "st";
        bool recorded = false;
        // recorded is the answer for this statement alone, which is why it is declared inside the
        // loop and starts as false.
        yqpest(unit, recorded,
               Statement{zkcm, modelTables.description, modelTables.pass, parserRecords, k, zkcm.cmen(k)}, s);
        // A faulty statement is not a failure of the call: the status stays good, so that the loop
        // can go on to the statements after it.
        ASSERT_FALSE(s.failed());
        // Statements 3 and 5 are recorded although an earlier one was faulty, so a fault stops
        // only its own statement from being recorded.
        EXPECT_EQ(recorded, k % 2 == 1) << k;
    }
    // The file has to be closed before exs::groups reads it by name, and it must still exist then.
    unitio::close(unit, true);
    // The three good statements must not set the flag back: statement 5 is good and comes last,
    // yet the faults of 2 and 4 still count.
    EXPECT_FALSE(parserRecords.pflgl.NOERRS);
    // Read back from the file and not from the tables, so the check covers what was written.
    const std::vector<exs::Group> g = exs::groups(file("kept.exs"));
    std::vector<std::string> names;
    for (const exs::Group& x : g) names.push_back(x.set.name);
    // Names come back filled with blanks to 12 characters, the greatest length of a set name, so
    // "A1" is followed by 10 blanks. The list must match in order and number, which also shows
    // that neither s nor t was written.
    EXPECT_EQ(names, (std::vector<std::string>{"A1          ", "A2          ", "A3          "}));
    // The statement as shown has two blanks before it.
    EXPECT_TRUE(showsMarkUnder(output(), "  xset t (a, a) ;", 15));
    // The "0" is at 12 in the statement, counted from 0, and 3 more gives column 15. For the set t
    // the mark is under the ")" at 12, because the repeated name is found only when the list ends.
    EXPECT_TRUE(showsMarkUnder(output(), "  xset s SIZE 0 ;", 15));
}

// The statement itself has no fault, so the refusal can come only from the model. It therefore
// ends on a status of its own and not on the one for errors found in statements.
TEST_F(FaultyStatements, AModelWithoutExtraStatementsRefusesTheFirstOne)
{
    // The second argument, false, asks for the model without extra statements; the other tests
    // leave it out.
    const Status s = parse("xset s SIZE 3 ;\n", false);
    EXPECT_EQ(s.trimmedStr(), "E-Extra statements not allowed");
    EXPECT_NE(flattened(output()).find("Cannot have \"extra\" statements here. (These can only be allowed if you "
                                       "rerun FRIND without selecting option NXS at the Code stage.)"),
              std::string::npos);
    // Refusing the first statement must leave no files either, just as after a faulty one.
    EXPECT_FALSE(unitio::fileExists(file("run.inx")));
    EXPECT_FALSE(unitio::fileExists(exsFile()));
}

}  // namespace

}  // namespace errors_test
