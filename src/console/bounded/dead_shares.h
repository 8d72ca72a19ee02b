// The folders on which a bounded call was given up while the program handles one key: the
// bounded calls that follow on them before the program next looks at its keys (and for at most
// one bound, kShareBoundSeconds, so that a retry in a loop meets the share again) fail at once
// with error 71, so that one key waits at most one bound on each folder of a share that
// stopped answering (a call in another folder of that share still waits its own bound).
// Folders are named as the program names them and keyed by the folder they name (path_key,
// file_key.h: any spelling of it); a folder known dead holds its subfolders dead too. Program
// thread only.
#pragma once

#include <string>

namespace con {

// `dos_folder` is dead until the program next looks at its keys, at most one bound.
void note_dead_share(const std::string& dos_folder);
// Whether `dos_path` is or lies in a folder noted dead since the program last looked at its
// keys, less than one bound ago.
bool known_dead_share(const std::string& dos_path);

}  // namespace con
