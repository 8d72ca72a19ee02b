// Temporary files: their one form, the sweep of a program's stale ones, and the copy of
// several files as one change.
#include "console/temporaries.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "console/bounded/layer.h"
#include "console/fs_host.h"
#include "fs_fixture.h"

namespace {

using namespace con;
using fs_test::FsTest;
using Names = std::vector<std::string>;
namespace stdfs = std::filesystem;

// Sets the owner "receive" before each test and clears it after, so the names made and swept in
// these tests belong to "receive".
class Temporaries : public FsTest {
protected:
    void SetUp() override {
        FsTest::SetUp();
        set_temporary_owner("receive");
    }
    void TearDown() override {
        set_temporary_owner("");
        FsTest::TearDown();
    }
    // Writes `rel` dated `minutes` before now (negative: in the future).
    void write_aged(const std::string& rel, const std::string& bytes, int minutes) const {
        write(rel, bytes);
        age(rel, minutes);
    }
    void age(const std::string& rel, int minutes) const {
        // Sets the file's modification time to now minus the given minutes; the sweep judges
        // staleness by this time.
        stdfs::last_write_time(at(rel),
                               stdfs::file_time_type::clock::now() - std::chrono::minutes(minutes));
    }
};

TEST_F(Temporaries, NewNamesAreOfTheFormAndNameTheFileAndTheProgram) {
    // Two names for the same file differ. Parsing gives the file name, the owner, this process's
    // id and the ending "tmp", and the text starts ".~NAME.owner.", so the form is
    // .~name.owner.pid.number.ending.
    const std::string a = new_temporary_name("MYSTORE.IDX");
    const std::string b = new_temporary_name("MYSTORE.IDX");
    EXPECT_NE(a, b);
    TemporaryFields parts;
    ASSERT_TRUE(parse_temporary_name(a, parts)) << a;
    EXPECT_EQ(parts.name, "MYSTORE.IDX");
    EXPECT_EQ(parts.owner, "receive");
    EXPECT_EQ(parts.pid, getpid());
    EXPECT_EQ(parts.ending, "tmp");
    EXPECT_EQ(a.rfind(".~MYSTORE.IDX.receive.", 0), 0u) << a;

    // The files layer's temporaries beside a file have the same form.
    const std::string beside = temp_beside("/some/folder/" + std::string(40, 'N'));
    // A 40-character name is cut to its first 32 characters; substr(13) drops "/some/folder/" so
    // the bare name can be parsed.
    EXPECT_EQ(beside.rfind("/some/folder/.~" + std::string(32, 'N') + ".receive.", 0), 0u);
    EXPECT_TRUE(parse_temporary_name(beside.substr(13), parts)) << beside;

    // The second argument sets the ending, here "ren" in place of "tmp".
    ASSERT_TRUE(parse_temporary_name(new_temporary_name("MYSTORE.IDX", "ren"), parts));
    EXPECT_EQ(parts.ending, "ren");

    // An owner is letters and digits in lower case.
    set_temporary_owner("Kitchen-2");
    ASSERT_TRUE(parse_temporary_name(new_temporary_name("X"), parts));
    EXPECT_EQ(parts.owner, "kitchen2");
}

TEST_F(Temporaries, NamesCloseToTheFormAreNoTemporaries) {
    // Each name breaks one part of the form. The parser wants the owner already in lower-case
    // letters and digits, a name of at most 32 characters and both numbers as plain decimal
    // digits; a 20-digit number is refused.
    const std::string names[] = {
        "MYSTORE.IDX.receive.12.3.tmp",                     // no ".~"
        "~MYSTORE.IDX.receive.12.3.tmp",                    //
        ".~MYSTORE.IDX.receive.12.tmp",                     // a number missing
        ".~MYSTORE.IDX.receive.12.3.TMP",                   // the ending in capitals
        ".~MYSTORE.IDX.receive.12.3.tmp.bak",               // something after the ending
        ".~MYSTORE.IDX.receive.1x.3.tmp",                   // a number that is none
        ".~MYSTORE.IDX.receive..3.tmp",                     //
        ".~.receive.12.3.tmp",                              // no name
        ".~MYSTORE.IDX.Receive.12.3.tmp",                   // an owner in capitals
        ".~MYSTORE.IDX.rec-eive.12.3.tmp",                  //
        ".~MYSTORE.IDX.receive.12.3.txt",                   // another ending
        ".~" + std::string(33, 'N') + ".receive.12.3.tmp",  // a name longer than any we make
        ".~MYSTORE.IDX.receive.12345678901234567890.3.tmp",
    };
    for (const std::string& name : names) {
        TemporaryFields parts;
        EXPECT_FALSE(parse_temporary_name(name, parts)) << name;
    }
    TemporaryFields parts;
    EXPECT_TRUE(parse_temporary_name(".~MYSTORE.IDX.receive.12.3.tmp", parts));
}

TEST_F(Temporaries, TheSweepRemovesOnlyTheProgramsOwnStaleTemporaries) {
    write_aged("WORK/.~MYSTORE.IDX.receive.100.1.tmp", "stale", 11);
    write_aged("WORK/.~MYSTORE.TBL.receive.100.2.tmp", "stale, long ago", 60 * 24 * 400);
    write_aged("WORK/.~MYSTORE.CAT.receive.100.3.tmp", "young", 9);
    write_aged("WORK/.~MYSTORE.RCV.receive.100.4.tmp", "dated ahead", -60);
    write_aged("WORK/.~KITCHEN.DAT.kitchen.100.5.tmp", "another program's", 60);
    write_aged("WORK/MYSTORE.IDX.receive.100.6.tmp", "a user's", 60);
    write_aged("WORK/.~MYSTORE.IDX.receive.100.7.tmp.bak", "a user's", 60);
    write_aged("WORK/.~NOTES.receive.tmp", "a user's", 60);
    write_aged("WORK/NOTES.TXT", "a user's", 60);
    make_folder("WORK/.~FOLDER.receive.100.8.tmp");
    age("WORK/.~FOLDER.receive.100.8.tmp", 60);
    ASSERT_EQ(symlink("NOTES.TXT", at("WORK/.~LINK.receive.100.9.tmp").c_str()), 0);

    // Two files qualify: receive's own well-formed regular files at least 11 minutes old. The
    // 9-minute one, the future-dated one, another owner's, the malformed names, the folder and the
    // symlink all stay.
    const SweepCount count = sweep_temporaries("");
    EXPECT_EQ(count.removed, 2);
    EXPECT_EQ(count.renamed, 0);
    EXPECT_EQ(names_in("WORK"),
              (Names{".~FOLDER.receive.100.8.tmp", ".~KITCHEN.DAT.kitchen.100.5.tmp",
                     ".~LINK.receive.100.9.tmp", ".~MYSTORE.CAT.receive.100.3.tmp",
                     ".~MYSTORE.IDX.receive.100.7.tmp.bak", ".~MYSTORE.RCV.receive.100.4.tmp",
                     ".~NOTES.receive.tmp", "MYSTORE.IDX.receive.100.6.tmp", "NOTES.TXT"}));
    // The symlink is kept and its target is untouched.
    EXPECT_EQ(read("WORK/NOTES.TXT"), "a user's");

    // Another program's sweep takes its own.
    SweepOptions kitchen;
    kitchen.owner = "kitchen";
    // Without options the sweep uses the owner set by set_temporary_owner; SweepOptions::owner
    // sweeps another program's temporaries instead.
    EXPECT_EQ(sweep_temporaries("", kitchen).removed, 1);
    EXPECT_FALSE(exists("WORK/.~KITCHEN.DAT.kitchen.100.5.tmp"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(Temporaries, TheSweepTakesADosFolderAndPassesOverOneItCannotUse) {
    make_folder("DATA");
    write_aged("DATA/.~MYSTORE.RCV.receive.5.0.tmp", "stale", 30);
    // The folder is given as a DOS path with a drive letter and a trailing backslash.
    EXPECT_EQ(sweep_temporaries("C:\\DATA\\").removed, 1);
    EXPECT_EQ(names_in("DATA"), Names{});

    // A missing folder, an unmapped drive or a path naming a file sweep nothing and record no
    // error.
    EXPECT_EQ(sweep_temporaries("C:\\MISSING\\").removed, 0);
    EXPECT_EQ(sweep_temporaries("Q:\\").removed, 0);  // a drive that is not mapped
    write("WORK/AFILE", "x");
    EXPECT_EQ(sweep_temporaries("AFILE").removed, 0);
    EXPECT_EQ(names_in("WORK"), Names{"AFILE"});
    EXPECT_TRUE(errors.empty());
}

TEST_F(Temporaries, ASweepWithinATimeFinishesInAFolderThatAnswers) {
    make_folder("DATA");
    write_aged("DATA/.~MYSTORE.RCV.receive.5.0.tmp", "stale", 30);
    write_aged("DATA/.~MYSTORE.RCV.kitchen.5.0.tmp", "another program's", 30);
    // With a limit of 30 the sweep finishes and returns true, removing only receive's stale
    // temporary.
    EXPECT_TRUE(sweep_temporaries_within("C:\\DATA", 30));
    EXPECT_EQ(names_in("DATA"), Names{".~MYSTORE.RCV.kitchen.5.0.tmp"});
}

TEST_F(Temporaries, TheSweepFinishesTheRenamesOfAnInterruptedCopySet) {
    write("WORK/MYSTORE.IDX", "old index");
    write("WORK/MYSTORE.TBL", "old table");
    write("WORK/MYSTORE.CAT", "old categories");
    write("WORK/NOTES.TXT", "a user's");
    // The copies are old (made long before the list), the list is young: the list decides.
    write_aged("WORK/.~MYSTORE.IDX.receive.7.0.tmp", "new index", 60);
    write_aged("WORK/.~MYSTORE.TBL.receive.7.1.tmp", "new table", 60);
    write_aged("WORK/.~MYSTORE.CAT.kitchen.7.2.tmp", "not ours", 60);
    // Each list line is copy/target. Only lines whose copy is an existing temporary of this owner
    // and whose target stays inside the folder are carried out. Afterwards the list and the used
    // copies are gone, while the CAT file keeps its old text.
    write_aged("WORK/.~MYSTORE.IDX.receive.7.3.ren",
               ".~MYSTORE.IDX.receive.7.0.tmp/MYSTORE.IDX\n"
               ".~MYSTORE.TBL.receive.7.1.tmp/MYSTORE.TBL\n"
               ".~MYSTORE.CAT.receive.7.9.tmp/MYSTORE.CAT\n"  // put in place before the end
               ".~MYSTORE.CAT.kitchen.7.2.tmp/MYSTORE.CAT\n"  // no copy of ours
               "NOTES.TXT/MYSTORE.CAT\n"                      // no copy at all
               ".~MYSTORE.TBL.receive.7.1.tmp/../ESCAPED\n"   // outside the folder
               "no line of a list\n",
               0);  // a start right after the end finishes it as well

    const SweepCount count = sweep_temporaries("");
    // renamed counts the renames finished from the list: the index and the table.
    EXPECT_EQ(count.renamed, 2);
    EXPECT_EQ(read("WORK/MYSTORE.IDX"), "new index");
    EXPECT_EQ(read("WORK/MYSTORE.TBL"), "new table");
    EXPECT_EQ(read("WORK/MYSTORE.CAT"), "old categories");
    EXPECT_EQ(names_in("WORK"), (Names{".~MYSTORE.CAT.kitchen.7.2.tmp", "MYSTORE.CAT",
                                       "MYSTORE.IDX", "MYSTORE.TBL", "NOTES.TXT"}));
    // The ".." target would land one level above WORK; nothing is written there.
    EXPECT_FALSE(exists("ESCAPED"));
}

TEST_F(Temporaries, AListThatIsNoFileNeverHoldsTheSweepUp) {
    // A pipe with no writer: an open that waited for one would never return.
    ASSERT_EQ(mkfifo(at("WORK/.~MYSTORE.IDX.receive.7.3.ren").c_str(), 0666), 0);
    write_aged("WORK/.~MYSTORE.IDX.receive.7.0.tmp", "stale", 60);
    // The pipe is not read as a list and stays; only the stale copy is removed.
    EXPECT_EQ(sweep_temporaries("").removed, 1);
    EXPECT_EQ(names_in("WORK"), Names{".~MYSTORE.IDX.receive.7.3.ren"});
}

TEST_F(Temporaries, ACopySetPutsEveryFileInPlaceAndLeavesNoTemporary) {
    make_folder("SRC");
    write("SRC/A.IDX", "new index");
    write("SRC/A.TBL", "new table");
    write("WORK/A.IDX", "old index");
    CopySetEnd end = CopySetEnd::Old;
    // -1 means every file was put in place, and end becomes New. A.IDX is replaced and A.TBL,
    // which did not exist, is created, with no temporary left.
    EXPECT_EQ(file_copy_set({{"C:\\SRC\\A.IDX", "A.IDX"}, {"C:\\SRC\\A.TBL", "A.TBL"}}, &end), -1);
    EXPECT_EQ(end, CopySetEnd::New);
    EXPECT_EQ(read("WORK/A.IDX"), "new index");
    EXPECT_EQ(read("WORK/A.TBL"), "new table");
    EXPECT_EQ(names_in("WORK"), (Names{"A.IDX", "A.TBL"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(Temporaries, AFailedCopySetLeavesEveryOldFile) {
    make_folder("SRC");
    make_folder("ELSEWHERE");
    write("SRC/A.IDX", "new index");
    write("SRC/A.TBL", "new table");
    write("WORK/A.IDX", "old index");
    write("WORK/A.TBL", "old table");
    struct Case {
        std::vector<std::pair<std::string, std::string>> files;
        int failed;
    };
    // failed is the index of the pair that failed: a missing source (1), a target in another
    // folder than the first pair's (1), and a target folder that does not exist (0).
    const Case cases[] = {
        {{{"C:\\SRC\\A.IDX", "A.IDX"}, {"C:\\SRC\\GONE.TBL", "A.TBL"}}, 1},
        {{{"C:\\SRC\\A.IDX", "A.IDX"}, {"C:\\SRC\\A.TBL", "C:\\ELSEWHERE\\A.TBL"}}, 1},
        {{{"C:\\SRC\\A.IDX", "NO\\A.IDX"}, {"C:\\SRC\\A.TBL", "NO\\A.TBL"}}, 0},
    };
    for (const Case& c : cases) {
        errors.clear();
        const std::string target = c.files[1].second;
        CopySetEnd end = CopySetEnd::New;
        EXPECT_EQ(file_copy_set(c.files, &end), c.failed) << target;
        // Every failure sets end to Old, records one error, and leaves the old files with no
        // leftovers in WORK or ELSEWHERE.
        EXPECT_EQ(end, CopySetEnd::Old) << target;
        EXPECT_EQ(errors.size(), 1u) << target;
        EXPECT_EQ(read("WORK/A.IDX"), "old index");
        EXPECT_EQ(read("WORK/A.TBL"), "old table");
        EXPECT_EQ(names_in("WORK"), (Names{"A.IDX", "A.TBL"}));
        EXPECT_EQ(names_in("ELSEWHERE"), Names{});
    }
}

}  // namespace

TEST_F(Temporaries, ACopySetWhoseRenameFailsPutsTheOldFilesBack) {
    make_folder("SRC");
    write("SRC/A.IDX", "new index");
    write("SRC/A.CAT", "new categories");
    write("SRC/A.TBL", "new table");
    write("WORK/A.IDX", "old index");
    make_folder("WORK/A.TBL");  // not empty: a rename of a file onto it fails
    make_folder("WORK/A.TBL/held");
    CopySetEnd end = CopySetEnd::New;
    // The rename onto A.TBL (index 2) fails after A.IDX and A.CAT are in place. The set is then
    // undone: A.IDX gets its old text back and A.CAT, which did not exist before, is removed.
    EXPECT_EQ(
        file_copy_set(
            {{"C:\\SRC\\A.IDX", "A.IDX"}, {"C:\\SRC\\A.CAT", "A.CAT"}, {"C:\\SRC\\A.TBL", "A.TBL"}},
            &end),
        2);
    EXPECT_EQ(end, CopySetEnd::Old);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(read("WORK/A.IDX"), "old index");
    EXPECT_EQ(names_in("WORK"), (Names{"A.IDX", "A.TBL"}));  // no A.CAT: there was none
}

TEST_F(Temporaries, TheSweepPutsBackTheOldFilesOfACopySetThatWentBack) {
    write("WORK/A.IDX", "new index");
    write("WORK/A.CAT", "new categories");
    write_aged("WORK/.~A.IDX.receive.7.4.tmp", "old index", 60);
    // The copy holds the old index, and the line "/A.CAT" has nothing before its slash. The sweep
    // renames the old index back over A.IDX, counted as one rename, and deletes A.CAT.
    write("WORK/.~A.IDX.receive.7.5.ren", ".~A.IDX.receive.7.4.tmp/A.IDX\n/A.CAT\n");
    EXPECT_EQ(sweep_temporaries("").renamed, 1);
    EXPECT_EQ(read("WORK/A.IDX"), "old index");
    EXPECT_EQ(names_in("WORK"), Names{"A.IDX"});
}

TEST_F(Temporaries, AListThatCannotBeFinishedStaysWithItsFilesForTheNextSweep) {
    write("WORK/A.IDX", "old index");
    make_folder("WORK/A.TBL");
    make_folder("WORK/A.TBL/held");
    write_aged("WORK/.~A.IDX.receive.7.0.tmp", "new index", 60);
    write_aged("WORK/.~A.TBL.receive.7.1.tmp", "new table", 60);
    write_aged("WORK/.~A.IDX.receive.7.2.tmp", "old index", 60);  // the old one kept
    // A third field names the kept old copy of that target. While a non-empty folder blocks A.TBL,
    // the sweep still puts the new index in place but keeps the list, the kept old index and the
    // table copy for a later sweep.
    const std::string list =
        ".~A.IDX.receive.7.0.tmp/A.IDX/.~A.IDX.receive.7.2.tmp\n"
        ".~A.TBL.receive.7.1.tmp/A.TBL\n";
    write("WORK/.~A.IDX.receive.7.3.ren", list);
    sweep_temporaries("");
    const Names kept = {".~A.IDX.receive.7.2.tmp", ".~A.IDX.receive.7.3.ren",
                        ".~A.TBL.receive.7.1.tmp", "A.IDX", "A.TBL"};
    EXPECT_EQ(names_in("WORK"), kept);
    EXPECT_EQ(read("WORK/A.IDX"), "new index");

    // The folder is free again: the next sweep finishes the set.
    stdfs::remove_all(at("WORK/A.TBL"));
    sweep_temporaries("");
    EXPECT_EQ(names_in("WORK"), (Names{"A.IDX", "A.TBL"}));
    EXPECT_EQ(read("WORK/A.TBL"), "new table");
}
