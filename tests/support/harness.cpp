/*
 * Runs program code headless under a key script. The fresh_ member is declared first, so its reset
 * happens before the constructor sets the clock, and it is destroyed last, after the driver. run
 * parses the script, installs a new ScriptDriver, runs the body through con::run_program and then
 * uninstalls the driver. The screen, cursor and sound queries read the platform's state directly.
 */
#include "support/harness.h"

#include <gtest/gtest.h>

#include "console/bounded/layer.h"

namespace testing_support {

namespace {

// A negative page means the page currently shown.
int page_or_shown(int page) { return page < 0 ? con::screen().visual_page() : page; }

}  // namespace

Harness::Harness(const std::string& clock) {
    auto vc = con::VirtualClock::from_text(clock);
    if (!vc) {
        // The test is marked as failed but carries on with the default clock text.
        ADD_FAILURE() << "Harness: bad clock text \"" << clock << "\"";
        vc = con::VirtualClock::from_text("12-15-2026 10:00:00");
    }
    con::set_clock(std::move(vc));
}

// A null clock selects the real program clock. clock() must not be used after this.
Harness::Harness(RealClock) { con::set_clock(nullptr); }

Harness::~Harness() = default;

void Harness::keys(const std::string& script) { script_ = script; }

void Harness::on_key(std::function<void(size_t)> hook) { hook_ = std::move(hook); }

int Harness::run(const std::function<void()>& body) {
    std::vector<con::headless::ScriptStep> steps;
    std::string error;
    // On a bad script, -1 is returned and both script_ and the previous driver are kept.
    if (!con::headless::parse_script(script_, steps, &error)) {
        ADD_FAILURE() << "Harness: key script \"" << script_ << "\": " << error;
        return -1;
    }
    // Each script is used once: the next run gets an empty script unless keys is called again.
    script_.clear();
    // The old driver is destroyed before the new one is built, so two drivers never exist at once.
    driver_.reset();
    driver_ = std::make_unique<con::headless::ScriptDriver>(std::move(steps));
    // The hook is passed to each new driver, so one set before any run applies to every later run.
    driver_->on_key(hook_);
    driver_->install();
    exit_ = {};
    int status = con::run_program(body, &exit_);
    driver_->uninstall();
    return status;
}

const std::vector<std::string>& Harness::snapshots() const {
    // Before the first run there is no driver, so an empty list is returned.
    static const std::vector<std::string> none;
    return driver_ ? driver_->snapshots() : none;
}

size_t Harness::keys_given() const { return driver_ ? driver_->keys_given() : 0; }

con::VirtualClock& Harness::clock() const { return *con::virtual_clock(); }

std::string Harness::row(int r) const { return con::cp437_to_utf8(row_bytes(r)); }

std::string Harness::row_bytes(int r, int page) const {
    return con::screen().row_text(page_or_shown(page), r);
}

uint8_t Harness::ch(int r, int c, int page) const {
    return con::screen().cell_char(page_or_shown(page), r, c);
}

uint8_t Harness::attr(int r, int c, int page) const {
    return con::screen().cell_attr(page_or_shown(page), r, c);
}

std::string Harness::screen() const { return con::headless::screen_text(); }

bool Harness::shows(const std::string& utf8) const {
    return screen().find(utf8) != std::string::npos;
}

std::vector<double> Harness::tones() const {
    std::vector<double> out;
    // Beeps are logged as 0 so they keep their place in the order.
    for (const auto& e : con::sound_log()) out.push_back(e.beep ? 0 : e.frequency);
    return out;
}

}  // namespace testing_support
