// Accepted "xtransfer" statements and their "tr" groups, read back by the independent
// decoder; and the table of clashes: a header written twice to one file by the model's
// READs of an updated file, earlier WRITEs and TRANSFERs, WRITE(ALLSETS), and the writes
// a GAMS file refuses.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extra/extra_fixture.h"
#include "phases/program_fixture.h"

namespace xtransfer_test {

namespace {

// Gives basedata the two properties the transfer checks look at: whether the file has an updated
// version, and which headers the model reads from it.
class TransferRecording : public ExtraParse {
protected:
    void SetUp() override
    {
        // The base set-up runs first, and the entries for basedata are then laid over the tables
        // it leaves.
        ExtraParse::SetUp();
        updateBasedata('y');
    }
    // BASEDATA has an updated version; it holds a READ of header "PRIC".
    void updateBasedata(char updated)
    {
        // The flag is y or n for file 1, which is basedata. The view covers only the local
        // character, so it is used within this statement.
        modelTables.description.zvinc5.fludst(1) = TextView(&updated, 1);
        // One READ in the table: file 1, header PRIC. With an updated file this counts as a write
        // of PRIC to its updated version, which a transfer of the same header runs into.
        modelTables.description.zvinc1.NUMRD = 1;
        modelTables.description.zvinc1.rdfln(1) = 1;
        modelTables.description.zvinc1.rdhd(1) = "PRIC";
    }
};

TEST_F(TransferRecording, EachTransferIsCountedAndRecorded)
{
    // The two unread transfers have the same source but different targets, so they do not clash.
    ASSERT_FALSE(parse("xtransfer \"ABCD\" from file basedata to file outha ;\n"
                       "xtransfer unread from file basedata to file outha ;\n"
                       "xtransfer unread from file basedata to updated file ;\n"
                       "xtransfer \"ab\" from file basedata to updated file ;\n")
                     .failed())
        << output();
    std::vector<exs::TransferGroup> t;
    for (const exs::Group& g : groups())
        if (g.kind == "tr") t.push_back(g.transfer);
    ASSERT_EQ(t.size(), 4u);
    const std::vector<std::string> headers = {t[0].header, t[1].header, t[2].header, t[3].header};
    // An unread transfer has no header of its own and stores a fixed mark in its place. A short
    // header is filled with blanks to four characters and keeps its small letters.
    EXPECT_EQ(headers, (std::vector<std::string>{"ABCD", " % r", " % r", "ab  "}));
    for (const exs::TransferGroup& x : t) EXPECT_EQ(x.from, 1);
    // The target is the file number, 3 for outha, or -1 for the updated version of the source
    // file.
    EXPECT_EQ(std::vector<int32_t>({t[0].to, t[1].to, t[2].to, t[3].to}), std::vector<int32_t>({3, 3, -1, -1}));
    // Checks the tables in memory beside the decoded groups: every transfer is counted, and the
    // second statement has its own entry of type tr.
    EXPECT_EQ(modelTables.description.zvinc5.NUMTR, 4);
    EXPECT_EQ(modelTables.description.zvinc5.igtp(2).str(), "tr");
}

struct Clash {
    const char* statements;  // the last one is refused
    // Messages that must appear, in this order; the output may hold others between them.
    std::vector<const char*> messages;
};

TEST_F(TransferRecording, EachClashIsReportedWithItsMessage)
{
    // Headers are compared without regard to case: pric clashes with an earlier PRIC on outha, and
    // also with the model's READ of PRIC on the updated file. The source file does not matter, so
    // ABCD from basedata and ABCD from b2 clash on outha. Transfers of unread and unwritten data
    // between the same two files clash in either order, each with its own wording. The last three
    // cases need no earlier write, only a file of the gams kind.
    const Clash clashes[] = {
        {"xwrite PRICE to file outha header \"PRIC\" ;\nxwrite RVAL to file outha header \"PRIC\" ;",
         {" A previous WRITE statement writes to the same header \"PRIC\" on this file 'OUTHA'.",
          " Header 'PRIC' has already been used on the WRITE file with logical name 'OUTHA'."}},
        {"xwrite PRICE to file outha header \"PRIC\" ;\nxwrite RVAL to file outha header \"pric\" ;",
         {" Header 'pric' has already been used on the WRITE file with logical name 'OUTHA'."}},
        {"xwrite (allsets) to file outha ;\nxwrite PRICE to file outha header \"PRIC\" ;",
         {" Cannot write again to this file since is an. an earlier WRITE(ALLSETS) to this file."}},
        {"xwrite PRICE to file outha header \"PRIC\" ;\nxwrite (allsets) to file outha ;",
         {" Cannot WRITE(ALLSETS) to this file since is an earlier write to this same file."}},
        {"xtransfer \"ABCD\" from file basedata to file outha ;\nxwrite PRICE to file outha header \"ABCD\" ;",
         {" A previous TRANSFER statement writes to the same header \"ABCD\" on this file 'OUTHA'."}},
        {"xfile (old, header) B2 \"b2.har\" ;\nxtransfer \"ABCD\" from file basedata to file outha ;\n"
         "xtransfer \"ABCD\" from file b2 to file outha ;",
         {" A previous TRANSFER statement writes to the same header \"ABCD\" on this file 'OUTHA'."}},
        {"xtransfer unread from file basedata to file outha ;\nxtransfer unwritten from file basedata to file outha ;",
         {" This transfers all unwritten from file \"BASEDATA\" to file \"OUTHA\". A previous TRANSFER statement "
          "transfers all unread between the same files. Together these will produce duplicate headers on the new "
          "file."}},
        {"xtransfer unwritten from file basedata to file outha ;\nxtransfer unread from file basedata to file outha ;",
         {" This transfers all unread from file \"BASEDATA\" to file \"OUTHA\". A previous TRANSFER statement "
          "transfers all unwritten between the same files."}},
        {"xtransfer unread from file basedata to file outha ;\nxtransfer unread from file basedata to file outha ;",
         {" A previous TRANSFER statement already does this."}},
        {"xtransfer unread from file basedata to updated file ;\nxtransfer unread from file basedata to updated file ;",
         {" A previous TRANSFER statement already does this."}},
        {"xtransfer \"pric\" from file basedata to updated file ;",
         {" A previous READ statement means is a write to the same header \"pric\" on updated file 'BASEDATA'."}},
        {"xtransfer \"ABCD\" from file basedata to updated file ;\nxtransfer \"ABCD\" from file basedata to updated "
         "file ;",
         {" A previous TRANSFER statement writes to the same header \"ABCD\" on updated file 'BASEDATA'."}},
        {"xfile (new, gams) GMS \"g.gms\" ;\nxwrite (all,c,COM) PRICE(c) to file gms ;",
         {" No ALL quantifiers are allowed in WRITEs to a GAMS file."}},
        {"xfile (new, gams) GMS \"g.gms\" ;\nxpostsim (begin) ;\nxwrite PRICE to file gms ;",
         {" Writes to a GAMS file are not allowed in the Postsim of a FRIND file."}},
        {"xfile (new, gams) GMS \"g.gms\" ;\nxwrite INDC to file gms ;",
         {" Elements have not been specified for the set 'IND' over which one of the arguments of the coefficient "
          "'INDC' range."}},
    };
    for (const Clash& c : clashes) {
        buildModel();
        // buildModel comes first and this call after it, so that the flag and the READ are in the
        // tables that the statements are checked against.
        updateBasedata('y');
        const std::size_t before = output().size();
        // The status is the same for every clash; only the printed text tells which check refused
        // the statement.
        EXPECT_EQ(parse(std::string(c.statements) + "\n").trimmedStr(),
                  "E-Errors found in \"extra\" statements on Command file")
            << c.statements;
        const std::string out = flattened(output().substr(before));
        std::size_t at = 0;
        for (const char* m : c.messages) {
            // The search starts where the message before was found, which checks the order as
            // well. After a miss, at is npos and the messages that follow miss too, so the first
            // failure printed is the one to look at.
            at = out.find(flattened(m), at);
            EXPECT_NE(at, std::string::npos) << c.statements << "\n" << out;
        }
    }
}

TEST_F(TransferRecording, NoTransferToTheUpdatedVersionOfAFileThatNothingUpdates)
{
    // Takes back the y that SetUp stored. The READ of PRIC stays, so the refusal depends on the
    // flag alone.
    updateBasedata('n');
    EXPECT_EQ(parse("xtransfer unread from file basedata to updated file ;\n").trimmedStr(),
              "E-Errors found in \"extra\" statements on Command file");
    EXPECT_NE(flattened(output()).find("%% Semantic problem. Nothing on file 'BASEDATA' is being updated, so updated "
                                       "version of this file is . Hence transferring to updated version is not "
                                       "allowed."),
              std::string::npos)
        << output();
    // The refused statement was the only one, and no file of recorded groups remains.
    EXPECT_FALSE(unitio::fileExists(exsFile()));
}

}  // namespace

}  // namespace xtransfer_test
