// The shares on which a bounded call was given up while the program handles one key: the
// bounded calls that follow on any file of that share before the program next looks at its
// keys (and for at most one bound, kShareBoundSeconds, so that a retry in a loop meets the share
// again) fail at once with error 71, as they would after their own bound, so that one key waits
// at most one bound after the last answer of a share that stopped answering, whichever of its
// folders its calls touch. A share is what share_key (file_key.h) says: the mount of a file system on another
// machine, else the drive or share mapping a name lies under. The other shares and the local
// disk go on: a call given up on the local disk (outside every mapping but the host's root)
// makes only its folder and the folders below it dead. Names in any spelling are one (path_key,
// file_key.h). Program thread only.
#pragma once

#include <string>

namespace con {

// The share of the folder `dos_folder` (its folder alone on the local disk) is dead until the
// program next looks at its keys, at most one bound. The table of mounts is read again first,
// so that a share mounted since is known.
void note_dead_share(const std::string& dos_folder);
// Whether the file or folder `dos_path` lies on a share (or, on the local disk, in a folder)
// noted dead since the program last looked at its keys, less than one bound ago.
bool known_dead_share(const std::string& dos_path);

}  // namespace con
