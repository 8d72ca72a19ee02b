// DOS path mapping: drives, shares, drive-relative names, case folding, bad names.
#include <stdlib.h>

#include "console/dospath.h"
#include "console/errors.h"
#include "fs_fixture.h"

namespace {

using con::host_path;
namespace err = con::err;

// Through FsTest, the working folder is WORK under root and C: maps onto root, as the dos_form
// results below show.
class DosPath : public fs_test::FsTest {};

TEST_F(DosPath, DriveLetterMapsAndComponentsMatchWhateverCaseExists) {
    make_folder("Pos");
    write("Pos/MyStore.tbl", "x");
    // Each component is matched against what exists with case ignored, and the result takes the
    // case found on disk.
    auto hp = host_path("C:\\POS\\MYSTORE.TBL");
    EXPECT_EQ(hp.error, 0);
    EXPECT_EQ(hp.path, at("Pos/MyStore.tbl"));
    EXPECT_EQ(host_path("c:/pos/mystore.TBL").path, at("Pos/MyStore.tbl"));
}

TEST_F(DosPath, NewNamesKeepTheCaseGivenBelowExistingFolders) {
    make_folder("Pos");
    // The existing folder takes its disk case, while the new file keeps the case it was given.
    EXPECT_EQ(host_path("C:\\POS\\NewPage.Rcv").path, at("Pos/NewPage.Rcv"));
    // A folder that does not exist is no error of the mapping; the system call reports it.
    auto hp = host_path("C:\\NOPE\\X.DAT");
    EXPECT_EQ(hp.error, 0);
    EXPECT_EQ(hp.path, at("NOPE/X.DAT"));
}

TEST_F(DosPath, ExactNameWinsOverOtherCases) {
    write("WORK/temp.dat", "a");
    write("WORK/TEMP.DAT", "b");
    // Both spellings exist in the working folder, so a name with no drive comes back as a bare
    // relative name.
    EXPECT_EQ(host_path("TEMP.DAT").path, "TEMP.DAT");
    EXPECT_EQ(host_path("temp.dat").path, "temp.dat");
    // Uppercase sorts before lowercase in byte order, so TEMP.DAT is taken over temp.dat.
    EXPECT_EQ(host_path("Temp.Dat").path, "TEMP.DAT");  // the smallest match, whichever exists
}

TEST_F(DosPath, BareNamesStayRelativeToTheWorkingFolder) {
    make_folder("WORK/Sub");
    write("WORK/Sub/a.txt", "");
    // The relative result still has each component corrected to its disk case.
    EXPECT_EQ(host_path("SUB\\A.TXT").path, "Sub/a.txt");
    EXPECT_EQ(host_path("TEMP.DAT").path, "TEMP.DAT");
}

TEST_F(DosPath, DriveRelativeNamesUseTheDrivesCurrentFolder) {
    make_folder("F");
    con::map_drive('F', at("F"));
    // C: holds the working folder, so C:NAME is relative to it; F:NAME is in F's root.
    EXPECT_EQ(host_path("C:NAME.TBL").path, "NAME.TBL");
    EXPECT_EQ(host_path("F:NAME.TBL").path, at("F/NAME.TBL"));
    // A backslash after the drive starts from that drive's root, here root itself.
    EXPECT_EQ(host_path("C:\\NAME.TBL").path, at("NAME.TBL"));
    // With no drive, a leading backslash means the root of the current drive, C:.
    EXPECT_EQ(host_path("\\NAME.TBL").path, at("NAME.TBL"));

    // With F: mapped onto the working folder, F: is the working folder's drive.
    con::map_drive('F', at("WORK"));
    // The working folder now lies under both C: and F:. The longer mapped prefix, F:, becomes
    // current, so C: is left with its root as its current folder.
    EXPECT_EQ(host_path("F:NAME.TBL").path, "NAME.TBL");
    EXPECT_EQ(host_path("C:NAME.TBL").path, at("NAME.TBL"));
    EXPECT_EQ(host_path("\\NAME.TBL").path, at("WORK/NAME.TBL"));
}

TEST_F(DosPath, SharePrefixesMapCaseInsensitivelyOnWholeComponents) {
    make_folder("share");
    make_folder("share/Pos");
    con::map_share("\\\\Host\\Store", at("share"));
    // The share prefix matches with case ignored, and the rest of the path is resolved like any
    // drive path.
    EXPECT_EQ(host_path("\\\\HOST\\STORE\\POS\\POLE.DAT").path, at("share/Pos/POLE.DAT"));
    EXPECT_EQ(host_path("\\\\host\\store").path, at("share"));
    // STOREX does not match Store because a share matches only on whole components. An unknown
    // share counts as a drive that is not ready, not as a bad name.
    EXPECT_EQ(host_path("\\\\HOST\\STOREX\\A.DAT").error, err::DiskNotReady);
    EXPECT_EQ(host_path("\\\\OTHER\\STORE\\A.DAT").error, err::DiskNotReady);
}

TEST_F(DosPath, SlashPathsAreHostPaths) {
    make_folder("Pos");
    EXPECT_EQ(host_path(at("Pos/X.DAT")).path, at("Pos/X.DAT"));
    // A path with forward slashes passes through unchanged as a host path.
    EXPECT_EQ(host_path("/").path, "/");
}

TEST_F(DosPath, BadNamesAndMissingDrives) {
    make_folder("gone");
    // G: maps onto a folder that does not exist, so every G: name reports DiskNotReady.
    con::map_drive('G', at("gone/floppy"));
    const struct {
        const char* name;
        int error;
    } cases[] = {
        {"", err::BadFileName},
        {"*.POS", err::BadFileName},
        {"C:\\POS\\A?.DAT", err::BadFileName},
        {"C:\\P*S\\A.DAT", err::BadFileName},
        {"A\x01"
         "B.DAT",
         err::BadFileName},
        {"\"A.DAT\"", err::BadFileName},
        {"A|B", err::BadFileName},
        {"LPT1:", err::BadFileName},
        {"C:A:B", err::BadFileName},
        {"1:X", err::BadFileName},
        {"Q:\\X.DAT", err::DiskNotReady},
        {"Q:X.DAT", err::DiskNotReady},
        {"G:\\X.DAT", err::DiskNotReady},
        {"G:", err::DiskNotReady},
    };
    // Wildcards, control bytes, quotes, pipes, a device name, a second colon and a digit used as a
    // drive letter are BadFileName. An unmapped drive or one whose folder is missing is
    // DiskNotReady.
    for (const auto& c : cases) EXPECT_EQ(host_path(c.name).error, c.error) << c.name;
}

TEST_F(DosPath, CurrentDriveAndDosFormFollowTheLongestMappedPrefix) {
    EXPECT_EQ(con::current_drive(), "C:");
    EXPECT_EQ(con::dos_form("."), "C:\\WORK");
    EXPECT_EQ(con::dos_form(at("WORK")), "C:\\WORK");
    EXPECT_EQ(con::dos_form(root), "C:\\");

    con::map_drive('F', at("WORK"));
    EXPECT_EQ(con::current_drive(), "F:");
    // The working folder is F:'s own folder, so its DOS form is F:'s root.
    EXPECT_EQ(con::dos_form("."), "F:\\");

    // An empty folder removes a mapping. With no drive covering the working folder, both results
    // are empty.
    con::map_drive('F', "");
    con::map_drive('C', "");
    EXPECT_EQ(con::current_drive(), "");
    EXPECT_EQ(con::dos_form("."), "");
}

TEST_F(DosPath, TableComesFromTheEnvironment) {
    // Entries are separated by semicolons and read as letter=folder. The lowercase f and the
    // trailing slash are accepted, Z= maps nothing, and the malformed entries do not stop the
    // later D= from being read.
    setenv("CONSOLE_DRIVES", "f=/srv/pos/;bad;=x;Z=;D=/mnt/d", 1);
    setenv("CONSOLE_SHARES", ("\\\\host\\share=" + root + ";junk").c_str(), 1);
    con::reload_drive_table();
    EXPECT_EQ(con::drive_folder('F').value_or("?"), "/srv/pos");
    EXPECT_EQ(con::drive_folder('D').value_or("?"), "/mnt/d");
    EXPECT_EQ(con::drive_folder('C').value_or("?"), "/");  // C: is / unless the table says
    EXPECT_FALSE(con::drive_folder('Z'));
    EXPECT_EQ(host_path("\\\\HOST\\SHARE\\A.DAT").path, at("A.DAT"));

    // A C= entry replaces the default root for C:.
    setenv("CONSOLE_DRIVES", "C=/srv", 1);
    con::reload_drive_table();
    EXPECT_EQ(con::drive_folder('C').value_or("?"), "/srv");
    unsetenv("CONSOLE_DRIVES");
    unsetenv("CONSOLE_SHARES");
    // Reloading with the variables unset returns to C: on / alone.
    con::reload_drive_table();
    EXPECT_EQ(con::drive_folder('C').value_or("?"), "/");
    EXPECT_FALSE(con::drive_folder('F'));
}

TEST_F(DosPath, HostJoinMatchesInAGivenFolder) {
    make_folder("Pos");
    write("Pos/MyStore.IDX", "");
    // host_join matches in the given folder, not the working folder. Backslash components are
    // accepted, and a new name keeps its case.
    EXPECT_EQ(con::host_join(at("Pos"), "MYSTORE.IDX"), at("Pos/MyStore.IDX"));
    EXPECT_EQ(con::host_join(root, "POS\\NEW.TBL"), at("Pos/NEW.TBL"));
}

}  // namespace
