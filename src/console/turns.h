// A piece of the program's work that takes turns with the program's own flow: it runs on a
// thread of its own, but only while the program thread waits for it, so that the two never
// run at once and the work sees the program's state as if it ran on the program thread. The
// work hands the turn back at points of its choosing (yield); the program thread gives it the
// turn again (resume) whenever it likes, until the work has ended. So a long piece of work
// (a take of files on a slow share) lets the program answer its keys between its steps.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace con {

class Turns {
public:
    using Work = std::function<void()>;

    Turns() = default;
    Turns(const Turns&) = delete;
    Turns& operator=(const Turns&) = delete;
    // A work still under way is given its turns until it ends (the program thread waits);
    // then the thread ends.
    ~Turns();

    // Program thread: starts `work` (none may be under way) and gives it its first turn.
    // Returns as resume does.
    bool start(Work work);
    // Program thread: gives the work its turn and waits until it yields or ends. True while it
    // has not ended. The exception that ended it (ProgramExit among them) is thrown from here.
    bool resume();
    // Program thread: gives the work its turns until it has ended; the exception that ended it
    // is thrown from here.
    void finish();
    // Started and not ended.
    bool under_way() const;

    // The work's thread: hands the turn back to the program thread and waits for the next.
    void yield();
    // What turn_point() does inside this object's works (none: nothing), on the work's
    // thread: typically a yield once the work has had the turn long enough, with what the
    // work holds that the program uses put aside around it. Set while no work is under way.
    void set_point(std::function<void()> point);
    // Whether the caller runs as this work (on its thread).
    bool in_work() const;

private:
    friend void turn_point();
    // Whether the caller runs as a work in turns (on a Turns' thread, while its work is under way).
    bool in_turns();
    void point();

    enum class Turn { Program, Work };
    // The thread: one for every work in turn, started with the first, so that a work's calls
    // are all made by the same thread whatever work came before.
    void run();
    void wait_for(Turn turn, std::unique_lock<std::mutex>& lock);

    mutable std::mutex mu_;
    std::condition_variable cv_;
    Turn turn_ = Turn::Program;
    Work work_;
    bool under_way_ = false;
    bool ended_ = false;
    bool closing_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
    std::thread::id work_id_;
    std::function<void()> point_;
};

// A point of a work between two steps of a wait on a share (a call under way, the pause of a
// lock's wait, the take's own steps): inside a work in turns, that work's point
// (Turns::set_point), which may hand the turn back; outside a work nothing.
void turn_point();
// Whether the caller runs as a work in turns (on a Turns' thread, while its work is under way).
bool in_turns();

}  // namespace con
