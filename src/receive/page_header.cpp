// The page header form "ENTER NEW PAGE DATA": vendor, invoice number and page number of a
// receiving page, typed before its lines or changed from the page editor. The form checks
// nothing; the save stores the header as typed.
#include <string>

#include "common/fieldedit.h"
#include "common/look.h"
#include "common/shared.h"
#include "common/windows.h"
#include "console/console.h"
#include "common/screen_text.h"
#include "receive/state.h"
#include "receive/steps.h"

namespace receive {

namespace {

struct HeaderField {
    const char* label;
    int label_column;
    int width;
    const char* picture;
};
// Fields 1-3 (element 0 unused); field k is on row 10 + k, edited from column 27.
constexpr HeaderField kFields[4] = {
    {"", 0, 0, ""},
    {"Vendor:", 20, 36, ""},
    {"Invoice#:", 18, 8, "########"},
    {"Page#:", 21, 3, "###"},
};
constexpr int kFieldColumn = 27;

int FieldRow(int field) { return 10 + field; }

void DrawForm() {
    const auto& st = state();
    common::SetLook({15, 7}, {});
    con::cls_screen();
    common::DrawShadowWindow(15, 8, 50, 9, 1, 0);
    common::PutClippedText(9, 30, "ENTER NEW PAGE DATA");
    for (int k = 1; k <= 3; ++k)
        common::PutClippedText(FieldRow(k), kFields[k].label_column, kFields[k].label);
    common::PutClippedText(15, 22, "[TAB] Continue        [ESC] Cancel");

    common::SetLook({15, 3}, {});
    for (int k = 1; k <= 3; ++k) {
        common::PutClippedText(FieldRow(k), kFieldColumn, std::string(size_t(kFields[k].width), ' '));
        common::PutClippedText(FieldRow(k), kFieldColumn, st.HeaderFields[size_t(k)]);
    }
}

struct FieldOutcome {
    int key = 0;   // ending code of the last edit call
    int move = 0;  // vertical move: -1 up, +1 down or [ENTER]
};

// Edits field `f` until a vertical move, [ESC] or [TAB], then finishes it and keeps its text.
FieldOutcome EditHeaderField(int f, common::FieldSettings& settings) {
    auto& st = state();
    const HeaderField& field = kFields[f];
    settings[common::slot::Editable] = 1;
    settings[common::slot::Rows] = 1;
    settings[common::slot::MaxLength] = field.width;
    settings[common::slot::RowWidth] = field.width;
    settings[common::slot::FieldFore] = 15;
    settings[common::slot::FieldBack] = 5;
    const std::string picture = field.picture;
    std::string text = st.HeaderFields[size_t(f)];
    std::string command, save;
    int colour = common::shared().ColorMode;
    FieldOutcome out;
    do {
        command.clear();
        common::EditField(command, out.key, kFieldColumn, FieldRow(f), colour, text, picture,
                          settings, save);
        out.move = settings[common::slot::MoveVertical];
    } while (out.move == 0 && out.key != 27 && out.key != 9);
    command = "END";
    int ignored = 0;
    common::EditField(command, ignored, kFieldColumn, FieldRow(f), colour, text, picture,
                      settings, save);
    st.HeaderFields[size_t(f)] = text;
    return out;
}

}  // namespace

Step PageHeaderForm(Step entry) {
    auto& st = state();
    if (entry == Step::HeaderFresh) {
        st.HeaderFields = {};
        st.CurrentHeaderField = 1;
    }
    if (st.CurrentHeaderField < 1 || st.CurrentHeaderField > 3) st.CurrentHeaderField = 1;
    DrawForm();

    common::FieldSettings settings{};
    std::string command = "JU", save;
    int key = 0, colour = common::shared().ColorMode;
    std::string no_text;
    common::EditField(command, key, kFieldColumn, FieldRow(1), colour, no_text, "", settings,
                      save);

    for (;;) {
        const FieldOutcome out = EditHeaderField(st.CurrentHeaderField, settings);
        if (out.move != 0) {
            st.CurrentHeaderField += out.move;
            if (st.CurrentHeaderField > 3) st.CurrentHeaderField = 1;
            if (st.CurrentHeaderField < 1) st.CurrentHeaderField = 3;
            continue;
        }
        if (out.key == 27) return st.PageCount > 0 ? Step::PageList : Step::CheckPageFile;
        // [TAB]: a new page starts with empty lines; a changed header keeps the page's lines.
        return entry == Step::HeaderChange ? Step::EditorCommon : Step::EditorNewPage;
    }
}

}  // namespace receive
