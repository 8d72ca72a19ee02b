/*
 * Sets the register's data folder and store name. SetRegisterPath fills both fields from
 * LOOKUP.DAT and edits them until [TAB] or ESC. It then normalises PATH and runs
 * CheckRegisterPath; a failed check shows its error and goes back to the fields. Only a passed
 * check updates DataPath, DataFileName and LOOKUP.DAT.
 */
#include "lookup/register_path.h"

#include "common/fieldedit.h"
#include "common/look.h"
#include "common/probe_file.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/store_name.h"
#include "console/bounded/layer.h"
#include "console/files.h"
#include "lookup/forms.h"
#include "lookup/settings_file.h"
#include "lookup/station_files.h"
#include "lookup/texts.h"

namespace lookup {

namespace {

// PATH's stored width: the field edits 40 cells, while show_fields draws 39 of them.
constexpr int kPathWidth = 40;
constexpr int kNameWidth = 8;

struct Fields {
    std::string path, name;
};

void draw_screen() {
    ClearSetupScreen();
    DrawBlueWindow(2, 2, 77, 7);
    PutLines(3, 5, TextItems("RegisterFolderHelp", 5));
    DrawBlueWindow(13, 11, 54, 4);
    common::PutText(12, 20, "PATH:       ");
    common::PutText(13, 16, "FILENAME:  ");
    DrawSaveCancelKeys();
}

// A name "AB" at width 8 becomes "AB" plus six blanks, so it covers every cell of an older, longer
// name.
std::string padded(const std::string& text, size_t width) {
    std::string t = text.substr(0, width);
    t.resize(width, ' ');
    return t;
}

void show_fields(const Fields& f) {
    common::SetLook({15, 5}, {});
    common::PutClippedText(12, 25, padded(f.path, kPathWidth - 1));
    common::PutClippedText(13, 25, padded(f.name, kNameWidth));
}

// Whether the folder takes a scratch file, which is then deleted again. The scratch file
// has a name no other file has, so a file of the store's or another station's probe is
// never touched.
bool folder_writable(const std::string& path) {
    common::ProbeFolder(path, "XX");
    return common::shared().ErrorFlag == 0;
}

// Whether the folder holds the store's stock table (opened for text input and closed).
bool stock_table_there(const std::string& path, const std::string& name) {
    common::Shared& sh = common::shared();
    // Cleared first so that only this open's failure is seen.
    sh.ErrorFlag = 0;
    common::arm_silent_handler();
    con::file_open_bounded(kFile, path + name + ".TBL", con::OpenMode::Input);
    con::file_close(kFile);
    common::disarm_handlers();
    return sh.ErrorFlag == 0;
}

void show_check_error(PathCheck check) {
    if (check == PathCheck::BadPath) ShowErrorWindow(31, 17, 19, 3, {"Invalid PATH!!!"});
    else ShowErrorWindow(29, 17, 23, 3, {"Invalid filename!!!"});
    for (int row = 17; row <= 20; ++row) common::PutText(row, 20, std::string(40, ' '));
}

// Edits PATH (field 0) and FILENAME (field 1) until [TAB] or ESC; false on ESC.
bool edit_fields(Fields& f, int& current) {
    for (;;) {
        std::string& value = current == 0 ? f.path : f.name;
        const int row = current == 0 ? 12 : 13;
        const int length = current == 0 ? kPathWidth : kNameWidth;
        const FieldEnd end = EditSetupField(StationField(25, row, length), value);
        if (end.key == common::ending::Esc) return false;
        if (end.move != 0) {
            current = 1 - current;
            continue;
        }
        // Other ending keys, such as Enter, edit the same field again; only [TAB] leads to the
        // checks.
        if (end.key == common::ending::Tab) return true;
    }
}

}  // namespace

std::string NormalisedPath(const std::string& path) {
    std::string p = path;
    // "C:\REG" becomes "C:\REG\", "C:\REG\" stays as it is, and "" becomes "\" and then "".
    if (p.empty() || p.back() != '\\') p += '\\';
    if (p == "\\") p.clear();
    return p;
}

PathCheck CheckRegisterPath(const std::string& path, const std::string& file_name) {
    // The length test comes first, so an over-long path is refused without probing the folder.
    if (path.size() > kPathWidth || !folder_writable(path)) return PathCheck::BadPath;
    if (file_name.empty()) return PathCheck::Good;
    // The store-name test runs before the open, so a bad name is refused without touching any
    // file.
    if (!common::IsStoreName(file_name) || !stock_table_there(path, file_name))
        return PathCheck::BadFileName;
    return PathCheck::Good;
}

void SetRegisterPath() {
    draw_screen();
    const LookupSettings stored = DecodeSettings(ReadSettingsRecord());
    Fields f{stored.Path, stored.FileName};
    show_fields(f);
    int current = 0;
    for (;;) {
        if (!edit_fields(f, current)) return;
        // Normalised before the check, so the probe and the stock-table open use the same path
        // that is then stored.
        f.path = NormalisedPath(f.path);
        const PathCheck check = CheckRegisterPath(f.path, f.name);
        if (check == PathCheck::Good) break;
        show_check_error(check);
    }
    common::Shared& sh = common::shared();
    sh.DataPath = f.path;
    sh.DataFileName = f.name;
    StorePathAndName(f.path, f.name);
}

}  // namespace lookup
