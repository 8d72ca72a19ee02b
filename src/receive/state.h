// Program-wide state of receive. The screens are steps of one main flow; what they share
// lives here, not in arguments. A test resets it with receive::state() = {};
// (DataPath, DataFileName, DataDrive, NewDrive, ColorMode ... are the shared variables of
// the common routines: common::shared().)
#pragma once

#include <array>
#include <string>

namespace receive {

constexpr int kLinesPerPage = 60;
constexpr int kCountSlips = 910;

struct State {
    int InventoryMode = 0;               // 0 receiving, 1 inventory count
    std::string ModeWord = "Receiving";  // "Inventory" in inventory mode
    std::string PageExtension = ".RCV";  // ".INV" in inventory mode
    std::string PageFileName;            // DataFileName + PageExtension
    int MenuChoice = 0;                  // main-menu item (1-8; 27 after ESC)
    int PagesInFile = 0;
    std::string FileCreatedText;
    int PageCount = 0;                          // pages of a receiving page file
    int CurrentPage = 0;                        // receiving page (0 = new) or count slip 1-910
    std::array<int, 1001> SlipEntered{};        // element n = 1 when count slip n is entered
    std::array<std::string, 4> HeaderFields{};  // 1 vendor, 2 invoice number, 3 page number
    int CurrentHeaderField = 1;
    std::array<double, kLinesPerPage + 1> LineStock{};  // 0 = empty line
    std::array<int, kLinesPerPage + 1> LinePieces{};    // thousandths
    std::array<std::string, kLinesPerPage + 1> LineText{};
    int SlipCursor = 0;  // count-slip map: the slip under the cursor
    // The numbers of the hand-off file (0 when there is none).
    int ModeNumber = 0;      // 1 selects inventory mode
    int PassBackNumber = 0;  // written back unchanged into the hand-back file
    int ReturnNumber = 0;    // not 0: the end starts QUORRAL
};

State& state();

}  // namespace receive
