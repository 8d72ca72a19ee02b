/*
 * Sends program output to printer devices opened under file numbers: a port text such as
 * "COM1:9600,N,8" is mapped to a device path through CONSOLE_PRINTERS or built-in defaults, opened
 * non-blocking and classified by what the descriptor turns out to be. The ports table, indexed by
 * file number, is shared state guarded by ports_mutex; each public call does its device work under
 * that mutex and raises any error only after releasing it. Writes and closes loop against a
 * time-out that restarts on every sign of progress, with the kind of device choosing how to wait.
 * Discarding and the Program state reset close ports without waiting, handing a serial close that
 * still holds output to its device folder's queue.
 */
#include "console/printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "console/bounded/layer.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/printer_termios.h"
#include "console/state_registry.h"
#include "console/unique_fd.h"

namespace con {

namespace {

// Printer time-out in seconds when CONSOLE_PRINTER_TIMEOUT is unset or unusable.
constexpr double kDefaultTimeout = 10.0;
// Character-device major numbers that kind_of uses to tell a parallel printer from a USB printer.
constexpr int kLpMajor = 6, kUsbLpMajor = 180;
constexpr int kPauseMs = 20;  // between tries while a device without poll() is full

using Clock = std::chrono::steady_clock;

// Decides how writes wait and how closing drains.
enum class Kind { File, Fifo, Tty, Lp, UsbLp, Other };

struct Port {
    UniqueFd fd;
    Kind kind = Kind::Other;
    std::string port;    // the port text it was opened by
    std::string device;  // the device file it opened
    double timeout = kDefaultTimeout;
};

std::mutex ports_mutex;
// Indexed directly by file number 1..kMaxFileNumber; slot 0 is never used.
std::array<std::unique_ptr<Port>, kMaxFileNumber + 1> ports;

struct DeviceEntry {
    std::string path;
    bool rtscts = false, xonxoff = false;
};

// "LPT1=/dev/usb/lp0;COM1=/dev/ttyUSB0,rtscts" -> name -> entry.
std::map<std::string, DeviceEntry> device_table() {
    // Parsed afresh on each call. Items without '=' are skipped and a repeated name keeps the last
    // entry; after the path, only "rtscts" and "xonxoff" set flags and other words are ignored.
    // The loop runs at least once, so "LPT1=" gives an empty path.
    std::map<std::string, DeviceEntry> table;
    const char* env = std::getenv("CONSOLE_PRINTERS");
    std::string_view rest = env ? env : "";
    while (!rest.empty()) {
        const size_t semi = rest.find(';');
        std::string_view item = rest.substr(0, semi);
        rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
        const size_t eq = item.find('=');
        if (eq == std::string_view::npos) continue;
        DeviceEntry e;
        std::string_view value = item.substr(eq + 1);
        for (bool first = true; !value.empty() || first; first = false) {
            const size_t comma = value.find(',');
            const std::string_view part = value.substr(0, comma);
            if (first) e.path = std::string(part);
            e.rtscts |= !first && part == "rtscts";
            e.xonxoff |= !first && part == "xonxoff";
            value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
        }
        table[std::string(item.substr(0, eq))] = e;
    }
    return table;
}

bool exists(const char* path) {
    struct stat st;
    return host::stat(path, &st) == 0;
}

// Any other name gives an empty path, and opening it then fails.
std::string default_device(const std::string& name) {
    if (name == "LPT1") return exists("/dev/usb/lp0") ? "/dev/usb/lp0" : "/dev/lp0";
    if (name == "LPT2") return exists("/dev/usb/lp1") ? "/dev/usb/lp1" : "/dev/lp1";
    if (name == "COM1") return "/dev/ttyS0";
    if (name == "COM2") return "/dev/ttyS1";
    return "";
}

DeviceEntry entry_of(std::string_view port) {
    // The name is the first four characters, so "COM1:9600,N" looks up "COM1".
    const std::string name(port.substr(0, 4));
    auto table = device_table();
    auto it = table.find(name);
    if (it != table.end()) return it->second;
    return DeviceEntry{default_device(name)};
}

bool is_parallel(std::string_view port) { return port == "LPT1:" || port == "LPT2:"; }

double timeout_from_environment() {
    const char* env = std::getenv("CONSOLE_PRINTER_TIMEOUT");
    if (!env || !*env) return kDefaultTimeout;
    char* end = nullptr;
    const double t = std::strtod(env, &end);
    // "2.5" gives 2.5 seconds; "abc", "0" or "-1" give the default 10.
    return end != env && t > 0 ? t : kDefaultTimeout;
}

// Regular files and FIFOs are tested first, and the tty test comes before the major-number tests
// because a serial line is a character device too.
Kind kind_of(int fd) {
    struct stat st;
    if (host::fstat(fd, &st) != 0) return Kind::Other;
    if (S_ISREG(st.st_mode)) return Kind::File;
    if (S_ISFIFO(st.st_mode)) return Kind::Fifo;
    if (isatty(fd)) return Kind::Tty;
    if (S_ISCHR(st.st_mode) && major(st.st_rdev) == kLpMajor) return Kind::Lp;
    if (S_ISCHR(st.st_mode) && major(st.st_rdev) == kUsbLpMajor) return Kind::UsbLp;
    return Kind::Other;
}

bool fail(int code, const std::string& place) {
    raise_error(code, place);
    return false;
}

std::string place_of(const char* op, int number) {
    return std::string(op) + " #" + std::to_string(number);
}

double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

int queued_output(int fd) {
    int n = 0;
    // Bytes still in the tty's output queue; a failed ioctl counts as empty.
    return ioctl(fd, TIOCOUTQ, &n) == 0 ? n : 0;
}

// Sets the serial line from the port's settings; false (errno set) when the line refuses.
bool set_up_line(int fd, std::string_view port, const DeviceEntry& e) {
    // Skips "COM1:"; a tty reached through an LPT entry parses the empty rest and gets 9600 N 8 1.
    std::optional<SerialLine> line = parse_serial_settings(port.substr(5));
    if (!line) return true;  // checked before
    line->rtscts = e.rtscts;
    line->xonxoff = e.xonxoff;
    termios t{};
    if (tcgetattr(fd, &t) != 0) return false;
    apply_serial_line(*line, t);
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

// Waits until the device may take more bytes, at most `ms` milliseconds.
void wait_writable(const Port& p, int ms) {
    // These kinds are not polled: a short sleep of at most 20 ms, then the caller retries the
    // write.
    if (p.kind == Kind::Lp || p.kind == Kind::Other) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, kPauseMs)));
        return;
    }
    pollfd pfd{p.fd.get(), POLLOUT, 0};
    // At least 1 ms so a zero budget cannot turn into a busy loop.
    poll(&pfd, 1, std::max(ms, 1));
}

int remaining_ms(const Port& p, Clock::time_point progress) {
    // With a 10 s time-out and 9.9955 s since progress this gives 4 ms; past the time-out it gives
    // 0.
    return std::max(0, int((p.timeout - seconds_since(progress)) * 1000.0));
}

// 0, or the error of writing all of `bytes`.
int write_all(Port& p, std::string_view bytes) {
    // The time-out counts from the last progress, not from the start: every accepted byte restarts
    // it, and on a tty a shrinking output queue restarts it too, even while writes keep returning
    // EAGAIN. A write returning 0 is treated like EAGAIN. Each wait is capped at 100 ms so the
    // loop retries the write and rechecks the time-out regularly.
    size_t done = 0;
    Clock::time_point progress = Clock::now();
    int queued = p.kind == Kind::Tty ? queued_output(p.fd.get()) : 0;
    while (done < bytes.size()) {
        const ssize_t n = host::write(p.fd.get(), bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += size_t(n);
            progress = Clock::now();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return error_from_errno(errno);
        if (p.kind == Kind::Tty) {
            const int now = queued_output(p.fd.get());
            if (now < queued) progress = Clock::now();
            queued = now;
        }
        const int left = remaining_ms(p, progress);
        if (left == 0) return err::DeviceTimeout;
        wait_writable(p, std::min(left, 100));
    }
    return 0;
}

// 0, or error 24 when what was written does not leave the device within the time-out.
int drain(Port& p) {
    if (p.kind == Kind::Tty) {
        Clock::time_point progress = Clock::now();
        int queued = queued_output(p.fd.get());
        while (queued > 0) {
            if (remaining_ms(p, progress) == 0) return err::DeviceTimeout;
            std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
            const int now = queued_output(p.fd.get());
            if (now < queued) progress = Clock::now();
            queued = now;
        }
        return 0;
    }
    if (p.kind == Kind::UsbLp) {
        pollfd pfd{p.fd.get(), POLLOUT, 0};
        const int r = poll(&pfd, 1, std::max(1, int(p.timeout * 1000.0)));
        return r == 1 && (pfd.revents & POLLOUT) ? 0 : err::DeviceTimeout;
    }
    return 0;
}

Port* find(int number) {
    // Out-of-range numbers give nullptr rather than indexing past the table.
    if (number < 1 || number > kMaxFileNumber) return nullptr;
    return ports[number].get();
}

// A serial close may sleep a long time while output is still queued: never on the
// program thread, but by the queue of the device's folder, not waited for.
void close_discarding(std::unique_ptr<Port> p) {
    if (!p) return;
    if (p->kind == Kind::Tty) {
        // Throws away unsent output first, so the hand-off happens only when the driver still
        // holds bytes afterwards.
        tcflush(p->fd.get(), TCOFLUSH);
        if (queued_output(p->fd.get()) > 0) {
            bounded::close_in_folder(std::move(p->fd), p->device);
            return;
        }
    }
    p->fd.reset();
}

void reset_ports() {
    // Registered for the Program state group: every port is discarded without waiting.
    std::lock_guard lock(ports_mutex);
    for (auto& p : ports) close_discarding(std::move(p));
}

[[maybe_unused]] const bool kStateRegistered = register_state(StateGroup::Program, reset_ports);

int status_of(int fd) {
    int status = 0;
    // Only the low byte of the status is kept; a failed ioctl gives 0.
    return ioctl(fd, LPGETSTATUS, &status) == 0 ? (status & 0xFF) : 0;
}

// Opens `port` as file `number` under the ports' lock: 0, or the error to raise once the
// lock is released (a handler may print or open files of its own).
int open_port(int number, const std::string& port) {
    std::lock_guard lock(ports_mutex);
    // A number already used by an ordinary file counts as taken too.
    if (ports[number] || file_is_open(number)) return err::FileAlreadyOpen;
    const DeviceEntry e = entry_of(port);
    UniqueFd opened(
        host::open(e.path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_APPEND | O_CLOEXEC));
    if (!opened) return error_from_errno(errno);
    const int fd = opened.get();
    auto p = std::make_unique<Port>();
    p->fd = std::move(opened);
    p->kind = kind_of(fd);
    p->port = port;
    p->device = e.path;
    p->timeout = timeout_from_environment();
    // The errno of the failed terminal call is read when the return value is computed, before p is
    // destroyed and its descriptor closed.
    if (p->kind == Kind::Tty && !set_up_line(fd, port, e)) return error_from_errno(errno);
    // Without this an off-line printer holds the driver 10 s inside every write.
    if (p->kind == Kind::Lp) ioctl(fd, LPABORT, 1);
    ports[number] = std::move(p);
    return 0;
}

}  // namespace

bool printer_port_valid(std::string_view port) {
    if (is_parallel(port)) return true;
    // "COM1:" alone is valid, with default settings; "COM3:" or "LPT1" without the colon are not.
    if (port.size() < 5 || (port.substr(0, 5) != "COM1:" && port.substr(0, 5) != "COM2:"))
        return false;
    return parse_serial_settings(port.substr(5)).has_value();
}

bool printer_open(int number, const std::string& port) {
    // A printer whose reader went away fails the write with EPIPE instead of ending us.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string place = "OPEN " + port;
    if (number < 1 || number > kMaxFileNumber || !printer_port_valid(port))
        return fail(err::BadFileNameOrNumber, place);
    const int code = open_port(number, port);
    // fail returns false, so this yields true only when the open succeeded.
    return code == 0 || fail(code, place);
}

bool printer_is_open(int number) {
    std::lock_guard lock(ports_mutex);
    return find(number) != nullptr;
}

bool printer_write(int number, std::string_view bytes) {
    std::unique_lock lock(ports_mutex);
    Port* p = find(number);
    if (!p) {
        lock.unlock();
        return fail(err::BadFileNameOrNumber, place_of("PRINT", number));
    }
    // The write runs with the lock held; the error is raised after unlocking because a handler may
    // print or open files itself.
    const int code = write_all(*p, bytes);
    lock.unlock();
    return code == 0 || fail(code, place_of("PRINT", number));
}

bool printer_close(int number) {
    std::unique_lock lock(ports_mutex);
    Port* p = find(number);
    // Closing a number that holds no printer is not an error.
    if (!p) return true;
    int code = drain(*p);
    if (code == 0) {
        const int closed = p->fd.close();
        // EINTR from close counts as closed; the slot is emptied even when close reports another
        // error.
        if (closed != 0 && closed != EINTR) code = error_from_errno(closed);
        ports[number].reset();
    }
    lock.unlock();
    return code == 0 || fail(code, place_of("CLOSE", number));
}

void printer_discard(int number) {
    std::lock_guard lock(ports_mutex);
    if (find(number)) close_discarding(std::move(ports[number]));
}

int printer_status(std::string_view port) {
    if (!is_parallel(port)) return 0;
    {
        std::lock_guard lock(ports_mutex);
        for (const auto& p : ports) {
            // An open port answers through its own descriptor, so no second open is needed.
            if (p && p->port == port) return status_of(p->fd.get());
        }
    }
    const DeviceEntry e = entry_of(port);
    struct stat st;
    // Only character devices are opened for status, so a regular file in the table gives 0.
    if (host::stat(e.path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return 0;
    // Opened non-blocking and closed again when fd goes out of scope; a tty has no printer status,
    // so it gives 0.
    const UniqueFd fd(host::open(e.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) return 0;
    return isatty(fd.get()) ? 0 : status_of(fd.get());
}

}  // namespace con
