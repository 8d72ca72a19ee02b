// The real window under Xvfb: a small program opens it, keys typed with xdotool reach the
// program as PC keys, the window shows the cells the program wrote (read back from the
// window's pixels and matched against the console's glyphs), Alt+Enter toggles full screen
// without reaching the program, and closing the window ends the program cleanly.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/screen.h"
#include "console/glyphs.h"
#include "console/render.h"
#include "support/fixtures.h"
#include "support/fixtures_kitchen.h"
#include "support/fixtures_transfer.h"
#include "support/installed.h"

// X's macros (None, Bool, ...) after everything else.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const kTitle = "window-smoke";

std::string find_in_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t at = 0;
    while (at <= all.size()) {
        const size_t end = all.find(':', at);
        const std::string dir =
            all.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return {};
}

// Starts `args` with `env` added to the environment; the child leaves CONSOLE unset so
// that the program opens its window.
pid_t spawn(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
            int keep_fd = -1, bool quiet = false) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // nothing outlives a test that dies
    if (quiet) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
    }
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    unsetenv("CONSOLE");
    unsetenv("CONSOLE_KEYS");
    unsetenv("CONSOLE_SCREEN");
    unsetenv("CONSOLE_CLOCK");
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keep_fd) close(fd);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// Waits up to `seconds` for the child; its exit status, or -1 when it did not end.
int wait_for_exit(pid_t pid, double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        if (Clock::now() > until) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool eventually(double seconds, const std::function<bool()>& done) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return true;
}

class WindowSmoke : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_UNLESS_INSTALLED(!find_in_path("Xvfb").empty(), "Xvfb (package xvfb)");
        SKIP_UNLESS_INSTALLED(!find_in_path("xdotool").empty(), "xdotool (package xdotool)");
        dir_ = fs::temp_directory_path() / ("windowsmoke-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        start_xvfb();
        glyphs_ = con::load_glyphs();
        for (int b = 255; b >= 1; --b) by_glyph_[glyphs_.glyphs[b]] = static_cast<char>(b);
        for (int b = 126; b >= 32; --b) by_glyph_[glyphs_.glyphs[b]] = static_cast<char>(b);
    }

    void TearDown() override {
        if (program_ > 0 && wait_for_exit(program_, 0) < 0) {
            kill(program_, SIGKILL);
            waitpid(program_, nullptr, 0);
        }
        if (display_) XCloseDisplay(display_);
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            if (wait_for_exit(xvfb_, 5) < 0) {
                kill(xvfb_, SIGKILL);
                waitpid(xvfb_, nullptr, 0);
            }
        }
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    void start_xvfb() {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        xvfb_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24",
                       "-nolisten", "tcp", "-noreset"},
                      {}, fds[1], true);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        display_name_ = ":" + number;
        display_ = XOpenDisplay(display_name_.c_str());
        ASSERT_NE(display_, nullptr);
        // A request about a window that went away must not end the test process.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }

    // `modes`: the smoke program's arguments, separated by blanks.
    void start_program(const std::string& modes = "") {
        exit_file_ = dir_ / "exit.txt";
        stats_file_ = dir_ / "stats.txt";
        std::vector<std::string> args{WINDOW_SMOKE_PROGRAM};
        std::istringstream words(modes);
        for (std::string word; words >> word;) args.push_back(word);
        program_ = spawn(args, {{"DISPLAY", display_name_},
                                {"WINDOW_SMOKE_EXIT_FILE", exit_file_.string()},
                                {"CONSOLE_WINDOW_STATS", stats_file_.string()},
                                {"ALSOFT_DRIVERS", "null"}});
        ASSERT_TRUE(eventually(10, [&] { return (window_ = find_window()) != 0; }))
            << "the window did not appear";
    }

    // A folder of the test's own named `folder`, with a copy of `program` in it.
    fs::path station_with(const char* program, const std::string& folder) {
        const fs::path station = dir_ / folder;
        fs::create_directories(station);
        fs::copy_file(program, station / fs::path(program).filename());
        return station;
    }

    // Starts the copy of the store's program `name` in `station` in its window and waits for
    // the window, which bears the program's name; false when none came.
    bool start_station(const fs::path& station, const std::string& name) {
        program_ = spawn({(station / name).string()},
                         {{"DISPLAY", display_name_}, {"ALSOFT_DRIVERS", "null"}});
        return eventually(10, [&] { return (window_ = find_window(name)) != 0; });
    }

    Window find_window(const std::string& title = kTitle) {
        Window root_return, parent, *children = nullptr;
        unsigned n = 0;
        Window found = 0;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root_return, &parent, &children,
                        &n))
            return 0;
        for (unsigned i = 0; i < n && !found; ++i) {
            char* name = nullptr;
            XWindowAttributes a;
            if (XFetchName(display_, children[i], &name) && name) {
                if (std::string(name) == title && XGetWindowAttributes(display_, children[i], &a) &&
                    a.map_state == IsViewable)
                    found = children[i];
                XFree(name);
            }
        }
        if (children) XFree(children);
        return found;
    }

    void xdotool(const std::vector<std::string>& words) {
        std::vector<std::string> args{"xdotool"};
        args.insert(args.end(), words.begin(), words.end());
        const pid_t pid = spawn(args, {{"DISPLAY", display_name_}});
        ASSERT_EQ(wait_for_exit(pid, 10), 0) << "xdotool " << words.front();
    }

    void type(const std::vector<std::string>& keys) {
        xdotool({"windowfocus", "--sync", std::to_string(window_)});
        std::vector<std::string> words{"key", "--delay", "40"};
        words.insert(words.end(), keys.begin(), keys.end());
        xdotool(words);
    }

    // The window's pixels as 0xRRGGBB, taken from the screen where the window is.
    bool grab(std::vector<uint32_t>& px, int& w, int& h) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display_, window_, &a)) return false;
        const Window root = DefaultRootWindow(display_);
        int x0 = 0, y0 = 0;
        Window child;
        if (!XTranslateCoordinates(display_, window_, root, 0, 0, &x0, &y0, &child)) return false;
        w = std::min(a.width, DisplayWidth(display_, DefaultScreen(display_)) - x0);
        h = std::min(a.height, DisplayHeight(display_, DefaultScreen(display_)) - y0);
        if (x0 < 0 || y0 < 0) {
            // With no window manager the window lands at -1,-1; bring all of it on screen.
            XMoveWindow(display_, window_, 0, 0);
            XSync(display_, False);
            return false;
        }
        if (w <= 0 || h <= 0) return false;
        XImage* img = XGetImage(display_, root, x0, y0, static_cast<unsigned>(w),
                                static_cast<unsigned>(h), AllPlanes, ZPixmap);
        if (!img) return false;
        auto channel = [](unsigned long p, unsigned long mask) {
            return mask ? static_cast<uint32_t>((p & mask) >> __builtin_ctzl(mask)) : 0u;
        };
        px.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned long p = XGetPixel(img, x, y);
                px[static_cast<size_t>(y) * w + x] = channel(p, img->red_mask) << 16 |
                                                     channel(p, img->green_mask) << 8 |
                                                     channel(p, img->blue_mask);
            }
        XDestroyImage(img);
        return true;
    }

    // The window's client area and its pixel at (x, y) (0xRRGGBB), or false.
    bool window_shows(int width, int height, int x, int y, uint32_t colour) {
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        XWindowAttributes a;
        return XGetWindowAttributes(display_, window_, &a) && a.width == width &&
               a.height == height && grab(px, w, h) && w == width && h == height &&
               px[static_cast<size_t>(y) * w + x] == colour;
    }

    // The text of row `row`, columns 1..`cols`, read from the window's pixels: each cell
    // must be drawn in `fg` on `bg` exactly as one of the console's glyphs ("?" if not).
    std::string shown_row(int row, int cols, int fg, int bg) {
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        if (!grab(px, w, h) || w < con::kFrameWidth || h < con::kFrameHeight) return "(no window)";
        const uint32_t fg_rgb = con::default_rgb(fg), bg_rgb = con::default_rgb(bg);
        std::string text;
        for (int c = 0; c < cols; ++c) {
            con::Glyph g{};
            bool clean = true;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 8; ++x) {
                    const uint32_t p = px[static_cast<size_t>((row - 1) * 16 + y) * w + c * 8 + x];
                    if (p == fg_rgb) g[y] |= static_cast<uint8_t>(0x80 >> x);
                    else if (p != bg_rgb) clean = false;
                }
            const auto it = by_glyph_.find(g);
            text += clean && it != by_glyph_.end() ? it->second : '?';
        }
        return text;
    }

    bool row_shows(int row, const std::string& want, int fg = 7, int bg = 0) {
        return shown_row(row, static_cast<int>(want.size()), fg, bg) == want;
    }

    // `text` from (row, column) in `fg` on `bg`; the cells before it in any colours ("?").
    bool shows_at(int row, int column, const std::string& text, int fg, int bg) {
        const std::string shown =
            shown_row(row, column + static_cast<int>(text.size()) - 1, fg, bg);
        return shown.size() >= text.size() && shown.substr(shown.size() - text.size()) == text;
    }

    void send_close() {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = window_;
        ev.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window_, False, NoEventMask, &ev);
        XFlush(display_);
    }

    // The program's exit status once it has ended (-1 when it did not within 10 s).
    int program_status() {
        const int status = wait_for_exit(program_, 10);
        if (status >= 0) program_ = -1;  // else TearDown ends it
        return status;
    }

    // The window's figures as its stats file last gave them (all zero when there is none).
    struct Stats {
        long long frames = 0, cells = 0, bytes = 0, wakeups = 0;
        Stats operator-(const Stats& o) const {
            return {frames - o.frames, cells - o.cells, bytes - o.bytes, wakeups - o.wakeups};
        }
    };
    Stats window_stats() const {
        // The window writes the line over itself: two reads alike are one write whole.
        std::string line, again = read_all(stats_file_);
        do line = again, again = read_all(stats_file_);
        while (line != again);
        std::istringstream in(line);
        Stats s;
        std::string word;
        while (in >> word) {
            long long value = 0;
            in >> value;
            if (word == "frames") s.frames = value;
            else if (word == "cells") s.cells = value;
            else if (word == "bytes") s.bytes = value;
            else if (word == "wakeups") s.wakeups = value;
        }
        return s;
    }

#ifdef KITCHEN_PROGRAM
    // A kitchen station of kitchen 1 in the folder "kitchen": `settings` beside the program,
    // its data folder DATA beside it with the store SHOP (codes 1-5) and `orders` waiting.
    fs::path kitchen_station(const testing_support::KitchenSettingsImage& settings,
                             const std::vector<testing_support::TransferOrder>& orders) {
        const fs::path station = station_with(KITCHEN_PROGRAM, "kitchen");
        fs::create_directories(station / "DATA");
        testing_support::write_kitchen_settings(station.string(), settings);
        testing_support::StoreFileImage store;
        store.kitchen1_first = 1;
        store.kitchen1_last = 5;
        testing_support::write_store_file((station / "DATA" / "SHOP.POS").string(), store);
        testing_support::append_transfer_orders((station / "DATA" / "SHOP.KIT").string(), orders);
        return station;
    }

    // Starts the kitchen of `station` in its window, past its banner and title screens.
    void open_kitchen(const fs::path& station) {
        ASSERT_TRUE(start_station(station, "kitchen")) << "the window did not appear";
        ASSERT_TRUE(eventually(10, [&] { return shows_at(22, 34, "Press any key.", 11, 1); }))
            << "row 22 shows \"" << shown_row(22, 48, 11, 1) << "\"";
        type({"Return"});
        ASSERT_TRUE(eventually(10, [&] { return shows_at(22, 57, "Press [RETURN] or", 15, 5); }));
        type({"Return"});
    }

    // [ESC] to the quit menu, "1", and the end through the good-bye screen.
    void quit_kitchen() {
        type({"Escape"});
        ASSERT_TRUE(eventually(10, [&] { return shows_at(12, 30, "1. Quit program.", 15, 5); }));
        type({"1"});
        ASSERT_TRUE(
            eventually(10, [&] { return shows_at(25, 1, "Press any key to continue", 15, 0); }))
            << "row 25 shows \"" << shown_row(25, 25, 15, 0) << "\"";
        type({"x"});
        EXPECT_EQ(program_status(), 0);
    }
#endif

    static std::string read_all(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    bool exit_hook_ran() const {
        std::ifstream in(exit_file_);
        std::string word;
        in >> word;
        return word == "closed";
    }

    fs::path dir_, exit_file_, stats_file_;
    pid_t xvfb_ = -1, program_ = -1;
    std::string display_name_;
    Display* display_ = nullptr;
    Window window_ = 0;
    con::GlyphSet glyphs_;
    std::map<con::Glyph, char> by_glyph_;
};

TEST_F(WindowSmoke, KeysReachTheProgramAndTheWindowShowsItsCells) {
    start_program();
    ASSERT_TRUE(eventually(10, [&] { return row_shows(1, " Window smoke test ", 15, 1); }))
        << "row 1 shows \"" << shown_row(1, 19, 15, 1) << "\"";
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(display_, window_, &a));
    EXPECT_EQ(a.width, 640);
    EXPECT_EQ(a.height, 400);

    type({"F1", "alt+1", "shift+Tab", "Down", "Return", "ctrl+Return", "a"});
    const std::vector<std::string> want = {"0,59", "0,120", "0,15", "0,80", "13", "10", "97"};
    // Key i is on row 3 + i from column 1 + 3 i: the window draws a change in the middle
    // of a row where it is.
    const int last = static_cast<int>(want.size()) - 1;
    eventually(10, [&] { return shows_at(3 + last, 1 + 3 * last, want.back(), 7, 0); });
    for (int i = 0; i <= last; ++i)
        EXPECT_EQ(shown_row(3 + i, 3 * i + 8, 7, 0),
                  std::string(3 * i, ' ') + want[i] + std::string(8 - want[i].size(), ' '))
            << "key " << i + 1;

    // Alt+Enter: full screen and back, and no key for the program.
    type({"alt+Return"});
    EXPECT_TRUE(eventually(5,
                           [&] {
                               return XGetWindowAttributes(display_, window_, &a) &&
                                      a.width == 800 && a.height == 600;
                           }))
        << "full screen: " << a.width << " x " << a.height;
    type({"alt+Return"});
    EXPECT_TRUE(eventually(5,
                           [&] {
                               return XGetWindowAttributes(display_, window_, &a) &&
                                      a.width == 640 && a.height == 400;
                           }))
        << "back in the window: " << a.width << " x " << a.height;
    type({"b"});
    EXPECT_TRUE(eventually(5, [&] { return shows_at(10, 22, "98  ", 7, 0); }))
        << "the next key after Alt+Enter is on row 10: \"" << shown_row(10, 26, 7, 0) << "\"";

    // Closing the window ends the program through its exit hooks, with status 0.
    send_close();
    EXPECT_EQ(program_status(), 0);
    EXPECT_TRUE(exit_hook_ran());
}

TEST_F(WindowSmoke, TheClientAreaTakesTheSizeOfTheShownScreen) {
    start_program("surface");
    EXPECT_TRUE(eventually(10, [&] { return window_shows(800, 600, 400, 300, 0x141E28); }))
        << "the surface's background at the centre of an 800 x 600 client area";
    EXPECT_TRUE(window_shows(800, 600, 15, 15, 0x0080FF)) << "its second block";
    EXPECT_TRUE(window_shows(800, 600, 16, 0, 0x141E28));
    type({"a"});
    EXPECT_TRUE(eventually(10,
                           [&] {
                               XWindowAttributes a;
                               return XGetWindowAttributes(display_, window_, &a) &&
                                      a.width == 640 && a.height == 400 &&
                                      row_shows(1, " Window smoke test ", 15, 1);
                           }))
        << "back to the text screen: row 1 shows \"" << shown_row(1, 19, 15, 1) << "\"";
    type({"Escape"});
    EXPECT_EQ(program_status(), 0);
}

TEST_F(WindowSmoke, ALostDisplayEndsTheProgramThroughItsExitHooks) {
    start_program();
    ASSERT_TRUE(eventually(10, [&] { return row_shows(1, " Window smoke test ", 15, 1); }));
    XCloseDisplay(display_);
    display_ = nullptr;
    kill(xvfb_, SIGKILL);
    waitpid(xvfb_, nullptr, 0);
    xvfb_ = -1;
    EXPECT_EQ(program_status(), 1);
    EXPECT_TRUE(exit_hook_ran()) << "before the process ended";
}

TEST_F(WindowSmoke, AltAndTheKeypadTypeAByteByItsNumber) {
    start_program();
    ASSERT_TRUE(eventually(10, [&] { return row_shows(1, " Window smoke test ", 15, 1); }));
    xdotool({"windowfocus", "--sync", std::to_string(window_)});
    xdotool({"keydown", "--delay", "40", "Alt_L", "KP_1", "KP_4", "KP_2"});
    xdotool({"keyup", "--delay", "40", "KP_2", "Alt_L"});
    type({"alt+1"});  // Alt with the main row's digits is unchanged
    EXPECT_TRUE(eventually(5, [&] { return shows_at(4, 4, "0,120", 7, 0); }))
        << "row 4 shows \"" << shown_row(4, 9, 7, 0) << "\"";
    EXPECT_EQ(shown_row(3, 6, 7, 0), "142   ") << "the keypad's digits give one byte";
}

TEST_F(WindowSmoke, EscEndsTheProgramAndTheWindowCloses) {
    start_program();
    ASSERT_TRUE(eventually(10, [&] { return row_shows(1, " Window smoke test ", 15, 1); }));
    type({"Escape"});
    EXPECT_EQ(program_status(), 0);
    EXPECT_EQ(find_window(), 0u);
}

// The figures the window keeps (CONSOLE_WINDOW_STATS) over an idle stretch and over keys.
// A text cell is 8 x 16 pixels, 4 bytes each in the texture.
constexpr long long kCellBytes = 8 * 16 * 4;

TEST_F(WindowSmoke, AnIdleWindowWithNothingBlinkingNeitherWakesNorDraws) {
    struct Case {
        const char* mode;
        std::function<bool()> shown;
        long long first_frame_cells;  // a pixel screen has none
    };
    const std::vector<Case> cases = {
        {"hidden", [&] { return row_shows(1, " Window smoke test ", 15, 1); }, 80 * 25},
        {"surface", [&] { return window_shows(800, 600, 400, 300, 0x141E28); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        start_program(c.mode);
        ASSERT_TRUE(eventually(10, c.shown));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the first frames
        // Their figures, written once they show.
        Stats before;
        eventually(10, [&] {
            before = window_stats();
            return before.frames > 0 && before.cells >= c.first_frame_cells && before.bytes > 0;
        });
        EXPECT_GT(before.frames, 0) << "no frame counted";
        EXPECT_GE(before.cells, c.first_frame_cells);
        EXPECT_GT(before.bytes, 0);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const Stats idle = window_stats() - before;
        EXPECT_EQ(idle.wakeups, 0);
        EXPECT_EQ(idle.frames, 0);
        EXPECT_EQ(idle.cells, 0);
        EXPECT_EQ(idle.bytes, 0);
        type({"Escape"});
        if (std::string(c.mode) == "surface") type({"Escape"});  // the text screen's first
        EXPECT_EQ(program_status(), 0);
    }
}

TEST_F(WindowSmoke, AnIdleBlinkingCursorCostsOneCellAndOneWakeUpAnEdge) {
    start_program();
    ASSERT_TRUE(eventually(10, [&] { return row_shows(1, " Window smoke test ", 15, 1); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Stats before = window_stats();
    const auto from = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const Stats idle = window_stats() - before;
    // An edge every 16/70 s; the file may lag an edge at either end.
    const double edges = std::chrono::duration<double>(Clock::now() - from).count() * 70 / 16;
    EXPECT_NEAR(static_cast<double>(idle.frames), edges, 2.0);
    EXPECT_EQ(idle.cells, idle.frames) << "one cell an edge";
    EXPECT_EQ(idle.bytes, idle.cells * kCellBytes);
    EXPECT_NEAR(static_cast<double>(idle.wakeups), static_cast<double>(idle.frames), 1.0)
        << "one wake-up an edge";
    type({"Escape"});
    EXPECT_EQ(program_status(), 0);
}

TEST_F(WindowSmoke, AKeyTypedIntoAFieldDrawsItsCellAndTheCursorsNext) {
    const std::vector<std::string> keys(10, "a");
    const std::string typed(keys.size(), 'a');
    const auto count = static_cast<long long>(keys.size());
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "cursor hidden" : "cursor shown");
        start_program(hidden ? "field hidden" : "field");
        ASSERT_TRUE(eventually(10, [&] { return row_shows(1, " Window smoke test ", 15, 1); }));
        xdotool({"windowfocus", "--sync", std::to_string(window_)});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const Stats before = window_stats();
        type(keys);
        ASSERT_TRUE(eventually(10, [&] { return row_shows(25, typed); }))
            << "row 25 shows \"" << shown_row(25, 10, 7, 0) << "\"";
        // The figures of the last key's frame, written once it shows.
        Stats typing;
        eventually(10, [&] {
            typing = window_stats() - before;
            return typing.cells - (hidden ? 0 : typing.frames) >= count;
        });
        if (hidden) {
            EXPECT_EQ(typing.cells, count) << "one cell a key";
            EXPECT_GE(typing.frames, 1);
            EXPECT_LE(typing.frames, count);
        } else {
            // A key's frame draws two cells, the typed one and the cursor's next; a blink's
            // frame the cursor's one (also when it comes with a key's).
            EXPECT_EQ(typing.cells - typing.frames, count) << "one cell a key beside the blinks";
        }
        EXPECT_EQ(typing.bytes, typing.cells * kCellBytes);
        EXPECT_LE(typing.wakeups, 3 * count + typing.frames)
            << "a key's press, its release and the program's change";
        type({"Escape"});
        EXPECT_EQ(program_status(), 0);
    }
}

#ifdef LOOKUP_PROGRAM
// lookup in its window: the opening screens, the setup menu drawn, the mode chosen and
// stored, the end through the good-bye screen.
TEST_F(WindowSmoke, LookupRunsInItsWindow) {
    const fs::path station = station_with(LOOKUP_PROGRAM, "station");
    ASSERT_TRUE(start_station(station, "lookup")) << "the window did not appear";
    ASSERT_TRUE(eventually(10, [&] { return shows_at(22, 34, "Press any key.", 3, 0); }))
        << "row 22 shows \"" << shown_row(22, 48, 3, 0) << "\"";
    type({"Return"});
    ASSERT_TRUE(eventually(10, [&] { return shows_at(22, 57, "Press [RETURN] or", 15, 5); }));
    type({"Return"});
    ASSERT_TRUE(eventually(10, [&] { return shows_at(8, 20, " 1. Go to lookup screen. ", 15, 3); }))
        << "row 8 shows \"" << shown_row(8, 44, 15, 3) << "\"";
    type({"4", "Return", "Down", "Return"});
    EXPECT_TRUE(eventually(10, [&] {
        std::ifstream in(station / "LOOKUP.DAT", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return bytes.size() == 60 && bytes[56] == 2;
    })) << "the mode is stored";
    type({"Escape"});
    ASSERT_TRUE(eventually(10, [&] { return shows_at(25, 1, "Press any key to continue", 15, 4); }))
        << "row 25 shows \"" << shown_row(25, 25, 15, 4) << "\"";
    type({"x"});
    EXPECT_EQ(program_status(), 0);
}
#endif

#ifdef BRIMLET_PROGRAM
// brimlet in its window: the banner's quick-start prompt, the welcome screen, the mode menu,
// and the end through the good-bye screen, which ends the program without a prompt.
TEST_F(WindowSmoke, BrimletRunsInItsWindow) {
    const fs::path station = station_with(BRIMLET_PROGRAM, "pole");
    ASSERT_TRUE(start_station(station, "brimlet")) << "the window did not appear";
    ASSERT_TRUE(
        eventually(10, [&] { return shows_at(22, 25, "Press [TAB] for quick start,", 1, 3); }))
        << "row 22 shows \"" << shown_row(22, 52, 1, 3) << "\"";
    type({"x"});
    ASSERT_TRUE(eventually(10, [&] { return shows_at(22, 57, "Press [RETURN] or", 15, 5); }));
    type({"Return"});
    ASSERT_TRUE(
        eventually(10, [&] { return shows_at(4, 8, " 1. 6 line display, BIG CHARACTERS", 15, 3); }))
        << "row 4 shows \"" << shown_row(4, 42, 15, 3) << "\"";
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(display_, window_, &a));
    EXPECT_EQ(a.width, 640);  // the menu on the 80 x 25 text screen
    EXPECT_EQ(a.height, 400);
    type({"9", "Return"});
    EXPECT_EQ(program_status(), 0);
}

// brimlet's mode 5 in its window: the 800 x 600 surface fills the client area in the chosen
// screen colour, the register's item on row 16 of the 32-pixel Courier rows in the text
// colour; ESC goes back to the menu at 640 x 400.
TEST_F(WindowSmoke, BrimletModeFiveFillsItsWindow) {
    const fs::path station = station_with(BRIMLET_PROGRAM, "pole5");
    std::string settings(120, '\0');
    settings.replace(0, 60, std::string(60, ' '));  // no folder: the program's own
    settings.replace(61, 6, std::string("\xff\xff\x00\x00\x00\x96", 6));  // yellow on dark blue
    std::string pole = std::string("WINDOW ITEM         ") + "1 @ 1.00            ";
    pole += std::string(18, '\0') + std::string("\x01\x00", 2) + std::string(20, '\0');
    for (const auto& [name, bytes] :
         {std::pair{"PATH.DAT", settings}, std::pair{"POLE.DAT", pole}}) {
        std::ofstream out(station / name, std::ios::binary);
        out << bytes;
    }
    ASSERT_TRUE(start_station(station, "brimlet")) << "the window did not appear";
    ASSERT_TRUE(
        eventually(10, [&] { return shows_at(22, 25, "Press [TAB] for quick start,", 1, 3); }));
    type({"x"});
    ASSERT_TRUE(eventually(10, [&] { return shows_at(22, 57, "Press [RETURN] or", 15, 5); }));
    type({"Return"});
    ASSERT_TRUE(eventually(
        10, [&] { return shows_at(4, 8, " 1. 6 line display, BIG CHARACTERS", 15, 3); }));
    type({"5", "Return"});
    ASSERT_TRUE(eventually(10, [&] { return window_shows(800, 600, 799, 599, 0x000096); }))
        << "no 800 x 600 surface in the screen colour";
    EXPECT_TRUE(eventually(10, [&] {
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        if (!grab(px, w, h) || w != 800 || h != 600) return false;
        int text = 0;
        for (int y = 15 * 32; y < 16 * 32; ++y)
            for (int x = 0; x < 400; ++x)
                text += px[static_cast<size_t>(y) * w + x] == 0xFFFF00 ? 1 : 0;
        return text > 100;
    })) << "the item's row";
    type({"Escape"});
    EXPECT_TRUE(eventually(10, [&] { return shows_at(2, 30, "ENTER SCREEN MODE", 15, 1); }))
        << "row 2 shows \"" << shown_row(2, 46, 15, 1) << "\"";
    type({"9", "Return"});
    EXPECT_EQ(program_status(), 0);
}
#endif

#ifdef KITCHEN_PROGRAM
// kitchen in its window: banner and title screen, the waiting order on the order screen,
// the quit menu and the end through the good-bye screen.
TEST_F(WindowSmoke, KitchenRunsInItsWindow) {
    const fs::path station = kitchen_station(
        testing_support::kitchen_settings("DATA\\", "SHOP", 1),
        {{"10001", "TABLE 4", "0001", {testing_support::transfer_item("BURGER", 1000)}}});
    open_kitchen(station);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(eventually(10, [&] { return shows_at(3, 8, "TRANS 10001", 15, 3); }))
        << "row 3 shows \"" << shown_row(3, 18, 15, 3) << "\"";
    quit_kitchen();
}

// kitchen set up to print only, its printer failing (LPT9:, which no device stands for), in
// its window with two orders waiting: the PRINTER ERROR dialog takes the keys typed into the
// window. Each key is typed once the list shows the highlight that says it waits for it (the
// list drops what was typed while the dialog sounded): "3" highlights the third choice and
// [ENTER] switches the quick trap, "2" and [ENTER] end the print into NULL, and the second
// order's dialog opens on the first choice again. Then the print-only screen, [ESC], and the
// quit menu.
TEST_F(WindowSmoke, KitchenPrintOnlyDialogTakesItsKeysInItsWindow) {
    testing_support::KitchenSettingsImage settings =
        testing_support::kitchen_settings("DATA\\", "SHOP", 1);
    settings.options[1] = 1;  // receipts printed
    settings.options[2] = 1;  // print only
    settings.printer_port = "LPT9:";
    const fs::path station = kitchen_station(
        settings, {{"10001", "TABLE 4", "0001", {testing_support::transfer_item("BURGER", 1000)}},
                   {"10002", "SMITH", "0002", {testing_support::transfer_item("SALAD", 1000)}}});
    const std::string fixed = "1. Problem is fixed, resume printing.";
    const std::string end = "2. Problem unknown or insurmountable, end printing.";
    const std::string trap_off = "3. Turn off quick printer error trap.";
    const std::string trap_on = "3. Turn on quick printer error trap.";
    // The choices sit on rows 20-22 from column 15, the one highlighted white on cyan, the
    // others white on blue.
    auto highlighted = [&](int choice, const std::string& text) {
        return shows_at(19 + choice, 15, text, 15, 3);
    };
    auto printed_into_null = [&](const std::string& trans) {
        return eventually(10, [&] {
            return read_all(station / "NULL").find("TRANS " + trans) != std::string::npos;
        });
    };
    open_kitchen(station);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(
        eventually(10, [&] { return highlighted(1, fixed) && shows_at(22, 15, trap_off, 15, 1); }))
        << "row 20 shows \"" << shown_row(20, 52, 15, 3) << "\"";
    EXPECT_TRUE(shows_at(19, 34, "Choose......", 15, 1));
    type({"3"});
    ASSERT_TRUE(eventually(10, [&] { return highlighted(3, trap_off); }))
        << "row 22 shows \"" << shown_row(22, 52, 15, 3) << "\"";
    type({"Return"});
    // The open is tried again and fails again: the dialog again, the trap now off.
    ASSERT_TRUE(
        eventually(10, [&] { return highlighted(1, fixed) && shows_at(22, 15, trap_on, 15, 1); }))
        << "row 22 shows \"" << shown_row(22, 52, 15, 1) << "\"";
    type({"2"});
    ASSERT_TRUE(eventually(10, [&] { return highlighted(2, end); }));
    type({"Return"});
    ASSERT_TRUE(printed_into_null("10001"));
    // The second order's dialog: the first choice highlighted again.
    ASSERT_TRUE(
        eventually(10, [&] { return highlighted(1, fixed) && shows_at(22, 15, trap_on, 15, 1); }))
        << "row 20 shows \"" << shown_row(20, 52, 15, 3) << "\"";
    type({"2"});
    ASSERT_TRUE(eventually(10, [&] { return highlighted(2, end); }));
    type({"Return"});
    ASSERT_TRUE(printed_into_null("10002"));
    ASSERT_TRUE(
        eventually(10, [&] { return shows_at(12, 27, "up to print receipts only.", 15, 1); }))
        << "row 12 shows \"" << shown_row(12, 52, 15, 1) << "\"";
    quit_kitchen();
    EXPECT_FALSE(fs::exists(station / "DATA" / "SHOP.KIT"));
    EXPECT_FALSE(fs::exists(station / "SHOP.KTJ"));
}
#endif

#ifdef MONITOR_PROGRAM
// monitor in its window: the opening screens, the setup and the assignment saved, the key
// help page, the monitor screen with its active panel, the end through the good-bye screen.
TEST_F(WindowSmoke, MonitorRunsInItsWindow) {
    const fs::path office = station_with(MONITOR_PROGRAM, "office");
    ASSERT_TRUE(start_station(office, "monitor")) << "the window did not appear";
    ASSERT_TRUE(eventually(10, [&] { return shows_at(22, 34, "Press any key.", 11, 3); }))
        << "row 22 shows \"" << shown_row(22, 48, 11, 3) << "\"";
    type({"Return"});
    ASSERT_TRUE(eventually(10, [&] { return shows_at(22, 57, "Press [RETURN] or", 15, 5); }));
    type({"Return"});
    ASSERT_TRUE(eventually(10, [&] { return shows_at(1, 25, "Enter register file name", 15, 1); }));
    type({"Escape"});
    ASSERT_TRUE(eventually(10, [&] { return shows_at(1, 28, "Assign PATHs to windows.", 15, 1); }));
    type({"Escape"});
    ASSERT_TRUE(eventually(10, [&] { return shows_at(1, 1, "On next screen....", 15, 1); }));
    type({"x"});
    ASSERT_TRUE(eventually(10, [&] { return shows_at(1, 11, "ACTIVE", 15, 1); }))
        << "row 1 shows \"" << shown_row(1, 16, 15, 1) << "\"";
    type({"Escape"});
    ASSERT_TRUE(eventually(10, [&] { return shows_at(22, 57, "Press [RETURN] or", 15, 5); }));
    type({"Escape"});
    ASSERT_TRUE(eventually(10, [&] { return shows_at(25, 1, "Press any key to continue", 15, 4); }))
        << "row 25 shows \"" << shown_row(25, 25, 15, 4) << "\"";
    type({"x"});
    EXPECT_EQ(program_status(), 0);
    EXPECT_EQ(fs::file_size(office / "DOVRANE.DAT"), 1760u);
}
#endif

}  // namespace
