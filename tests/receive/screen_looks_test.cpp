// The colours and texts of receive's screens, recorded once: whole runs of the program in
// the colour look, the black-and-white look and the register's display mode 2 (black and
// white in colour 15), in receiving and in inventory mode. Each screen the program shows
// while it waits for a key is reduced to a digest of its attribute bytes and one of its
// characters; a change to any colour or text of any of these screens shows here.
//
// On a changed attribute digest the test names the cells whose attributes changed, from the
// attribute bytes recorded for each digest in screen_looks_cells.inc. When a change of look
// is meant, put the new digests into kRuns and add the new screens' cells: run
// receive_tests --gtest_filter='Receive/ScreenLooksTest.*' with SCREEN_LOOKS_CELLS naming
// the absolute path of screen_looks_cells.inc; digests already there are kept.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "common/profile.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "console/console.h"
#include "receive/receive_main.h"
#include "receive/state.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/program_test.h"

namespace {

namespace fs = std::filesystem;

// Receiving mode: banner, welcome (both looks), picker, a page entered with the vendor
// look-up, the viewer and its search menu, the save, the list, every maintenance screen,
// a listed page in view mode and the end.
const char kReceivingTour[] =
    "x{TAB}{TAB}{ENTER}{ENTER}"           // banner, welcome, store picker
    "3{ENTER}ACME{ENTER}12{ENTER}1{TAB}"  // main menu 3, the header form
    "42{ENTER}5{ENTER}*BW{ENTER}{ESC}{ESC}{F1}{F1}{ESC}{ESC}{F4}{F3}x"  // editor and save
    "{ESC}{ESC}x"                                                       // next-page form, page list
    "7{ENTER}{ESC}4{ENTER}{ESC}x4{ENTER}Q{ENTER}2{ESC}x"  // instructions, copy, disk error
    "6{ENTER}{ESC}x"                                      // erase
    "5{ENTER}{ESC}x2{ENTER}{TAB}{ESC}x"                   // table copy, viewer
    "1{ENTER}{ENTER}{ESC}{ESC}x8{ENTER}x";                // view a page, the end

// Inventory mode: the picker in the black-and-white look and its drive menu, the new count
// file, the count-slip map, one slip entered and saved, the document menu and its pager.
const char kInventoryTour[] =
    "x{TAB}{ENTER}{TAB}2{ENTER}{ESC}1{ENTER}"                  // banner, welcome, drive menu
    "{ENTER}x"                                                 // picker, reminder
    "3{ENTER}{RIGHT}{DOWN}{ENTER}42{ENTER}5{ENTER}{F3}x{ESC}"  // slip 72 entered, saved
    "7{ENTER}1{ENTER}{PGDN}{ESC}{ESC}8{ENTER}x";               // document menu, pager, the end

struct LookRun {
    const char* name;
    int display_mode;  // of the store file
    bool inventory;
    const char* attrs;  // digests of the screens' attribute bytes, in order
    const char* texts;  // digests of their characters
};

const LookRun kRuns[] = {
    {"colour, receiving", 1, false,
     "f52b3796 3db21a96 ec8a3155 3db21a96 555b7914 d3704257 5aa41697 1621e916 "
     "1621e916 1621e916 1621e916 1621e916 15861f56 15861f56 15861f56 500ed3b6 "
     "500ed3b6 f3e77f3b f3e77f3b f3e77f3b 2db63e7b 2db63e7b b8ad94bb fd22ce6b "
     "fd22ce6b fd22ce6b bb33582b 067e4ceb b8ad94bb da146975 44a7eaf5 da146975 "
     "b8ad94bb 21488bd6 d7722c72 500ed3b6 218a16fb 218a16fb 042cd335 9adb3ab5 "
     "48cdc585 042cd335 215bdc35 2ed703b3 2ed703b3 042cd335 215bdc35 2ed703b3 "
     "2ed703b3 85b94876 2ed703b3 2ed703b3 042cd335 bcabc5f5 ab85c640 1f8d0ef5 "
     "042cd335 12c39f55 2437605b 2437605b 042cd335 fd678d55 da146975 da146975 "
     "da146975 042cd335 042cd335 218a16fb a0a8958f 218a16fb 218a16fb 042cd335 "
     "4c9d8ed5 b7ddb7f4 b7ddb7f4 ",
     "b3e551ce 3bc36e4e 9e96dc23 3bc36e4e 0bdb8ba7 893a7788 893a7788 33f25191 "
     "fe62a89c a56d3101 265b1090 c51ba217 c51ba217 4069156a 4f9ebdf8 459b0c70 "
     "1893b905 8ef65d43 2d6c1c3d fde04d01 69fb3c0f f7e652cc 717ee780 6499d872 "
     "6320e264 b2834bb7 58f5c165 0d86de21 717ee780 68e0042e 42851416 05201471 "
     "717ee780 1de7a447 585ceba6 459b0c70 c660febc c660febc 39449847 39449847 "
     "a7444cdc 39449847 39449847 acffa430 acffa430 39449847 39449847 acffa430 "
     "5e28ae75 565d01ec 5e28ae75 5e28ae75 39449847 39449847 6421489c 6421489c "
     "39449847 39449847 738ba33a 738ba33a 39449847 39449847 68e0042e dfd1258a "
     "dfd1258a 39449847 39449847 c0e0e648 b76149f2 c0e0e648 c0e0e648 39449847 "
     "39449847 475f7ea4 475f7ea4 "},
    {"black and white, receiving", 0, false,
     "f52b3796 3db21a96 ec8a3155 3db21a96 555b7914 902e3b39 1b399611 679d5539 "
     "679d5539 679d5539 679d5539 679d5539 af91cc4d af91cc4d af91cc4d 6df52380 "
     "6df52380 cd66cef3 cd66cef3 cd66cef3 cb4387d2 cb4387d2 99b4c373 74438d87 "
     "74438d87 74438d87 057bb585 e9a731a5 99b4c373 5a3399b2 101d4162 5a3399b2 "
     "99b4c373 99b4c373 99b4c373 6df52380 12a44849 12a44849 902e3b39 aa10a2d7 "
     "ec8a3155 902e3b39 6c56925d d718d96f d718d96f 902e3b39 6c56925d d718d96f "
     "d718d96f 10823db1 d718d96f d718d96f 902e3b39 8bf9fc05 23c3d398 ec8a3155 "
     "902e3b39 3bde65b4 d718d96f d718d96f 902e3b39 9fb26c12 5a3399b2 5a3399b2 "
     "5a3399b2 902e3b39 902e3b39 12a44849 ec8a3155 12a44849 12a44849 902e3b39 "
     "f3d886a4 ec8a3155 ec8a3155 ",
     "b3e551ce 3bc36e4e 9e96dc23 3bc36e4e 0bdb8ba7 00813a09 00813a09 f310c28f "
     "a11baa92 f5bedcbf 664f9b26 c365c22d c365c22d 4e111e40 909b9952 1328458a "
     "90f34b9f a2d3541d b5fa6bc7 e3b03dbf 51ea8279 b85013fe 8e9588ce 3eaba86c "
     "a398441a 29c0e149 39adc18b 379445c3 8e9588ce 68e0042e 42851416 05201471 "
     "8e9588ce b31f4991 d9cf0be0 1328458a dbe218c1 dbe218c1 64b87a02 64b87a02 "
     "a7444cdc 64b87a02 64b87a02 076443d7 076443d7 64b87a02 64b87a02 076443d7 "
     "7efc077a 78dcc169 7efc077a 7efc077a 64b87a02 64b87a02 20fef0d6 20fef0d6 "
     "64b87a02 64b87a02 6ffa13bd 6ffa13bd 64b87a02 64b87a02 68e0042e dfd1258a "
     "dfd1258a 64b87a02 64b87a02 388ae4e5 70cf3c6b 388ae4e5 388ae4e5 64b87a02 "
     "64b87a02 711ed324 711ed324 "},
    {"display mode 2, receiving", 2, false,
     "f52b3796 3db21a96 ec8a3155 3db21a96 555b7914 305bacf9 2c7940e1 e388d6b9 "
     "e388d6b9 e388d6b9 e388d6b9 e388d6b9 36f6d7dd 36f6d7dd 36f6d7dd 30126ca8 "
     "30126ca8 c8db0223 c8db0223 c8db0223 1b59410a 1b59410a 1a4ac6a3 2be91897 "
     "2be91897 2be91897 f148a585 0d4781a5 1a4ac6a3 f44534ca d32cd87a f44534ca "
     "1a4ac6a3 1a4ac6a3 1a4ac6a3 30126ca8 91b1d109 91b1d109 305bacf9 0b4fd747 "
     "b2e96b55 305bacf9 0c5c926d 35264c1f 35264c1f 305bacf9 0c5c926d 35264c1f "
     "35264c1f df419141 35264c1f 35264c1f 305bacf9 e3a47e05 27e34740 b2e96b55 "
     "305bacf9 2c0350fc 35264c1f 35264c1f 305bacf9 820d87ba f44534ca f44534ca "
     "f44534ca 305bacf9 305bacf9 91b1d109 b2e96b55 91b1d109 91b1d109 305bacf9 "
     "8db475ec b2e96b55 b2e96b55 ",
     "b3e551ce 3bc36e4e 9e96dc23 3bc36e4e 0bdb8ba7 00813a09 00813a09 f310c28f "
     "a11baa92 f5bedcbf 664f9b26 c365c22d c365c22d 4e111e40 909b9952 1328458a "
     "90f34b9f a2d3541d b5fa6bc7 e3b03dbf 51ea8279 b85013fe 8e9588ce 3eaba86c "
     "a398441a 29c0e149 39adc18b 379445c3 8e9588ce 68e0042e 42851416 05201471 "
     "8e9588ce b31f4991 d9cf0be0 1328458a dbe218c1 dbe218c1 64b87a02 64b87a02 "
     "a7444cdc 64b87a02 64b87a02 076443d7 076443d7 64b87a02 64b87a02 076443d7 "
     "7efc077a 78dcc169 7efc077a 7efc077a 64b87a02 64b87a02 20fef0d6 20fef0d6 "
     "64b87a02 64b87a02 6ffa13bd 6ffa13bd 64b87a02 64b87a02 68e0042e dfd1258a "
     "dfd1258a 64b87a02 64b87a02 388ae4e5 70cf3c6b 388ae4e5 388ae4e5 64b87a02 "
     "64b87a02 711ed324 711ed324 "},
    {"colour, inventory", 1, true,
     "e6c1e2d2 19b001ac ec8a3155 80f9204d 15edae53 e7edec11 257af390 e7edec11 "
     "15edae53 80f9204d 88e9935d 042cd335 55b2de75 69671306 67e4c9e6 9ed96986 "
     "f3e77f3b f3e77f3b f3e77f3b 2db63e7b 2db63e7b b8ad94bb d7722c72 17340294 "
     "042cd335 9adb3ab5 46751282 46751282 48cdc585 48cdc585 46751282 042cd335 "
     "4c9d8ed5 b7ddb7f4 b7ddb7f4 ",
     "3795cdda 32e2b873 8f571b1a ea7b884b d9557a49 d9557a49 ea0aaf23 d9557a49 "
     "d9557a49 ea7b884b 450319dc ea41c388 ea41c388 fde9a28f baf73aa6 2485a161 "
     "db654540 1cc8cbce cc664aa2 d2fea8e0 cf11553f b8deb31b 7e2e2c45 2485a161 "
     "ea41c388 ea41c388 ba1059c7 ba1059c7 c101b41b be9edeed ba1059c7 ea41c388 "
     "ea41c388 475f7ea4 475f7ea4 "},
    {"black and white, inventory", 0, true,
     "e6c1e2d2 19b001ac ec8a3155 80f9204d 15edae53 e7edec11 257af390 e7edec11 "
     "15edae53 80f9204d ec8a3155 902e3b39 1b399611 b91a3830 53ef6d06 9596ef5a "
     "cd66cef3 cd66cef3 cd66cef3 cb4387d2 cb4387d2 99b4c373 99b4c373 a911507b "
     "902e3b39 aa10a2d7 0980a9d6 0980a9d6 ec8a3155 ec8a3155 0980a9d6 902e3b39 "
     "f3d886a4 ec8a3155 ec8a3155 ",
     "3795cdda 32e2b873 8f571b1a ea7b884b d9557a49 d9557a49 ea0aaf23 d9557a49 "
     "d9557a49 ea7b884b e77207bd 3c2bcc09 3c2bcc09 30e858e3 99bb0830 6df37e33 "
     "c69a2d02 8e3bfd48 ecd41060 531cee82 ad0e85f9 33824769 73cf7c8f 6df37e33 "
     "3c2bcc09 3c2bcc09 f9d67cb7 f9d67cb7 c101b41b be9edeed f9d67cb7 3c2bcc09 "
     "3c2bcc09 711ed324 711ed324 "},
    {"display mode 2, inventory", 2, true,
     "e6c1e2d2 19b001ac ec8a3155 80f9204d 15edae53 e7edec11 257af390 e7edec11 "
     "15edae53 80f9204d eaed2355 305bacf9 2c7940e1 662f5978 2bbb9a1e eb4e9ba2 "
     "c8db0223 c8db0223 c8db0223 1b59410a 1b59410a 1a4ac6a3 1a4ac6a3 926ed36b "
     "305bacf9 0b4fd747 1e30c17e 1e30c17e b2e96b55 b2e96b55 1e30c17e 305bacf9 "
     "8db475ec b2e96b55 b2e96b55 ",
     "3795cdda 32e2b873 8f571b1a ea7b884b d9557a49 d9557a49 ea0aaf23 d9557a49 "
     "d9557a49 ea7b884b e77207bd 3c2bcc09 3c2bcc09 30e858e3 99bb0830 6df37e33 "
     "c69a2d02 8e3bfd48 ecd41060 531cee82 ad0e85f9 33824769 73cf7c8f 6df37e33 "
     "3c2bcc09 3c2bcc09 f9d67cb7 f9d67cb7 c101b41b be9edeed f9d67cb7 3c2bcc09 "
     "3c2bcc09 711ed324 711ed324 "},
};

uint32_t Digest(const std::vector<uint8_t>& bytes) {
    uint32_t h = 2166136261u;
    for (uint8_t b : bytes) h = (h ^ b) * 16777619u;
    return h;
}

std::string Hex(uint32_t v) {
    char text[12];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The attribute bytes of a screen as text: its rows separated by "/", in each row a run of
// one byte as "1f" and of n bytes as "1f*n", a row like the one before it as "=".
struct ReferenceCells {
    const char* digest;
    const char* rows;  // the rows, separated by "/"
};

const ReferenceCells kReferenceCells[] = {
#include "receive/screen_looks_cells.inc"
};

constexpr int kColumns = 80;

std::string RowRuns(const std::vector<uint8_t>& attrs, int row) {
    std::string out;
    char word[16];
    for (int c = 0; c < kColumns;) {
        const uint8_t a = attrs[static_cast<size_t>(row * kColumns + c)];
        int n = 1;
        while (c + n < kColumns && attrs[static_cast<size_t>(row * kColumns + c + n)] == a) ++n;
        if (n == 1) std::snprintf(word, sizeof word, "%s%02x", out.empty() ? "" : " ", a);
        else std::snprintf(word, sizeof word, "%s%02x*%d", out.empty() ? "" : " ", a, n);
        out += word;
        c += n;
    }
    return out;
}

std::string CellsText(const std::vector<uint8_t>& attrs) {
    std::string out, before;
    for (int r = 0; r < con::kRows; ++r) {
        const std::string row = RowRuns(attrs, r);
        out += (r == 0 ? "" : "/") + (r > 0 && row == before ? std::string("=") : row);
        before = row;
    }
    return out;
}

// The attribute bytes that CellsText wrote; empty when the text is damaged.
std::vector<uint8_t> CellsOf(const std::string& text) {
    std::vector<uint8_t> attrs;
    std::vector<uint8_t> row, before;
    std::istringstream rows(text);
    for (std::string line; std::getline(rows, line, '/');) {
        row.clear();
        if (line == "=") {
            row = before;
        } else {
            std::istringstream words(line);
            for (std::string w; words >> w;) {
                const size_t star = w.find('*');
                const int a = std::stoi(w.substr(0, star), nullptr, 16);
                const int n = star == std::string::npos ? 1 : std::stoi(w.substr(star + 1));
                row.insert(row.end(), static_cast<size_t>(n), static_cast<uint8_t>(a));
            }
        }
        if (row.size() != static_cast<size_t>(kColumns)) return {};
        attrs.insert(attrs.end(), row.begin(), row.end());
        before = row;
    }
    if (attrs.size() != static_cast<size_t>(con::kRows * kColumns)) return {};
    return attrs;
}

// The cells whose attribute differs, a run of neighbours in a row as one line:
// "row 3, columns 10-25: 1f -> 17".
std::string ChangedCells(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got) {
    std::string out;
    char line[80];
    for (int r = 0; r < con::kRows; ++r)
        for (int c = 0; c < kColumns;) {
            const size_t at = static_cast<size_t>(r * kColumns + c);
            if (want[at] == got[at]) {
                ++c;
                continue;
            }
            int n = 1;
            while (c + n < kColumns && want[at + n] == want[at] && got[at + n] == got[at]) ++n;
            if (n == 1)
                std::snprintf(line, sizeof line, "  row %d, column %d: %02x -> %02x\n", r + 1,
                              c + 1, want[at], got[at]);
            else
                std::snprintf(line, sizeof line, "  row %d, columns %d-%d: %02x -> %02x\n", r + 1,
                              c + 1, c + n, want[at], got[at]);
            out += line;
            c += n;
        }
    return out;
}

// What a changed attribute digest changed: the cells, when the expected digest's bytes are
// recorded.
std::string AttributeChange(const std::string& want_digest, const std::vector<uint8_t>& got) {
    for (const ReferenceCells& ref : kReferenceCells) {
        if (want_digest != ref.digest) continue;
        const std::vector<uint8_t> want = CellsOf(ref.rows);
        if (want.empty()) return "the recorded cells of " + want_digest + " are damaged\n";
        return "cells whose attributes changed (expected -> shown):\n" + ChangedCells(want, got);
    }
    return "no cells recorded for " + want_digest + " in screen_looks_cells.inc\n";
}

// Adds the cells of the screens whose digests the file does not hold yet (SCREEN_LOOKS_CELLS).
void RecordCells(const std::string& file, const std::vector<std::string>& digests,
                 const std::vector<std::vector<uint8_t>>& cells) {
    std::set<std::string> held;
    {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            if (line.size() > 11 && line.compare(0, 2, "{\"") == 0) held.insert(line.substr(2, 8));
    }
    std::ofstream out(file, std::ios::app);
    for (size_t i = 0; i < digests.size(); ++i)
        if (held.insert(digests[i]).second)
            out << "{\"" << digests[i] << "\", \"" << CellsText(cells[i]) << "\"},\n";
}

class ScreenLooksTest : public testing_support::ProgramTest,
                        public ::testing::WithParamInterface<LookRun> {
protected:
    ScreenLooksTest() { restart(); }
    void set_program() override { con::set_program_path(work_.string(), "receive"); }

    // Two stores, so that the picker is shown; the run goes on with MAIN, the first.
    void WriteStores(int display_mode) {
        testing_support::StockTableImage table;
        table.size_code = 11;
        table.items = {testing_support::stock_item(1, 42, "BLUE WIDGET", 199),
                       testing_support::stock_item(2, 4711, "RED WIDGET", 250)};
        table.items[0].vendor_stock = "BW-1";
        testing_support::StoreFileImage store;
        store.display_mode = display_mode;
        store.category_names[0] = "GENERAL";
        store.vendor_names[0] = "ACME";
        store.tax_rates[0] = 6250;
        for (const char* name : {"MAIN", "ZED"}) {
            testing_support::write_stock_table(work_.string(), name, table);
            testing_support::write_store_file(work(std::string(name) + ".POS"), store);
        }
    }

    // Runs receive through `script`; the screens shown before each key and at the end.
    void Tour(const LookRun& run) {
        attrs_.clear();
        texts_.clear();
        cells_.clear();
        h().on_key([this](size_t) { Record(); });
        const std::string command_line = run.inventory ? "INV" : "";
        status_ = ProgramTest::run(run.inventory ? kInventoryTour : kReceivingTour,
                                   [&] { receive::MainFlow(command_line); });
        Record();
    }

    void Record() {
        std::vector<uint8_t> attrs, chars;
        for (int r = 1; r <= con::kRows; ++r)
            for (int c = 1; c <= 80; ++c) {
                attrs.push_back(h().attr(r, c));
                chars.push_back(h().ch(r, c));
            }
        attrs_.push_back(Hex(Digest(attrs)));
        cells_.push_back(attrs);
        texts_.push_back(Hex(Digest(chars)));
        screens_.push_back(h().screen());
    }

    static std::string Joined(const std::vector<std::string>& words) {
        std::string out;
        for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
        return out;
    }

    void Compare(const char* what, const std::vector<std::string>& got, const char* expected) {
        const std::vector<std::string> want = Words(expected);
        EXPECT_EQ(got.size(), want.size()) << what << ": " << Joined(got);
        const bool attributes = &got == &attrs_;
        for (size_t i = 0; i < got.size() && i < want.size(); ++i)
            EXPECT_EQ(got[i], want[i])
                << what << " of screen " << i << ":\n"
                << screens_[i] << "\n"
                << (attributes && got[i] != want[i] ? AttributeChange(want[i], cells_[i]) : "");
    }

    std::vector<std::string> attrs_, texts_, screens_;
    std::vector<std::vector<uint8_t>> cells_;  // the attribute bytes of each screen
    int status_ = -1;
};

TEST_P(ScreenLooksTest, ScreensKeepTheirColoursAndTexts) {
    const LookRun& run = GetParam();
    WriteStores(run.display_mode);
    Tour(run);
    if (const char* file = std::getenv("SCREEN_LOOKS_CELLS")) RecordCells(file, attrs_, cells_);
    EXPECT_EQ(status_, 0) << screens_.back();
    Compare("attributes", attrs_, run.attrs);
    Compare("characters", texts_, run.texts);
}

// The recorded cells stay true to the digests: each entry reads back to bytes of its own
// digest, and every attribute digest of the runs has its cells, so that a failure can say
// which cells changed.
TEST(ScreenLooksCells, EveryScreenOfTheRunsHasItsCellsRecorded) {
    std::set<std::string> recorded;
    for (const ReferenceCells& ref : kReferenceCells) {
        const std::vector<uint8_t> cells = CellsOf(ref.rows);
        ASSERT_FALSE(cells.empty()) << ref.digest;
        EXPECT_EQ(Hex(Digest(cells)), ref.digest);
        EXPECT_EQ(CellsText(cells), ref.rows) << ref.digest;
        recorded.insert(ref.digest);
    }
    for (const LookRun& run : kRuns)
        for (const std::string& digest : Words(run.attrs))
            EXPECT_TRUE(recorded.count(digest)) << run.name << ": " << digest;
}

INSTANTIATE_TEST_SUITE_P(Receive, ScreenLooksTest, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<LookRun>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
