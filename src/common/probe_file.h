// Scratch files that show whether a folder or drive takes files. A probe never touches a
// file it did not create: when the probe's name is taken, it uses another name.
#pragma once

#include <string>

namespace common {

// Creates an empty scratch file `prefix` + `name` (an 8.3 name) exclusively (bounded), under
// the handler the caller armed; when a file of that name exists already, the next free name
// of the same extension is tried ("A.TMP", then "A001.TMP", "A002.TMP" ...). Returns the
// name created ("" when the create failed; the failure went to the armed handler) and
// sets `created` to whether a file was made. Every name being taken counts as a probe
// that passed without a file.
std::string CreateProbeFile(const std::string& prefix, const std::string& name, bool& created);

// The n-th name CreateProbeFile tries for `name` (n = 0 is `name` itself).
std::string ProbeFileName(const std::string& name, int n);

// Deletes a scratch file that CreateProbeFile made, through the bounded layer and only while
// the name still leads to the file made (a name it did not make is left alone). One that is
// gone already (another station removed it) is no error; any other failure (a folder that
// does not answer within the bound included) goes to the disk-error handler, which is left
// armed on return, and the delete is owed (console/bounded/owed_deletes.h): made when the
// share answers, or tried again at the next bounded call on its folder, the release of an
// update lock and the program's exit.
void DeleteProbeFile(const std::string& path);

// Whether the folder `prefix` takes files: a scratch file `name` is created (as above) under
// the silent handler and deleted again. Returns ErrorFlag as the create left it (0: the
// folder takes files, or every name was taken); ErrorFlag itself is left as the delete
// left it too (a delete that fails goes to the disk-error handler). No handler stays armed.
// The scratch file keeps a witness while it lives (con::file_create_witnessed_bounded): a
// program ended before the delete has both deleted by its next start's sweep of the folder.
int ProbeFolder(const std::string& prefix, const std::string& name);

}  // namespace common
