// Calls on a file open by number whose share may stop answering, bounded as the bounded
// calls are (bounded_calls.h): the length, a read of a byte range and the close. The length and
// the read run on the file's descriptor on the bounded calls' thread, which the program thread
// waits for at most kShareBoundSeconds; the close goes to the queue of the file's folder,
// after the last call given up that still uses the descriptor. A call that gives up fails with error 71 ("Disk not ready"), puts the file's
// name in the table of calls given up (the bounded calls and reads of that name that follow
// fail at once while it is given up) and makes its share known dead (dead_shares.h), so that
// the rest of the key waits on that share no more. Only for files that the caller reads through
// this number: writes and syncs are the mount's to time out.
#pragma once

#include <cstddef>
#include <string>

namespace con {

// file_length of the record file `number`; -1 with error 71 raised at "LOF #n" when it has not
// answered in time (other failures raise their own error). A file missing at its open is 0.
long long file_length_bounded(int number);

// file_read_at of the record file `number`: up to `length` bytes at `offset`, fewer at the end
// of the file; false with error 71 raised at "GET #n" when it has not answered in time.
bool file_read_at_bounded(int number, long long offset, size_t length, std::string& out);

// file_close of `number` when its file was only read through it: the descriptor goes to the
// queue of its folder, which is waited for at most kShareBoundSeconds (not at all while its
// name's call is given up or its share known dead); one that has not closed by then makes
// its share known dead, and the locks of its open go once the share answers. Raises nothing.
void file_close_bounded(int number);

}  // namespace con
