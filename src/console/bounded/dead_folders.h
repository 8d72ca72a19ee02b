// The folders on which a bounded call was given up while the program handles one key: the
// bounded calls that follow on them before the program next looks at its keys (and for at most one
// bound, kBoundedOpenSeconds, so that a retry in a loop meets the share again) fail at once
// with error 71, so that one key waits at most one bound however many calls it makes on a
// share that stopped answering. Folders are named as the program names them and keyed by the
// folder they name (path_key, dospath.h: any spelling of it); a folder known dead holds its
// subfolders dead too. Program thread only.
#pragma once

#include <string>

namespace con {

// The folder that holds the file `dos_path` ("" for the working folder).
std::string folder_holding(const std::string& dos_path);
// `dos_folder` is dead until the program next looks at its keys, at most one bound.
void note_dead_folder(const std::string& dos_folder);
// Whether `dos_path` is or lies in a folder noted dead since the program last looked at its
// keys, less than one bound ago.
bool known_dead_folder(const std::string& dos_path);

}  // namespace con
