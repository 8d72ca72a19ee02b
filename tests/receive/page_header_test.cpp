// The page header form: its three entries, the moves between its fields, and its ways out.
#include "page_ui_fixture.h"

namespace page_test {
namespace {

using receive::Step;

// Runs the header form once under the headless console and gives back the Step it chooses;
// field(k) reads HeaderFields, where index 1 is the vendor, 2 the invoice number and 3 the page
// number, as the rows 11 to 13 of the form show.
class PageHeaderTest : public PageUiTest {
protected:
    // next starts as the entry step and is overwritten by PageHeaderForm's result; the look
    // callback is called on each key wait with its index, so index 0 sees the form as first drawn,
    // before any key.
    Step form(Step entry, const std::string& keys, const std::function<void(size_t)>& look = {}) {
        Step next = entry;
        EXPECT_EQ(run_looking(
                      keys, [&] { next = receive::PageHeaderForm(entry); }, look),
                  0);
        return next;
    }
    const std::string& field(int k) { return receive::state().HeaderFields[size_t(k)]; }
};

// A fresh entry must clear every field and the remembered field 3, so none of the leftovers set
// here may show; the vendor is stored padded to its 36 columns.
TEST_F(PageHeaderTest, FreshFormStartsEmptyInVendor) {
    auto& st = receive::state();
    st.HeaderFields = {"", "OLD VENDOR", "12", "3"};
    st.CurrentHeaderField = 3;
    EXPECT_EQ(form(Step::HeaderFresh, "acme{TAB}",
                   [&](size_t i) {
                       if (i != 0) return;
                       EXPECT_EQ(cells(9, 30, 19), "ENTER NEW PAGE DATA");
                       EXPECT_EQ(cells(11, 20, 7), "Vendor:");
                       EXPECT_EQ(cells(12, 18, 9), "Invoice#:");
                       EXPECT_EQ(cells(13, 21, 6), "Page#:");
                       EXPECT_EQ(cells(15, 22, 34), "[TAB] Continue        [ESC] Cancel");
                       EXPECT_EQ(cells(11, 27, 36), std::string(36, ' '));
                       // An attribute byte is background in the high nibble and foreground in the
                       // low one, so 0x5F is 15 on 5.
                       EXPECT_EQ(h().attr(11, 27), 0x5F);  // the field being edited: 15 on 5
                       EXPECT_EQ(h().attr(12, 27), 0x3F);  // resting fields: 15 on 3
                       EXPECT_EQ(h().attr(13, 29), 0x3F);
                       EXPECT_EQ(h().attr(1, 1), 0x7F);  // cleared in 15 on 7
                       EXPECT_EQ(h().cursor_row(), 11);
                       EXPECT_EQ(h().cursor_col(), 27);
                   }),
              Step::EditorNewPage);
    EXPECT_EQ(field(1), "ACME" + std::string(32, ' '));  // typed letters are capitals
    EXPECT_EQ(field(2), "");
    EXPECT_EQ(field(3), "");
    EXPECT_EQ(st.CurrentHeaderField, 1);
}

// Fields wrap: Up from vendor lands in page, Enter from page goes to vendor, Down from vendor to
// invoice; TAB is pressed in invoice, which is why the current field ends as 2.
TEST_F(PageHeaderTest, UpFromVendorGoesToPageAndEnterFromPageToVendor) {
    EXPECT_EQ(form(Step::HeaderFresh, "{UP}7{ENTER}x{DOWN}0042{TAB}"), Step::EditorNewPage);
    EXPECT_EQ(field(3), "  7");  // numbers are written again in their picture
    EXPECT_EQ(field(1), "X" + std::string(35, ' '));
    EXPECT_EQ(field(2), "      42");  // leading zeros go with the picture
    EXPECT_EQ(receive::state().CurrentHeaderField, 2);
}

// The next-page entry keeps vendor and invoice as they were and puts the cursor on row 13, the
// page number, so the typed 2 is stored as "  2".
TEST_F(PageHeaderTest, NextPageKeepsVendorAndInvoiceAndStartsInPageNumber) {
    auto& st = receive::state();
    st.HeaderFields = {"", "ACME" + std::string(32, ' '), "      42", ""};
    st.CurrentHeaderField = 3;
    st.PageCount = 1;
    EXPECT_EQ(form(Step::HeaderNextPage, "2{TAB}",
                   [&](size_t i) {
                       if (i != 0) return;
                       EXPECT_EQ(cells(11, 27, 4), "ACME");
                       EXPECT_EQ(cells(12, 27, 8), "      42");
                       EXPECT_EQ(h().cursor_row(), 13);
                   }),
              Step::EditorNewPage);
    EXPECT_EQ(field(1), "ACME" + std::string(32, ' '));
    EXPECT_EQ(field(2), "      42");
    EXPECT_EQ(field(3), "  2");
}

// The first key overwrites the vendor's first letter, so ACME becomes BCME; the invoice, never
// visited, keeps its stored " 42" unrepictured, and the page and its lines are untouched.
TEST_F(PageHeaderTest, ChangeEntryReturnsToTheSamePage) {
    auto& st = receive::state();
    st.HeaderFields = {"", "ACME", " 42", " 3"};
    st.CurrentHeaderField = 1;
    st.CurrentPage = 2;
    st.LineStock[1] = 42;
    EXPECT_EQ(form(Step::HeaderChange, "b{TAB}"), Step::EditorCommon);
    EXPECT_EQ(field(1), "BCME" + std::string(32, ' '));
    EXPECT_EQ(field(2), " 42");
    EXPECT_EQ(st.CurrentPage, 2);
    EXPECT_EQ(st.LineStock[1], 42);
}

// Escape keeps what was typed and goes to CheckPageFile when PageCount is 0, otherwise to
// PageList, leaving CurrentPage at 0.
TEST_F(PageHeaderTest, EscapeGoesBackByWhetherTheFileHasPages) {
    auto& st = receive::state();
    st.PageCount = 0;
    EXPECT_EQ(form(Step::HeaderFresh, "abc{ESC}"), Step::CheckPageFile);
    EXPECT_EQ(field(1), "ABC" + std::string(33, ' '));

    st.PageCount = 2;
    st.CurrentPage = 0;
    EXPECT_EQ(form(Step::HeaderFresh, "{ESC}"), Step::PageList);
    EXPECT_EQ(st.CurrentPage, 0);
}

// With ColorMode 0 the edited field is drawn 0 on MonoForeground, here 0x70.
TEST_F(PageHeaderTest, BlackAndWhiteEditsInTheFieldEditorsColours) {
    common::shared().ColorMode = 0;
    common::shared().MonoForeground = 7;
    form(Step::HeaderFresh, "{TAB}", [&](size_t i) {
        if (i == 0) {
            EXPECT_EQ(h().attr(11, 27), 0x70);
        }  // 0 on 7
    });
}

}  // namespace
}  // namespace page_test
