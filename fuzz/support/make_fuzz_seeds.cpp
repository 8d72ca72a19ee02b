// Writes the seed inputs of the fuzz targets, made with the fixture writers of the tests:
//   make_fuzz_seeds FOLDER
// gives FOLDER/<target>/<seed> for every target of fuzz/.
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "common/bytes.h"
#include "receive/page_file.h"
#include "support/fixtures.h"
#include "support/fixtures_brimlet.h"
#include "support/fixtures_kitchen.h"
#include "support/fixtures_lookup.h"
#include "support/fixtures_monitor.h"
#include "support/fixtures_transfer.h"
#include "support/receive_setup.h"
#include "truetype/tiny_font.h"

namespace {

namespace fs = std::filesystem;
namespace ts = testing_support;

// Set once by main from its argument. Every seed path is built under it, so it must be set before
// any seed is written.
fs::path g_folder;

// Makes the target's folder (nothing happens when it already exists), then writes the bytes to a
// file named after the seed.
void seed(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(g_folder / target);
    ts::write_file((g_folder / target / name).string(), bytes);
}

// The same seed for a file's flow target and its decoder target.
void seed(std::initializer_list<const char*> targets, const std::string& name,
          const std::string& bytes) {
    // Every listed target gets a file of the same name with identical bytes.
    for (const char* target : targets) seed(target, name, bytes);
}

void store_files() {
    ts::StoreFileImage spec;
    // Ten rates mixing ordinary, large, negative and zero values.
    spec.tax_rates = {6000, 7250, 100001, -5, 0, 0, 0, 0, 0, 8000};
    spec.price_decimal_code = 3;
    spec.display_mode = 2;
    spec.data_folder = "F:\\POS";
    spec.category_names[0] = "GROCERY";
    spec.category_names[255] = "LAST";
    spec.vendor_names[1] = "ACME";
    seed({"fuzz_store_file", "fuzz_store_decoder"}, "whole", ts::store_file_bytes(spec));
    // The short seed reuses the whole spec and changes only the record count and the data folder,
    // which is padded with blanks at both ends.
    spec.records = 9;
    spec.data_folder = "  \\\\HOST\\SHARE\\  ";
    seed({"fuzz_store_file", "fuzz_store_decoder"}, "short", ts::store_file_bytes(spec));
}

void category_files() {
    ts::CategoryFileImage spec;
    spec.category_names[0] = "GROCERY";
    spec.vendor_names[7] = "ACME";
    // Eleven rate texts, including a fraction, a negative, an exponent, an empty text and a
    // non-number.
    spec.tax_rate_texts = {"0", "6000", "7250.5", "-1", "1E+12", "", "x", "8", "9", "10", "11"};
    spec.price_factor = 100;
    seed({"fuzz_category_file", "fuzz_category_decoder"}, "whole", ts::category_file_bytes(spec));
    // As with the store file, the short seed differs only in its record count.
    spec.records = 300;
    seed({"fuzz_category_file", "fuzz_category_decoder"}, "short", ts::category_file_bytes(spec));
}

void stock_tables() {
    // The table cut after its last item (slot 3), so the seeds stay small.
    const std::string table = fuzz::small_stock_table();
    // The flow target and the decoders' target take the same input.
    for (const char* target : {"fuzz_stock_table", "fuzz_stock_decoder"}) {
        // JoinStockInput puts the table's 2-byte length in front, so the target can split the
        // table from the index again.
        seed(target, "small", fuzz::JoinStockInput(table, fuzz::small_stock_index()));
        // The same table with an empty index.
        seed(target, "no_index", fuzz::JoinStockInput(table, ""));
    }
}

void hand_off_files() {
    seed("fuzz_hand_off", "inventory", "\"MYSTORE\",1,-7,1\r\n");
    seed("fuzz_hand_off", "odd", "\"../ETC\" , 2.9E+12,\"x\"\r\n,");
}

void monitor_settings() {
    ts::MonitorSettingsImage spec;
    spec.records[1] = "F:\\REG1\\";
    // Built piece by piece so the zero byte stays inside the record, giving the 4 bytes C, colon,
    // zero, X. A single literal would stop at the zero.
    spec.records[2] = std::string("C:") + '\0' + "X";
    spec.records[16] = "HILLSIDE";
    // 78 letters and a backslash, 79 characters in all.
    spec.records[17] = std::string(78, 'A') + "\\";
    seed({"fuzz_monitor_settings", "fuzz_monitor_settings_decoder"}, "whole",
         ts::monitor_settings_bytes(spec));
    // 17 * 80 + 40 gives a length of 1400 for the short seed.
    spec.length = 17 * 80 + 40;
    seed({"fuzz_monitor_settings", "fuzz_monitor_settings_decoder"}, "short",
         ts::monitor_settings_bytes(spec));
}

void page_files() {
    receive::LineStocks stock{};
    receive::LinePiecesArray pieces{};
    stock[1] = fuzz::kStockNumbers[0];
    pieces[1] = 3000;
    stock[2] = fuzz::kStockNumbers[2];
    pieces[2] = 1500;
    stock[60] = 99999;
    pieces[60] = -1;
    // The page begins as a blank whole record, and the summary and the lines are then written into
    // it.
    std::string page = receive::WholeRecord("");
    receive::PutPageSummary(page, {1042, 1, "ACME SUPPLY", "12-14-2026", " 9:05a"});
    receive::PutPageLines(page, stock, pieces);
    std::string header = receive::PageFileHeaderRecord(true, "12-01-2026", "12:30p");
    // Slip flag bytes 1 and 3 of this header are set to 1. The receiving seed's header is left
    // without them.
    common::PutByteAt(header, receive::SlipFlagByte(1), 1);
    common::PutByteAt(header, receive::SlipFlagByte(3), 1);
    // The flow target and the decoders' target take the same input.
    for (const char* target : {"fuzz_page_file", "fuzz_page_decoder"}) {
        // One header without the flag, followed by two copies of the same page.
        seed(target, "receiving",
             receive::PageFileHeaderRecord(false, "12-01-2026", " 8:30a") + page + page);
        // Two copies of the flagged header, followed by a single page.
        seed(target, "inventory", header + header + page);
    }
}

void listings() {
    // Each listing seed has one leading byte before its text: zero for "bare" and "long", and one
    // for "folder".
    seed("fuzz_listing", "bare", std::string(1, '\0') + "HILLSIDE.POS\r\nmain.pos\r\nNODOT\r\n");
    seed("fuzz_listing", "long",
         std::string(1, '\0') +
             " Volume in drive C has no label\r\n Directory of C:\\STORE\r\n\r\n"
             "HILLSIDE TBL     1,234 12-15-26  7:55a\r\n        1 file(s)      1,234 bytes\r\n");
    seed("fuzz_listing", "folder", std::string(1, '\1') + "HILLSIDE/main/two words/a,b");
}

// A PSF font of `count` 8 x 16 glyphs with a Unicode table: glyph g stands for character g.
std::string psf1_font() {
    // Four header bytes, then 256 glyphs of 16 bytes each, then one 8-byte table entry per glyph.
    std::string font = {'\x36', '\x04', '\x02', '\x10'};
    // Every one of glyph g's 16 rows is the byte g, so each glyph can be told apart in the output.
    for (int g = 0; g < 256; ++g) font += std::string(16, static_cast<char>(g));
    for (int g = 0; g < 256; ++g) {
        // Each entry begins with the glyph's own value and is followed by the same seven bytes for
        // every glyph.
        font += {static_cast<char>(g), '\0', '\xFE', '\xFF', 'A', '\0', '\xFF', '\xFF'};
    }
    return font;
}

std::string psf2_font() {
    // Writes v least significant byte first: for example 32 gives the bytes 20 00 00 00 in hex.
    auto le32 = [](uint32_t v) {
        std::string b(4, '\0');
        for (int i = 0; i < 4; ++i) b[size_t(i)] = static_cast<char>(v >> (8 * i));
        return b;
    };
    // A header of eight 32-bit words, followed by 64 glyph bytes that all hold the same value, and
    // then the table text.
    std::string font =
        le32(0x864AB572u) + le32(0) + le32(32) + le32(1) + le32(4) + le32(16) + le32(16) + le32(8);
    font += std::string(4 * 16, '\x55');
    font +=
        "A\xFF\xE2\x96\x88\xFF\xFE"
        "B\xFF\xC3\xFF";
    return font;
}

// The system's own console font, when it is there.
std::string system_font() {
    std::string data;
    // gzopen also reads a file that is not compressed. A missing file returns the empty string,
    // and fonts() then writes no system seed.
    gzFile in = gzopen("/usr/share/consolefonts/Uni2-VGA16.psf.gz", "rb");
    if (!in) return data;
    char buf[16384];
    int n;
    while ((n = gzread(in, buf, sizeof buf)) > 0) data.append(buf, size_t(n));
    gzclose(in);
    return data;
}

void fonts() {
    seed("fuzz_font", "psf1", psf1_font());
    seed("fuzz_font", "psf2", psf2_font());
    const std::string system = system_font();
    if (!system.empty()) seed("fuzz_font", "system", system);
}

void truetype_faces() {
    seed("fuzz_truetype", "tiny", tiny_font::standard());
    seed("fuzz_truetype", "tiny_bold", tiny_font::build({{U'A', {{100, 0, 500, 700}}}}, true));
}

void key_scripts() {
    seed("fuzz_key_script", "readme", "{SNAP}{ENTER}{WAIT 1}{SNAP}x{UNTIL \"FILE STATUS\" 5}8");
    seed("fuzz_key_script", "names",
         "{ALT+X}{CTRL+LEFT}{SHIFT+TAB}{BYTE 200}{CODE 59}{F12}{AHEAD 12{ENTER}{{ z}\xC3\xBC");
}

void gift_card_files() {
    ts::GiftCardFileImage spec;
    spec.cards = {{"CARD1001", 2550},
                  {"", 999},
                  {"0000000000000000000Z", 0},
                  {std::string("CARD\0\0"
                               "1001",
                               10),
                   -100}};
    const std::string whole = ts::gift_card_file_bytes(spec);
    seed({"fuzz_gift_card_file", "fuzz_gift_card_decoder"}, "cards", whole);
    // The cut seed keeps only the first 87 bytes of the whole file, or the whole file when it is
    // shorter than that.
    seed({"fuzz_gift_card_file", "fuzz_gift_card_decoder"}, "cut", whole.substr(0, 2 * 35 + 17));
}

void lookup_settings_files() {
    seed({"fuzz_lookup_settings", "fuzz_lookup_settings_decoder"}, "station",
         ts::lookup_settings_bytes({"C:\\POS\\DATA\\", "HILLSIDE", 2}));
    // The explicit length of 4 keeps the zero byte inside the second field.
    ts::LookupSettingsImage odd{"  F:", std::string("AB\0C", 4), 255, "PASSWORD", "\xff\xff\xff"};
    seed({"fuzz_lookup_settings", "fuzz_lookup_settings_decoder"}, "odd",
         ts::lookup_settings_bytes(odd).substr(0, 58));
}

void lookup_files() {
    ts::LookupFileImage spec;
    spec.password = "SECRET";
    spec.record1_rest = std::string(72, '\x7f');
    spec.lines[0][0] = "Type the stock number and press ENTER";
    spec.lines[1][9] = std::string(80, '\xa4');
    // Nine bytes, with a zero byte in the middle of the line's text.
    spec.lines[2][4] = std::string("ZERO\0BYTE", 9);
    seed({"fuzz_lookup_file", "fuzz_lookup_file_decoder"}, "pages",
         ts::lookup_file_bytes(spec) + "TAIL");
    // The short seed keeps the same spec and changes only its record count and record1_unwritten.
    spec.records = 3;
    spec.record1_unwritten = true;
    seed({"fuzz_lookup_file", "fuzz_lookup_file_decoder"}, "short", ts::lookup_file_bytes(spec));
}

void path_dat_files() {
    const ts::PathDatImage colours =
        ts::path_dat("F:\\POS\\", 3, {255, 255, 255, 0, 0, 150}, 1, "TAIL");
    seed({"fuzz_path_dat", "fuzz_path_dat_decoder"}, "colours", ts::path_dat_bytes(colours));
    // A 6-character prefix and 54 letters give a 60-character path, and the image is then given a
    // length of 64.
    ts::PathDatImage cut = ts::path_dat("\\\\SRV\\" + std::string(54, 'A'));
    cut.length = 64;
    seed({"fuzz_path_dat", "fuzz_path_dat_decoder"}, "cut", ts::path_dat_bytes(cut));
}

void kitchen_settings_files() {
    ts::KitchenSettingsImage spec = ts::kitchen_settings("F:\\POS\\", "HILLSIDE", 2);
    spec.printer_port = " LPT1:";
    spec.spare_field = std::string("A\0B", 3);
    seed("fuzz_kitchen_settings_decoder", "whole", ts::kitchen_settings_bytes(spec));
    // The short seed has a length of 110. Kitchen settings have seeds only for the decoder target.
    spec.short_length = 80 + 30;
    seed("fuzz_kitchen_settings_decoder", "short", ts::kitchen_settings_bytes(spec));
}

// A transfer file after the byte that says where the growing read cuts it.
void transfer_files() {
    ts::TransferOrder soup{"00001", "JONES", "0003", {ts::transfer_item("SOUP", 2000, 1)}};
    ts::TransferOrder mixed{"00002",
                            "",
                            "",
                            {ts::transfer_item("BREAD", -1500, 1), ts::transfer_item("OTHER", 1, 8),
                             ts::transfer_item("", 0, 2)}};
    // Puts a zero byte at position 5 of the second item's code.
    mixed.items[1].code[5] = '\0';
    // A copy of the first order with end_mark cleared.
    ts::TransferOrder open = soup;
    open.end_mark = false;
    seed("fuzz_transfer_file", "two", "\x20" + ts::transfer_file_bytes({soup, mixed}));
    std::string cut = ts::transfer_file_bytes({soup, open});
    // The last 30 bytes are dropped, so the file ends partway through the open order.
    cut.resize(cut.size() - 30);
    // The two transfer seeds differ in their leading byte, "\x20" for "two" and "\x30" for
    // "short".
    seed("fuzz_transfer_file", "short", "\x30" + cut);
}

}  // namespace

int main(int argc, char** argv) {
    // Anything other than exactly one argument prints the usage line and exits with status 2,
    // before anything is written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    g_folder = argv[1];
    // Each writer fills only its own targets' folders, so their order changes which files exist
    // but not their contents.
    store_files();
    category_files();
    stock_tables();
    hand_off_files();
    monitor_settings();
    page_files();
    listings();
    fonts();
    truetype_faces();
    key_scripts();
    gift_card_files();
    lookup_settings_files();
    lookup_files();
    transfer_files();
    path_dat_files();
    kitchen_settings_files();
    return 0;
}
