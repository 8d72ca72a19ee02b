/*
 * Tests the headless key script. parse_script turns script text into ScriptStep records: keys,
 * waits, snapshots, until-text checks and ahead batches. key_from_name supplies the names allowed
 * inside braces. ScriptDriver then feeds the parsed steps to a program run by the Harness. Parser
 * tests compare steps against KeyStrings built with b and ext_key. Driver tests run a lambda as
 * the program and check the keys it saw, the virtual clock's reading, the exit status that ended
 * the run and the snapshots written.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "console/headless/headless.h"
#include "support/harness.h"

namespace {

using con::ext_key;
using con::KeyString;
using con::headless::parse_script;
using con::headless::ScriptStep;
using testing_support::Harness;

// Builds a plain one-byte key, so b(13) is the single byte 13; the tables compare these against
// keys built by ext_key.
KeyString b(int v) { return KeyString(1, static_cast<char>(v)); }

// A failed parse records a test failure showing the script and the parser's error text, but steps
// is still returned so the caller's checks go on.
std::vector<ScriptStep> parsed(const std::string& script) {
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(parse_script(script, steps, &error)) << script << ": " << error;
    return steps;
}

// The keys of a script that holds only keys.
std::vector<KeyString> keys_of(const std::string& script) {
    std::vector<KeyString> out;
    // Each step must be a Key step; a step of another kind fails the expectation but its key field
    // is still pushed, so the returned list keeps one entry per step.
    for (const auto& st : parsed(script)) {
        EXPECT_EQ(st.kind, ScriptStep::Key) << script;
        out.push_back(st.key);
    }
    return out;
}

// Each name must give the same key from key_from_name alone and inside braces in a script. The
// table shows names are case-insensitive ("enter", "ctrl+z", "ALT+m"). SHIFT leaves F11, F12, UP,
// BS and ENTER at their plain codes, and SHIFT+a types the capital letter.
TEST(KeyScript, EveryKeyNameAndPrefix) {
    struct Case {
        const char* name;
        KeyString key;
    } cases[] = {
        {"ENTER", b(13)},
        {"ESC", b(27)},
        {"TAB", b(9)},
        {"BS", b(8)},
        {"F1", ext_key(59)},
        {"F2", ext_key(60)},
        {"F10", ext_key(68)},
        {"F11", ext_key(133)},
        {"F12", ext_key(134)},
        {"UP", ext_key(72)},
        {"DOWN", ext_key(80)},
        {"LEFT", ext_key(75)},
        {"RIGHT", ext_key(77)},
        {"HOME", ext_key(71)},
        {"END", ext_key(79)},
        {"PGUP", ext_key(73)},
        {"PGDN", ext_key(81)},
        {"INS", ext_key(82)},
        {"DEL", ext_key(83)},
        {"enter", b(13)},
        {"SHIFT+F1", ext_key(84)},
        {"SHIFT+F10", ext_key(93)},
        {"SHIFT+F11", ext_key(133)},
        {"SHIFT+F12", ext_key(134)},
        {"SHIFT+TAB", ext_key(15)},
        {"SHIFT+UP", ext_key(72)},
        {"SHIFT+BS", b(8)},
        {"SHIFT+ENTER", b(13)},
        {"SHIFT+a", b('A')},
        {"CTRL+F1", ext_key(94)},
        {"CTRL+F10", ext_key(103)},
        {"CTRL+F11", ext_key(137)},
        {"CTRL+F12", ext_key(138)},
        {"CTRL+HOME", ext_key(119)},
        {"CTRL+UP", ext_key(141)},
        {"CTRL+PGUP", ext_key(132)},
        {"CTRL+LEFT", ext_key(115)},
        {"CTRL+RIGHT", ext_key(116)},
        {"CTRL+END", ext_key(117)},
        {"CTRL+DOWN", ext_key(145)},
        {"CTRL+PGDN", ext_key(118)},
        {"CTRL+INS", ext_key(146)},
        {"CTRL+DEL", ext_key(147)},
        {"CTRL+TAB", ext_key(148)},
        {"CTRL+BS", b(127)},
        {"CTRL+ENTER", b(10)},
        {"CTRL+A", b(1)},
        {"ctrl+z", b(26)},
        {"CTRL+[", b(27)},
        {"CTRL+\\", b(28)},
        {"CTRL+]", b(29)},
        {"CTRL+6", b(30)},
        {"CTRL+-", b(31)},
        {"CTRL+2", ext_key(3)},
        {"ALT+F1", ext_key(104)},
        {"ALT+F10", ext_key(113)},
        {"ALT+F11", ext_key(139)},
        {"ALT+F12", ext_key(140)},
        {"ALT+HOME", ext_key(151)},
        {"ALT+UP", ext_key(152)},
        {"ALT+PGUP", ext_key(153)},
        {"ALT+LEFT", ext_key(155)},
        {"ALT+RIGHT", ext_key(157)},
        {"ALT+END", ext_key(159)},
        {"ALT+DOWN", ext_key(160)},
        {"ALT+PGDN", ext_key(161)},
        {"ALT+INS", ext_key(162)},
        {"ALT+DEL", ext_key(163)},
        {"ALT+BS", ext_key(14)},
        {"ALT+1", ext_key(120)},
        {"ALT+2", ext_key(121)},
        {"ALT+9", ext_key(128)},
        {"ALT+0", ext_key(129)},
        {"ALT+-", ext_key(130)},
        {"ALT+=", ext_key(131)},
        {"ALT+Q", ext_key(16)},
        {"ALT+P", ext_key(25)},
        {"ALT+A", ext_key(30)},
        {"ALT+L", ext_key(38)},
        {"ALT+Z", ext_key(44)},
        {"ALT+m", ext_key(50)},
        {"ALT+[", ext_key(26)},
        {"ALT+]", ext_key(27)},
        {"ALT+;", ext_key(39)},
        {"ALT+'", ext_key(40)},
        {"ALT+`", ext_key(41)},
        {"ALT+\\", ext_key(43)},
        {"ALT+,", ext_key(51)},
        {"ALT+.", ext_key(52)},
        {"ALT+/", ext_key(53)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(con::headless::key_from_name(c.name), c.key) << c.name;
        // Wrapping the name in braces checks that the script parser uses the same name table and
        // yields exactly one key.
        EXPECT_EQ(keys_of(std::string("{") + c.name + "}"), std::vector<KeyString>{c.key})
            << c.name;
    }
    // Names without a mapping give the empty KeyString: combinations the table lacks, a bare
    // "ALT+", F13, two modifiers, an unknown modifier and the empty name.
    for (const char* none : {"", "ALT+TAB", "ALT+ENTER", "CTRL+ESC", "ALT+ESC", "CTRL+1", "SHIFT+1",
                             "ALT+", "F13", "SPACE", "ALT+CTRL+X", "META+X"})
        EXPECT_EQ(con::headless::key_from_name(none), "") << none;
}

TEST(KeyScript, TextIsTypedAsItStands) {
    // Outside braces each character is one key, and a lone "}" is typed as it stands.
    EXPECT_EQ(keys_of("a1 .}"), (std::vector<KeyString>{"a", "1", " ", ".", "}"}));
    // "{{" types a single "{", so "{{x{{" gives the three keys "{", "x", "{".
    EXPECT_EQ(keys_of("{{x{{"), (std::vector<KeyString>{"{", "x", "{"}));
    // Line ends of the script file only lay it out.
    EXPECT_EQ(keys_of("ab\r\n{ENTER}\nc"), (std::vector<KeyString>{"a", "b", b(13), "c"}));
    // BYTE n gives the raw byte n and CODE n the extended key n; CODE 0 is accepted here, while
    // BYTE 0 is among the errors below.
    EXPECT_EQ(keys_of("{BYTE 200}{CODE 76}{CODE 0}{BYTE 1}"),
              (std::vector<KeyString>{b(200), ext_key(76), ext_key(0), b(1)}));
    // Text beyond ASCII is typed as its code-page-437 byte.
    EXPECT_EQ(keys_of("\xC3\xBC"), (std::vector<KeyString>{b(0x81)}));
}

TEST(KeyScript, WaitSnapUntilAhead) {
    // The UNTIL text is quoted, so its braces are plain text. AHEAD's body runs to its matching
    // "}" and may hold {ENTER} and "{{". The trailing x is its own key step, making five steps.
    auto steps = parsed("{WAIT 2.5}{SNAP}{UNTIL \"Total: {x}\" 5}{AHEAD 12{ENTER}{{ z}x");
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].kind, ScriptStep::Wait);
    EXPECT_EQ(steps[0].seconds, 2.5);
    EXPECT_EQ(steps[1].kind, ScriptStep::Snap);
    EXPECT_EQ(steps[2].kind, ScriptStep::Until);
    EXPECT_EQ(steps[2].text, "Total: {x}");
    EXPECT_EQ(steps[2].seconds, 5);
    EXPECT_EQ(steps[3].kind, ScriptStep::Ahead);
    // Inside AHEAD each character and each named key becomes one entry of ahead, in script order.
    EXPECT_EQ(steps[3].ahead, (std::vector<KeyString>{"1", "2", b(13), "{", " ", "z"}));
    EXPECT_EQ(steps[4].key, "x");
    // Keywords are case-insensitive, spaces inside the braces and between arguments are allowed,
    // and WAIT 0 is accepted.
    EXPECT_EQ(parsed("{wait 0}{ UNTIL \"a\"  0.5 }")[1].seconds, 0.5);
    // 1e8 seconds is accepted in exponent and plain form, while the error list refuses 100000001,
    // so this sits at the accepted edge.
    EXPECT_EQ(parsed("{WAIT 1e8}{UNTIL \"a\" 100000000}")[1].seconds, 1e8);
}

TEST(KeyScript, ErrorsNameTheirPlace) {
    // Each entry breaks one rule. The list covers an unknown name, an unclosed brace, a missing,
    // non-numeric, negative, extra or too large number, and BYTE outside 1..255. It also covers a
    // fractional or missing CODE, unquoted or unterminated UNTIL text, a missing UNTIL limit,
    // non-key steps in AHEAD, an argument to SNAP and an empty brace pair.
    const char* bad[] = {"{FOO}",
                         "{ENTER",
                         "abc{",
                         "{WAIT}",
                         "{WAIT x}",
                         "{WAIT -1}",
                         "{WAIT 1 2}",
                         "{BYTE 0}",
                         "{BYTE 256}",
                         "{CODE 1.5}",
                         "{CODE}",
                         "{UNTIL text 5}",
                         "{UNTIL \"abc 5}",
                         "{UNTIL \"abc\"}",
                         "{AHEAD {WAIT 1}}",
                         "{AHEAD abc",
                         "{AHEAD {SNAP}}",
                         "{ALT+ENTER}",
                         "{SNAP x}",
                         "{}",
                         "{WAIT 100000001}",
                         "{WAIT 1e300}",
                         "{UNTIL \"a\" 1e300}"};
    for (const char* s : bad) {
        // steps starts with one element so the check below can see that a failed parse neither
        // clears nor appends to the caller's vector.
        std::vector<ScriptStep> steps{ScriptStep{}};
        std::string error;
        EXPECT_FALSE(parse_script(s, steps, &error)) << s;
        EXPECT_NE(error.find("at character"), std::string::npos) << s << ": " << error;
        EXPECT_EQ(steps.size(), 1u) << s;  // untouched
    }
    std::vector<ScriptStep> steps;
    std::string error;
    parse_script("ab{FOO}", steps, &error);
    // Positions count from 1: a is 1 and b is 2, so the brace opening {FOO} is character 3.
    EXPECT_EQ(error, "unknown key {FOO} at character 3");
}

// ---- the driver ----------------------------------------------------------------------------

TEST(ScriptDriver, KeysComeOneAtATimeSoDrainingNeverEatsThem) {
    Harness h;
    // The driver hands keys over only when the program reads, so nothing is queued when the
    // program starts.
    h.keys("abc");
    std::vector<std::string> got;
    size_t pending_at_start = 99;
    EXPECT_EQ(h.run([&] {
        pending_at_start = con::keyboard().pending();
        for (int i = 0; i < 3; ++i) {
            // drain empties the queue before each read; because the driver has not yet queued the
            // next script key, drain discards nothing and each wait_key still gets it.
            con::keyboard().drain();
            got.push_back(con::wait_key());
        }
    }),
              0);
    EXPECT_EQ(pending_at_start, 0u);
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ScriptDriver, AheadQueuesItsKeysAtOnce) {
    Harness h;
    h.keys("{AHEAD ab{F1}}c");
    std::vector<std::string> got;
    size_t pending_after_first = 0;
    EXPECT_EQ(h.run([&] {
        got.push_back(con::inkey_string());
        pending_after_first = con::keyboard().pending();
        for (int i = 0; i < 3; ++i) got.push_back(con::inkey_string());
        // After "a", then "b" and F1 from the batch, then "c", the script is used up, and a
        // further poll returns the empty string rather than ending the run.
        got.push_back(con::inkey_string());
    }),
              0);
    // The first read took "a" from the AHEAD batch, leaving "b" and F1 queued.
    EXPECT_EQ(pending_after_first, 2u);
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", ext_key(59), "c", ""}));
}

TEST(ScriptDriver, WaitTakesTheTimeFromTheProgramsWaits) {
    Harness h("12-15-2026 10:00:00");
    h.keys("{WAIT 5}x");
    std::vector<std::string> got, times;
    EXPECT_EQ(h.run([&] {
        for (int i = 0; i < 3; ++i) {
            // Each wait_key(2) times out after two virtual seconds while WAIT 5 has time left.
            // Reads at 2 s and 4 s return empty, and the third read returns x at 5 s, when the
            // WAIT ends, not at 6 s.
            got.push_back(con::wait_key(2));
            times.push_back(con::time_text());
        }
    }),
              0);
    EXPECT_EQ(got, (std::vector<std::string>{"", "", "x"}));
    EXPECT_EQ(times, (std::vector<std::string>{"10:00:02", "10:00:04", "10:00:05"}));
}

TEST(ScriptDriver, WaitPassesDuringTheProgramsOwnPauses) {
    Harness h("12-15-2026 10:00:00");
    h.keys("{WAIT 3}x");
    std::vector<std::string> got;
    EXPECT_EQ(h.run([&] {
        got.push_back(con::inkey_string());
        // The first poll, at time 0, finds WAIT 3 still running; sleep_seconds(3) lets the whole
        // WAIT pass, so the next poll gets x.
        con::sleep_seconds(3);
        got.push_back(con::inkey_string());
    }),
              0);
    EXPECT_EQ(got, (std::vector<std::string>{"", "x"}));
}

TEST(ScriptDriver, AWaitWithoutTimeOutSitsTheWholeWaitOut) {
    // Starting two seconds before midnight, the untimed wait_key sits through WAIT 4 and WAIT 1
    // back to back. 23:59:58 plus 5 s is 00:00:03, on the next day, as date_text shows.
    Harness h("12-15-2026 23:59:58");
    h.keys("{WAIT 4}{WAIT 1}x");
    std::string got;
    EXPECT_EQ(h.run([&] { got = con::wait_key(); }), 0);
    EXPECT_EQ(got, "x");
    EXPECT_EQ(con::date_text(), "12-16-2026");
    EXPECT_EQ(con::time_text(), "00:00:03");
}

TEST(ScriptDriver, UsedUpScriptEndsAWaitWithStatus3AndALastSnapshot) {
    Harness h;
    h.keys("a");
    std::vector<std::string> polls;
    bool after_wait = false;
    EXPECT_EQ(h.run([&] {
        con::print_text("Waiting here");
        // The first poll gets "a", and polls after the script ends return empty without stopping
        // the program. Only the blocking wait_key(10) ends the run with ScriptUsedUp, so
        // after_wait stays false, and one snapshot is taken there.
        polls.push_back(con::inkey_string());
        polls.push_back(con::inkey_string());
        polls.push_back(con::inkey_string());
        con::wait_key(10);
        after_wait = true;
    }),
              con::exit_status::ScriptUsedUp);
    EXPECT_EQ(polls, (std::vector<std::string>{"a", "", ""}));
    EXPECT_FALSE(after_wait);
    ASSERT_EQ(h.snapshots().size(), 1u);
    const std::string& snap = h.snapshots()[0];
    // The header "--- snap 1 ---\n" is 15 characters, followed by the first row: "Waiting here"
    // (12) plus 2 of its padding spaces, 29 in all.
    EXPECT_EQ(snap.substr(0, 29), "--- snap 1 ---\nWaiting here  ");
}

TEST(ScriptDriver, SnapshotIsTheShownPageRowByRow) {
    Harness h;
    // Three snapshots result. Two come from the SNAP steps, the second taken at the wait_key(1)
    // after x, and the third is taken when the script then runs out at that same wait.
    h.keys("{SNAP}x{SNAP}");
    EXPECT_EQ(h.run([] {
        // These three code-page bytes come out in the snapshot as the three characters of the
        // expected row, padded with 77 spaces to 80 columns.
        con::print_text("\xC9\xCD\xBB");
        con::wait_key();
        con::screen().width_set(40);
        con::print_text("forty");
        con::wait_key(1);
    }),
              con::exit_status::ScriptUsedUp);
    ASSERT_EQ(h.snapshots().size(), 3u);
    std::istringstream first(h.snapshots()[0]);
    std::string line;
    std::getline(first, line);
    EXPECT_EQ(line, "--- snap 1 ---");
    std::getline(first, line);
    EXPECT_EQ(line, "╔═╗" + std::string(77, ' '));
    // rows starts at 1 for the row already read; the loop counts the remaining blank rows, 25 rows
    // of 80 columns in all.
    int rows = 1;
    while (std::getline(first, line)) {
        EXPECT_EQ(line, std::string(80, ' '));
        ++rows;
    }
    EXPECT_EQ(rows, 25);
    EXPECT_EQ(h.snapshots()[1].substr(0, 15), "--- snap 2 ---\n");
    // After width_set(40) rows are 40 columns: "forty", 35 spaces and the line end, 41 characters
    // after the 15-character header.
    EXPECT_EQ(h.snapshots()[1].substr(15, 41), "forty" + std::string(35, ' ') + "\n");
    EXPECT_EQ(h.snapshots()[2].substr(0, 15), "--- snap 3 ---\n");
}

TEST(ScriptDriver, UntilLetsTheProgramRunUntilTheTextShows) {
    Harness h;
    // UNTIL holds q back until "Imported 3" is on screen, for 30 seconds at most. Meanwhile polls
    // return empty, so the loop makes three passes, the third prints the text, and the next poll
    // gets q.
    h.keys("{UNTIL \"Imported 3\" 30}q");
    int passes = 0;
    EXPECT_EQ(h.run([&] {
        while (con::inkey_string() != "q") {
            ++passes;
            if (passes == 3) con::print_text("Imported 3");
        }
    }),
              0);
    EXPECT_EQ(passes, 3);
}

TEST(ScriptDriver, UntilThatTimesOutEndsWithStatus4) {
    Harness h;
    // A zero limit with text that never appears: the first wait ends the UNTIL, and the run ends
    // with UntilTimedOut after one snapshot.
    h.keys("{UNTIL \"never\" 0}q");
    EXPECT_EQ(h.run([] {
        for (;;) con::wait_key(1);
    }),
              con::exit_status::UntilTimedOut);
    EXPECT_EQ(h.snapshots().size(), 1u);
}

TEST(ScriptDriver, HookRunsBeforeEachKey) {
    Harness h;
    h.keys("a{AHEAD bc}d");
    std::vector<std::pair<size_t, size_t>> calls;  // index, keys pending at the call
    h.on_key([&](size_t i) { calls.push_back({i, con::keyboard().pending()}); });
    std::string typed;
    EXPECT_EQ(h.run([&] {
        for (int i = 0; i < 4; ++i) typed += con::wait_key();
    }),
              0);
    EXPECT_EQ(typed, "abcd");
    // Each pair is {index, pending}. The hook runs before every key, including each key of the
    // AHEAD batch: when c's turn comes, c is still in the queue, so pending is 1.
    EXPECT_EQ(calls, (std::vector<std::pair<size_t, size_t>>{{0, 0}, {1, 0}, {2, 1}, {3, 0}}));
}

TEST(ScriptDriver, ASnapshotThatCannotBeWrittenEndsTheRunWithStatus1) {
    // Two cases: the snapshot a SNAP step takes, and the final snapshot taken when the script runs
    // out after "a".
    for (const std::string script : {"{SNAP}a", "a"}) {  // a script snapshot, the last one
        Harness h;
        // The driver is installed by hand, without Harness::run, so the test catches ProgramExit
        // itself to read the status; uninstall follows before the next case.
        con::headless::ScriptDriver d(parsed(script));
        // /dev/full refuses every write, so the snapshot cannot be written; the run ends with
        // Failure and end_reason names the file.
        d.set_snapshot_file("/dev/full");
        d.install();
        int status = -1;
        try {
            for (;;) con::wait_key();
        } catch (const con::ProgramExit& e) {
            status = e.status;
        }
        d.uninstall();
        EXPECT_EQ(status, con::exit_status::Failure) << script;
        EXPECT_NE(d.end_reason().find("/dev/full"), std::string::npos) << script;
    }
}

TEST(ScriptDriver, SnapshotsAppendToTheFileAndResumeGoesOn) {
    Harness h;
    const std::string file = ::testing::TempDir() + "/snaps_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Removes any file left by an earlier run, since snapshots are appended and the checks read
    // the file from its start.
    std::remove(file.c_str());
    con::headless::ScriptDriver d(parsed("a{SNAP}b{SNAP}"));
    d.set_snapshot_file(file);
    // As the checks below show, the driver starts at step 2 (skipping "a" and the first SNAP),
    // counting one key already given and four snapshots taken. The next snapshot is therefore
    // numbered 5, and keys_given ends at 2.
    d.resume_at(2, 1, 4);
    d.install();
    std::string got = con::wait_key();
    EXPECT_EQ(got, "b");
    // The second wait reaches the last SNAP, writing snap 5, then finds the script used up, writes
    // snap 6 and throws.
    EXPECT_THROW(con::wait_key(), con::ProgramExit);
    d.uninstall();
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().substr(0, 15), "--- snap 5 ---\n");
    EXPECT_NE(text.str().find("--- snap 6 ---\n"), std::string::npos);
    EXPECT_EQ(d.snapshots_taken(), 6);
    EXPECT_EQ(d.keys_given(), 2u);
    std::remove(file.c_str());
}

}  // namespace
