// The table of the bounded layer's calls given up (nobody waits for them any more) until they
// end, by path: an open, a create or a look whose caller gave up after its bound, a read of
// the bounded reader in flight for longer than one bound. While one is given up on a path,
// every new bounded call or read of that path fails at once with error 71 ("Disk not ready"):
// it would only wait on the same file. Paths are named as the program names them and keyed by
// the file they name (path_key, file_key.h): "F:\POS\X", "\\REG1\C:\POS\X", ".\X" and
// "..\POS\X" are one entry when they map to one host file. Any thread.
#pragma once

#include <memory>
#include <string>

namespace con::bounded {

// A thread's call as the table sees it.
class GivenUpCall {
public:
    virtual ~GivenUpCall() = default;
    // Its call in flight is given up and has not ended.
    virtual bool is_given_up() const = 0;
    // It will never be given up again (its thread ends or has ended): the table forgets it.
    virtual bool is_over() const = 0;
};

// Puts `call` in the table under `path`, until it is over.
void note_given_up(const std::string& path, std::shared_ptr<const GivenUpCall> call);
// Puts `call`, which works on the whole folder `folder` (the start-up sweep of temporaries),
// in the table for the folder and every file in it, until it is over.
void note_given_up_folder(const std::string& folder, std::shared_ptr<const GivenUpCall> call);
// Whether a call on `path`, or on the whole folder that holds it, is given up and has not ended.
bool given_up_on(const std::string& path);
// Forgets every call (a reset of the platform's state: their threads are abandoned).
void forget_given_up();

}  // namespace con::bounded
