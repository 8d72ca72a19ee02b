#include "common/keyhooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/devicepopup.h"
#include "common/keyreader.h"
#include "common/videopages.h"
#include "toolkit_fixture.h"

namespace toolkit_test {
namespace {

// An idle hook that counts its passes and ends no wait.
common::KeyWaitHooks::Idle counter(int& passes) {
    return [&passes](bool) {
        ++passes;
        return false;
    };
}

class KeyHooksTest : public ToolkitTest {
protected:
    // Installs counting hooks into the program's key reader.
    common::KeyWaitHooks counting(int& idle, int& before) {
        return common::KeyWaitHooks(counter(idle), [&before] {
            ++before;
            return false;
        });
    }
    // One key wait of the program's reader that lasts two seconds.
    void wait_two_seconds() {
        ASSERT_EQ(run("{WAIT 2}x", [] { common::GetKeyPolling(0); }), 0);
    }
};

TEST_F(KeyHooksTest, AScopedHookIsGoneAfterItsScopeAndTheOuterOneComesBack) {
    int outer = 0, inner = 0;
    {
        const common::KeyWaitHooks a(counter(outer));
        {
            const common::KeyWaitHooks b(counter(inner));
            wait_two_seconds();
            EXPECT_GE(inner, 4);
            EXPECT_EQ(outer, 0);
        }
        inner = 0;
        wait_two_seconds();
        EXPECT_GE(outer, 4);
        EXPECT_EQ(inner, 0);
    }
    outer = 0;
    wait_two_seconds();
    EXPECT_EQ(outer + inner, 0);
    EXPECT_FALSE(common::profile().keys.idle);
    EXPECT_FALSE(common::profile().keys.before_wait);
}

TEST_F(KeyHooksTest, AReaderOfItsOwnGetsItsOwnHooks) {
    common::KeyReaderOptions second;
    int passes = 0;
    {
        const common::KeyWaitHooks hooks(second, counter(passes));
        ASSERT_EQ(run("{WAIT 2}x", [&] { common::GetKeyPolling(0, second); }), 0);
        EXPECT_GE(passes, 4);
        EXPECT_FALSE(common::profile().keys.idle);  // the program's reader is untouched
    }
    EXPECT_FALSE(second.idle);
}

// The shared dialogs that wait through the key reader run none of its hooks; the hooks are
// back once the dialog has returned.
TEST_F(KeyHooksTest, TheSharedDialogsRunNoHooks) {
    struct Case {
        const char* name;
        std::function<void()> dialog;
    };
    const Case cases[] = {
        {"device-error pop-up",
         [] {
             int code = 0;
             common::ErrorPopup(code);
             EXPECT_EQ(code, 3);
         }},
        {"video-page warning",
         [] {
             con::screen().set_page_count(1);
             common::CheckVideoPages();
             EXPECT_EQ(common::shared().KeyCode, 3);
         }},
    };
    for (const Case& c : cases) {
        restart("12-15-2026 10:00:00");
        int idle = 0, before = 0;
        const common::KeyWaitHooks hooks = counting(idle, before);
        ASSERT_EQ(run("{WAIT 2}3", c.dialog), 0) << c.name;
        EXPECT_EQ(idle, 0) << c.name;
        EXPECT_EQ(before, 0) << c.name;
        EXPECT_FALSE(common::IdleSuppressed()) << c.name;
        wait_two_seconds();
        EXPECT_EQ(before, 1) << c.name;
        EXPECT_GE(idle, 4) << c.name;
    }
}

TEST_F(KeyHooksTest, NoIdleScopesNest) {
    int idle = 0, before = 0;
    const common::KeyWaitHooks hooks = counting(idle, before);
    {
        const common::NoIdle outer;
        {
            const common::NoIdle inner;
            EXPECT_TRUE(common::IdleSuppressed());
        }
        EXPECT_TRUE(common::IdleSuppressed());
        wait_two_seconds();
        EXPECT_EQ(idle + before, 0);
    }
    EXPECT_FALSE(common::IdleSuppressed());
    wait_two_seconds();
    EXPECT_EQ(before, 1);
    EXPECT_GE(idle, 4);
}

// The calculator's key help does its own idle work from an ordinary key wait (while the
// reader's own hook rests), but not inside a dialog that runs under NoIdle.
TEST_F(KeyHooksTest, TheCalculatorKeyHelpRunsItsWorkOnlyOutsideNoIdle) {
    int help = 0, reader = 0, before = 0;
    common::profile().calculator.help_idle = [&] { ++help; };
    const common::KeyWaitHooks hooks = counting(reader, before);
    ASSERT_EQ(run("{F2}{F9}{WAIT 2}x{ESC}7", [] { common::GetKeyPolling(0); }), 0);
    EXPECT_EQ(common::shared().KeyCode, 7);
    EXPECT_GE(help, 4);
    EXPECT_LE(reader, 2);  // the pass that took F2 and the one that took 7

    help = 0;
    int code = 0;
    ASSERT_EQ(run("{F2}{F9}{WAIT 2}x{ESC}3", [&] { common::ErrorPopup(code); }), 0);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(help, 0);
}

}  // namespace
}  // namespace toolkit_test
