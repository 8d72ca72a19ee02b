// The screens of receive are steps of one main flow: each step runs, then names the step
// that runs next. RunSteps (main flow) calls them in a loop, so no screen calls the next one
// and the call stack never grows however long the program runs.
#pragma once

#include <string>
#include <vector>

namespace receive {

enum class Step {
    CheckPageFile,   // page-file check, then the FILE STATUS screen
    FileStatus,      // FILE STATUS screen and main menu (drawn afresh)
    PageList,        // receiving page list
    OpenListedPage,  // load the page chosen in the list, then the editor (loaded page)
    HeaderFresh,     // page header form, fresh entry (new page, fields emptied)
    HeaderNextPage,  // page header form, next-page entry (fields as left)
    HeaderChange,    // page header form, change entry (header of an opened page)
    EditorNewPage,   // page editor, new-page entry (lines emptied)
    EditorCommon,    // page editor, common entry (page already in the line arrays)
    SavePage,        // page save
    CountSlipMap,    // inventory mode: map of the count slips
    LoadCountSlip,   // load the slip chosen in the map, then the editor
};

// Runs steps from `first` until the program ends (it never returns normally).
[[noreturn]] void RunSteps(Step first);

// The steps (each returns the next one).
Step CheckPageFile();
Step FileStatusScreen();
Step ReceivingPageList();
Step OpenListedPage();
Step PageHeaderForm(Step entry);  // entry: HeaderFresh, HeaderNextPage or HeaderChange
Step PageEditor(Step entry);      // entry: EditorNewPage or EditorCommon
Step SavePage();
Step CountSlipMap();
Step LoadCountSlip();

// Main-menu work that returns to the menu.
void CopyFileToDrive();
void EraseFile();
void ShowInstructions();
void TextPager(const std::vector<std::string>& lines, int count);

// The current time as six characters: " 9:05a", "12:30p".
void Clock12Text(std::string& text);

}  // namespace receive
