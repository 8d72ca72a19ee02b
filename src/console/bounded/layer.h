// The shared-folder layer: the calls on the files of a share that never hold up the program
// thread for long. Code outside this folder includes this header only:
// - the bounded calls (open, exclusive create, replace, looks, delete, close) and the one
//   question every one of them asks first, may_call_on (bounded_open.h);
// - the bounded length, reads and close of a file open by number that only reads
//   (bounded_number.h);
// - the bounded reader of files that other machines write (bounded_reader.h);
// - the folders known dead in the present key (dead_folders.h);
// - for the rest of the platform layer: the table of calls given up (bounded_table.h), the
//   closers of the folders (bounded_close.h) and the table of host calls through which every
//   file call of the console goes (host_calls.h), which nothing above the platform uses.
#pragma once

#include "console/bounded/bounded_close.h"
#include "console/bounded/bounded_number.h"
#include "console/bounded/bounded_open.h"
#include "console/bounded/bounded_reader.h"
#include "console/bounded/bounded_table.h"
#include "console/bounded/dead_folders.h"
#include "console/bounded/host_calls.h"
