// Temporary files: the one form every temporary file of the suite has, the start-up sweep
// that removes a program's stale ones, and a copy of several files that lands as one change.
//
// A temporary file lies in the folder of the file it becomes and is named
//     ".~" NAME "." OWNER "." PID "." N ".tmp"
// NAME: the first 32 characters of the file's own name; OWNER: the kind of program that
// wrote it ("receive"), lower-case letters and digits; PID: the writing process; N: a
// counter of that process. The list of renames of a copy set (file_copy_set) has the same
// form with the ending ".ren". A name is of the form only when every part is there exactly
// so; any other name is someone else's file.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace con {

// The age from which a temporary file counts as left behind by a program that was ended
// in the middle of a write.
inline constexpr int kStaleTemporarySeconds = 600;

// The owner that names this process's temporary files. Until a program sets its kind, the
// running program's name (letters and digits, lower case) serves.
void set_temporary_owner(const std::string& owner);
std::string temporary_owner();

struct TemporaryFields {
    std::string name;    // the start of the final file's name
    std::string owner;   // the kind of program that wrote it
    std::string ending;  // "tmp" or "ren"
    long long pid = 0;
    long long number = 0;
};
// Whether `file` (a name without folder) is of the form; its fields then.
bool parse_temporary_name(const std::string& file, TemporaryFields& fields);
// A new name of the form for a file named `name`, unique to this process ("tmp" or "ren").
std::string new_temporary_name(const std::string& name, const std::string& ending = "tmp");

struct SweepOptions {
    std::string owner;  // whose temporaries; "" = temporary_owner()
    int older_than_seconds = kStaleTemporarySeconds;
};

struct SweepCount {
    int removed = 0;  // stale temporary files deleted
    int renamed = 0;  // files of an interrupted copy set put in place
};

// Sweeps the folder `dos_folder` ("" = the working folder) of the owner's temporaries:
//   - a list of renames left by an interrupted copy set is finished first, whatever its age
//     (its copies were complete before it was written), and then deleted with the old
//     files it kept; one that cannot be finished stays, with the files it names, for the
//     next sweep. Each change is made only while its target is the file it was when the list
//     was read: a target saved since stays, and the copy meant for it goes;
//   - the scratch file of a probe cut short (the file a temporary is named for, when both
//     hold that temporary's name, or when the temporary is an empty hard link of it: its
//     witness, bounded_calls.h) is deleted with its witness, whatever its age;
//   - a temporary file older than `older_than_seconds` is deleted.
// Ages are read off the folder's own clock: the modification time of a scratch file (itself
// of the form) just created there, so a share whose clock differs from ours is judged by its
// own time. Only regular files of the form and of the owner are touched: folders, links,
// other programs' temporaries, young ones and every other file stay. A folder that is
// missing or takes no file is left as it is. Raises nothing.
SweepCount sweep_temporaries(const std::string& dos_folder, const SweepOptions& options = {});

// What the targets of a copy set hold after file_copy_set: every new file, every old one, or
// a mix that a list of renames left in the folder finishes at the next sweep.
enum class CopySetEnd { New, Old, NextStart };

// Copies each `from` onto its `to` as one change: every file first to a temporary beside
// its target (synced), then a list of the renames, then each old target is kept under a
// temporary name (a hard link), then the renames; once every file is in place the kept old files
// and the list are deleted. A copy that fails leaves every old file as it was. A rename
// that fails puts the old files back (a list of those renames replaces the first one
// before, so a program ended meanwhile has them put back by the next sweep); where they
// cannot go back (no link, or the first put-back fails) the set is finished instead, at once
// or by the next sweep, which a program ended after the list was written leaves to as well.
// All targets lie in one folder; a file copied onto itself stays as it is. Returns -1 when
// every file is in place, else the index of the pair that failed (the failure is raised);
// `end`, when given, says what the targets hold.
int file_copy_set(const std::vector<std::pair<std::string, std::string>>& files,
                  CopySetEnd* end = nullptr);

}  // namespace con
