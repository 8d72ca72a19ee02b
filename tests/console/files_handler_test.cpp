// An armed error handler that uses files by number itself: the disk-error dialog and the
// programs' handlers close files, open others, and may wait for another thread that does.
// A failing operation has finished with its file and released the files layer before the
// handler runs, so none of this blocks, and the failed call never touches the file again.
#include <cctype>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "console/files.h"
#include "fs_fixture.h"

namespace {

using namespace con;
using fs_test::FsTest;

struct FailingCall {
    const char* what;
    OpenMode mode;
    Access access;
    std::function<bool()> call;  // fails on the file open under number 1
    int code;
};

std::string text;

const FailingCall kFailingCalls[] = {
    {"GET of record 0", OpenMode::Random, Access::ReadWrite, [] { return get_record(1, 0); },
     err::BadRecordNumber},
    {"PUT to a read-only file", OpenMode::Random, Access::Read, [] { return put_record(1, 1); },
     err::PathAccess},
    {"read of records to a write-only file", OpenMode::Random, Access::Write,
     [] { return read_records(1, 1, 2, text); }, err::PathAccess},
    {"write of records to a read-only file", OpenMode::Random, Access::Read,
     [] { return write_records(1, 1, "x"); }, err::PathAccess},
    {"byte range at a negative offset", OpenMode::Random, Access::ReadWrite,
     [] { return file_read_at(1, -1, 4, text); }, err::IllegalFunctionCall},
    {"byte range written to a read-only file", OpenMode::Random, Access::Read,
     [] { return file_write_at(1, 0, "x"); }, err::PathAccess},
    {"record read of a text file", OpenMode::Output, Access::ReadWrite,
     [] { return get_record(1, 1); }, err::IllegalFunctionCall},
    {"line input past the end", OpenMode::Input, Access::ReadWrite,
     [] { return line_input(1, text); }, err::InputPastEnd},
    {"item input from an output file", OpenMode::Output, Access::ReadWrite,
     [] { return input_item(1, text); }, err::IllegalFunctionCall},
    {"print to an input file", OpenMode::Input, Access::ReadWrite,
     [] { return file_print(1, "x"); }, err::IllegalFunctionCall},
};

class FilesHandler : public FsTest, public ::testing::WithParamInterface<FailingCall> {};

// Closes the file `number` on a thread of its own and waits for it; false when that thread
// could not get at the files layer (it finishes, detached, once it can).
bool close_on_another_thread(int number) {
    auto closed = std::make_shared<std::promise<void>>();
    std::future<void> done = closed->get_future();
    std::thread([closed, number] {
        file_close(number);
        closed->set_value();
    }).detach();
    return done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

TEST_P(FilesHandler, MayCloseAndOpenFilesOnThisThreadAndAnother) {
    const FailingCall& c = GetParam();
    write("WORK/IN.TXT", "");
    ASSERT_TRUE(
        file_open(1, c.mode == OpenMode::Input ? "IN.TXT" : "ONE.DAT", c.mode, 8, c.access));
    ASSERT_TRUE(file_open(2, "PEER.TXT", OpenMode::Output));
    ASSERT_TRUE(file_print(2, "pending"));

    bool reopened = false, peer_closed = false;
    arm_handler([&](int code) {
        errors.push_back(code);
        file_close(1);
        reopened = file_open(1, "OTHER.DAT", OpenMode::Random, 16);
        peer_closed = close_on_another_thread(2);
    });
    EXPECT_FALSE(c.call()) << c.what;

    EXPECT_EQ(errors, std::vector<int>{c.code}) << c.what;
    EXPECT_TRUE(peer_closed) << c.what << ": the handler could not close a file on another thread";
    EXPECT_FALSE(file_is_open(2));
    EXPECT_EQ(read("WORK/PEER.TXT"), "pending\r\n");
    // Number 1 is the file the handler opened, untouched by the call that failed.
    ASSERT_TRUE(reopened) << c.what;
    EXPECT_EQ(record_length(1), 16);
    EXPECT_TRUE(write_record(1, 1, "after"));
    file_close(1);
    EXPECT_EQ(read("WORK/OTHER.DAT"), std::string("after").append(11, '\0'));
}

// "GET of record 0" -> "GET_of_record_0".
std::string name_of(const ::testing::TestParamInfo<FailingCall>& info) {
    std::string name = info.param.what;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Calls, FilesHandler, ::testing::ValuesIn(kFailingCalls), name_of);

class FilesHandlerOnOpen : public FsTest {};

TEST_F(FilesHandlerOnOpen, MayCloseEveryFileWhenAnOpenFails) {
    ASSERT_TRUE(file_open(1, "ONE.TXT", OpenMode::Output));
    ASSERT_TRUE(file_print(1, "kept"));
    bool peer_closed = false;
    arm_handler([&](int code) {
        errors.push_back(code);
        peer_closed = close_on_another_thread(1);
        file_close_all();
    });
    EXPECT_FALSE(file_open(3, "MISSING.TXT", OpenMode::Input));
    EXPECT_EQ(errors, std::vector<int>{err::FileNotFound});
    EXPECT_TRUE(peer_closed);
    EXPECT_EQ(read("WORK/ONE.TXT"), "kept\r\n");
    EXPECT_FALSE(file_is_open(3));
}

}  // namespace
