#include "kitchen/transfer_probe.h"

#include <chrono>
#include <thread>

#include "common/datafile.h"
#include "common/shared.h"
#include "console/bounded/layer.h"
#include "console/errors.h"
#include "console/state_registry.h"
#include "kitchen/state.h"

namespace kitchen {

namespace {

// How long one pass of a key wait waits for its probe's answer: a budget for the key, not a
// bound on the share. A probe that has not answered by then goes on, and a later pass takes
// its answer; only the layer's own bound (kShareBoundSeconds, for the probe's open and
// close) gives up on the file, and only the layer's rule says whether its folder is dead.
constexpr double kKeyProbeBudget = 0.050;

double& probe_budget() {
    static double budget = kKeyProbeBudget;
    return budget;
}

// One worker per file name; a probe opens and closes the file on it.
con::BoundedReader& probes() {
    static con::BoundedReader reader(nullptr, con::Create::NoCreate);
    return reader;
}

// A restart keeps no answer of the run before, and waits the standard time again.
[[maybe_unused]] const bool kProbesRegistered = con::register_state(con::StateGroup::Program, [] {
    ForgetTransferProbe();
    probe_budget() = kKeyProbeBudget;
});

}  // namespace

std::string TransferFilePath() { return common::DataFilePath(state().TransferExtension, ""); }

void ForgetTransferProbe() { probes().forget(); }

void SetTransferProbeBudget(double seconds) { probe_budget() = seconds; }

TransferProbe ProbeTransferFile() { return ProbeTransferFile(probe_budget()); }

TransferProbe ProbeTransferFile(double budget_seconds) {
    auto& sh = common::shared();
    common::arm_silent_handler();
    sh.ErrorFlag = 0;
    const std::string path = TransferFilePath();
    TransferProbe probe;
    // A file or folder the layer refuses (may_call_on) answers at once, as a failed open.
    probes().request(path);
    probes().wait(budget_seconds);
    con::BoundedAnswer answer = probes().answer(path);
    // A look that waits the layer's bound waits as the layer's calls do: on while the share
    // answers the read's steps, until the layer gives the read up one bound after the share's
    // last answer (may_call_on then refuses the file). Real time, on no program clock: the
    // read's thread runs on the real one.
    if (budget_seconds >= con::kShareBoundSeconds)
        while (answer.status == con::BoundedAnswer::Pending && con::may_call_on(path)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            probes().wait(0);
            answer = probes().answer(path);
        }
    // A read the layer gave up on while it resolved the name makes the folder dead, by the
    // layer's rule; one out past the key's budget alone does not.
    if (answer.status == con::BoundedAnswer::Pending && !con::may_call_on(path) &&
        probes().waits_on_folder(path))
        con::note_dead_share(con::folder_holding(path));
    if (answer.status == con::BoundedAnswer::Ready && answer.error == 0) {
        probe.found = true;
        probe.identity = answer.identity;
    } else {
        const bool answered = answer.status == con::BoundedAnswer::Ready;
        probe.error = answered ? answer.error : con::err::DiskNotReady;
        con::raise_error(probe.error, path);
        // Gone: nothing a take of this station left is there for another station to take
        // again, so the anchor such a take kept goes.
        if (probe.error == con::err::FileNotFound)
            common::KeepDataLockAnchor(state().TransferExtension, "", false);
    }
    common::disarm_handlers();
    return probe;
}

}  // namespace kitchen
