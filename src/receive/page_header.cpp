// The page header form "ENTER NEW PAGE DATA": vendor, invoice number and page number of a
// receiving page, typed before its lines or changed from the page editor. The form checks
// nothing; the save stores the header as typed.
#include <string>

#include "common/look.h"
#include "common/screen_field.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/windows.h"
#include "console/console.h"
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
        common::PutClippedText(FieldRow(k), kFieldColumn,
                               std::string(size_t(kFields[k].width), ' '));
        common::PutClippedText(FieldRow(k), kFieldColumn, st.HeaderFields[size_t(k)]);
    }
}

struct FieldOutcome {
    int key = 0;   // ending code of the last edit call
    int move = 0;  // vertical move: -1 up, +1 down or [ENTER]
};

// Edits field `f` in 15 on 5 until a vertical move, [ESC] or [TAB], then finishes it and
// keeps its text.
FieldOutcome EditHeaderField(int f) {
    auto& st = state();
    const HeaderField& field = kFields[f];
    common::ScreenField edit({.column = kFieldColumn,
                              .row = FieldRow(f),
                              .length = field.width,
                              .back = 5,
                              .key_map = "JU",
                              .picture = field.picture,
                              .ending_keys = {common::ending::Esc, common::ending::Tab},
                              .vertical_move_ends = true},
                             st.HeaderFields[size_t(f)]);
    FieldOutcome out;
    out.key = edit.Edit();
    out.move = edit.MoveVertical();
    edit.Finish();
    st.HeaderFields[size_t(f)] = edit.text;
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

    for (;;) {
        const FieldOutcome out = EditHeaderField(st.CurrentHeaderField);
        if (out.move != 0) {
            st.CurrentHeaderField += out.move;
            if (st.CurrentHeaderField > 3) st.CurrentHeaderField = 1;
            if (st.CurrentHeaderField < 1) st.CurrentHeaderField = 3;
            continue;
        }
        if (out.key == common::ending::Esc)
            return st.PageCount > 0 ? Step::PageList : Step::CheckPageFile;
        // [TAB]: a new page starts with empty lines; a changed header keeps the page's lines.
        return entry == Step::HeaderChange ? Step::EditorCommon : Step::EditorNewPage;
    }
}

}  // namespace receive
