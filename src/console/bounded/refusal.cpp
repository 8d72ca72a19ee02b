/*
 * Asks three checks kept elsewhere whether a call may be made now: a given-up call on the file, a
 * dead share, a piling queue.
 */
#include "console/bounded/refusal.h"

#include "console/bounded/dead_shares.h"
#include "console/bounded/folder_queue.h"
#include "console/bounded/given_up_calls.h"

namespace con {

bool may_call_on(const std::string& path) {
    return !bounded::given_up_on(path) && !known_dead_share(path) && !bounded::queue_piles_up(path);
}

bool bounded_given_up_on(const std::string& path) { return bounded::given_up_on(path); }

}  // namespace con
