// Rings items into registers' POLE.DAT files the way a register does, each folder on its own
// schedule, and logs every item on standard output:
//
//   polesim [--items N] [--every MIN-MAX] [--welcome-every K] [--highlight-every K] FOLDER...
//
// Log line: FOLDER, counter, line 1, line 2 (20 bytes each as written), highlight, net, tax,
// total, separated by tabs. SIGINT or SIGTERM ends it after the item being written.
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/pole_file.h"
#include "support/pole_fixtures.h"

namespace {

namespace pole = common::pole;

const char* const kUsage =
    "usage: polesim [--items N] [--every MIN-MAX] [--welcome-every K] [--highlight-every K] "
    "FOLDER...\n";

struct Options {
    long items = -1;  // per folder; -1: endless
    long min_ms = 300, max_ms = 1500;
    long welcome_every = 0, highlight_every = 0;
    std::vector<std::string> folders;
};

struct Register {
    std::string folder;  // as given
    std::string file;    // its POLE.DAT
    std::string name;    // first 8 characters of the folder's name, upper case
    long items = 0;
    double due = 0;  // monotonic seconds
    int32_t net = 0, tax = 0;
};

volatile sig_atomic_t stopping = 0;

void on_signal(int) { stopping = 1; }

bool whole_number(const std::string& text, long& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && out >= 0;
}

bool parse_every(const std::string& text, Options& o) {
    size_t dash = text.find('-');
    return dash != std::string::npos && whole_number(text.substr(0, dash), o.min_ms) &&
           whole_number(text.substr(dash + 1), o.max_ms) && o.min_ms <= o.max_ms;
}

bool parse_options(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            o.folders.push_back(arg);
            continue;
        }
        if (i + 1 >= argc) return false;
        std::string value = argv[++i];
        bool ok = arg == "--items"             ? whole_number(value, o.items)
                  : arg == "--every"           ? parse_every(value, o)
                  : arg == "--welcome-every"   ? whole_number(value, o.welcome_every)
                  : arg == "--highlight-every" ? whole_number(value, o.highlight_every)
                                               : false;
        if (!ok) return false;
    }
    return !o.folders.empty();
}

std::string name_of(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    size_t slash = folder.find_last_of('/');
    std::string name = folder.substr(slash == std::string::npos ? 0 : slash + 1, 8);
    for (char& c : name) c = char(std::toupper((unsigned char)c));
    return name;
}

double monotonic_now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Sleeps until `when` unless a signal asks to stop first.
void sleep_until(double when) {
    timespec t;
    t.tv_sec = time_t(when);
    t.tv_nsec = long((when - double(t.tv_sec)) * 1e9);
    while (!stopping && clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

// The file's counter now (0 for a file too short to hold one).
int read_counter(const std::string& file) {
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot read " + file + ": " + std::strerror(errno));
    char bytes[pole::kCounterLength];
    ssize_t n = pread(fd, bytes, sizeof bytes, pole::kCounterOffset);
    close(fd);
    return common::DecodePoleCounter(std::string_view(bytes, n > 0 ? size_t(n) : 0)).value_or(0);
}

int next_counter(int counter) { return counter >= 32767 ? -32768 : counter + 1; }

bool every(long k, long n) { return n > 0 && k % n == 0; }

std::string money(int32_t cents) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d", cents / 100, cents % 100);
    return text;
}

// One item: a sale's next line, or (every K-th) a new sale's WELCOME with its totals restarted.
void ring_item(Register& r, const Options& o) {
    const long k = ++r.items;
    const int counter = next_counter(read_counter(r.file));
    const std::string tag = " #" + std::to_string(counter);
    int highlight = every(k, o.highlight_every) ? ((k / o.highlight_every) % 2 ? 1 : 2) : 0;
    common::PoleLines lines;
    if (every(k, o.welcome_every)) {
        lines = testing_support::pole_lines("WELCOME" + tag, r.name + tag, counter, highlight);
        r.net = r.tax = 0;
    } else {
        const int32_t price = testing_support::polesim_price(k);
        lines = testing_support::pole_lines(r.name + tag, money(price) + tag, counter, highlight);
        r.net += price;
        r.tax += testing_support::polesim_tax(price);
    }
    const common::PoleTotals totals = testing_support::pole_totals(r.net, r.tax, r.net + r.tax);
    testing_support::ring_pole_item(r.file, lines, totals);
    std::printf("%s\t%d\t%s\t%s\t%d\t%d\t%d\t%d\n", r.folder.c_str(), counter,
                lines.PoleLine1.c_str(), lines.PoleLine2.c_str(), highlight, totals.NetAmount,
                totals.TaxAmount, totals.TotalAmount);
    std::fflush(stdout);
}

// Opens (creating, never truncating) each folder's POLE.DAT, so a bad folder fails at once.
std::vector<Register> registers_of(const Options& o) {
    std::vector<Register> regs;
    for (const std::string& folder : o.folders) {
        Register r{folder, folder + (folder.back() == '/' ? "" : "/") + "POLE.DAT",
                   name_of(folder)};
        int fd = open(r.file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            throw std::runtime_error("cannot write " + r.file + ": " + std::strerror(errno));
        close(fd);
        regs.push_back(r);
    }
    return regs;
}

void install_signals() {
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);  // no SA_RESTART: a sleep ends at once
    sigaction(SIGTERM, &sa, nullptr);
}

Register* next_due(std::vector<Register>& regs, const Options& o) {
    Register* best = nullptr;
    for (Register& r : regs)
        if ((o.items < 0 || r.items < o.items) && (!best || r.due < best->due)) best = &r;
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse_options(argc, argv, o)) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    install_signals();
    try {
        std::vector<Register> regs = registers_of(o);
        std::mt19937 rng{std::random_device{}()};
        std::uniform_int_distribution<long> pause(o.min_ms, o.max_ms);
        const double start = monotonic_now();
        for (Register& r : regs) r.due = start + pause(rng) / 1000.0;
        while (Register* r = next_due(regs, o)) {
            sleep_until(r->due);
            if (stopping) break;
            ring_item(*r, o);
            r->due = monotonic_now() + pause(rng) / 1000.0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "polesim: %s\n", e.what());
        return 1;
    }
    return 0;
}
