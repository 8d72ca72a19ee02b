// The shared-folder layer: the calls on the files of a share that never hold up the program
// thread for long. Code outside this folder includes this header only:
// - the one bound, kShareBoundSeconds (bound.h);
// - the bounded calls: open, exclusive create, replace, looks, lock try, delete, close
//   (bounded_calls.h), and the one question every one of them asks first, may_call_on
//   (refusal.h);
// - the one registry of the deletes this station owes once a share answers, and the moments
//   that try them (owed_deletes.h);
// - the bounded length, reads and close of a file open by number that only reads
//   (bounded_number.h);
// - the bounded reader of files that other machines write (bounded_reader.h);
// - the start-up sweep of temporaries on a share (bounded_sweep.h);
// - the shares known dead in the present key (dead_shares.h), and the mounts of the file
//   systems on other machines that make a share (share_mounts.h);
// - the keys that name one file whatever its spelling (file_key.h);
// - for the rest of the platform layer: the table of calls given up (given_up_calls.h), the
//   folders' queues of closes and the calls that follow them (folder_queue.h) and the table of
//   host calls through which every file call of the console goes (host_calls.h), which nothing
//   above the platform uses.
#pragma once

#include "console/bounded/bound.h"
#include "console/bounded/bounded_calls.h"
#include "console/bounded/bounded_number.h"
#include "console/bounded/bounded_reader.h"
#include "console/bounded/bounded_sweep.h"
#include "console/bounded/dead_shares.h"
#include "console/bounded/file_key.h"
#include "console/bounded/folder_queue.h"
#include "console/bounded/given_up_calls.h"
#include "console/bounded/host_calls.h"
#include "console/bounded/owed_deletes.h"
#include "console/bounded/refusal.h"
#include "console/bounded/share_mounts.h"
