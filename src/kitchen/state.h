// Program-wide state of kitchen: every shared variable of its main module that the shared
// routines do not keep (KeyCode, ErrorFlag, ColorMode, MonoForeground, DataPath and
// DataFileName are in common::shared()). Every number is 0 and every text empty at program
// start and at every restart; the reset registry's program group resets it.
#pragma once

#include <array>
#include <string>

namespace kitchen {

inline constexpr int kSlots = 160;
inline constexpr int kOptionSlots = 81;   // KitchenOptions 0-80
inline constexpr int kLineEntries = 206;  // a line table: entries 0-205, 0 unused
// One order's lines as the import assembles them and the printing routine takes them.
using PrintLines = std::array<std::string, kLineEntries>;

// Slot numbers of KitchenOptions.
namespace opt {
inline constexpr int PrintReceipts = 1, PrintOnly = 2, PaperKind = 3, BlankLines = 4, TopMargin = 5,
                     LinesPerPage = 6, BottomMargin = 7, FormFeed = 8, PrintWidth = 9,
                     ForcedLineFeed = 10, ItemBlankLine = 11, Colour = 12, KitchenNumber = 13,
                     CutterCodes = 14,  // 14-18: cutter codes 2-6
    ReadyCode = 19, CutterCode1 = 20, LineFeedSwitch = 24, SaverMark = 32;
}

// ErrorFlag after [ESC] in print-only mode: the station is to quit.
inline constexpr int kQuitRequested = 9;

// File numbers.
namespace file {
inline constexpr int Settings = 1, PrintOnlyProbe = 2, Transfer = 3, StoreFile = 3, OrderStore = 4,
                     Printer = 4,  // never open together with the screens' order store
    Conversion = 5, PrintOnlyRead = 5,
                     StoreHold = 6,  // the descriptor that holds the order store for the run
    Take = 8, TakeRead = 9,          // the import's take: its lock's open and its reads, and
    TakeStore = 10;                  // its order store (StoreNumber), which no screen uses (a
                                     // take runs in turns with the screens and their prints)
}

struct State {
    std::array<int, kOptionSlots> KitchenOptions{};
    std::array<int, 2> KitchenCodeRange{};     // [0] first, [1] last kitchen code
    std::string TransferExtension;             // ".KIT" kitchen 1, ".KT1" kitchen 2
    std::string PrinterPort;                   // at most 25 characters
    std::string KitchenSpareField;             // 20 characters, kept and written back
    std::array<int, kSlots + 1> SlotStates{};  // 0 empty, 1 open, 2 all lines done; [0] unused
    int ImportEnabled = 0;                     // 1 only while the order screen runs
    int RefreshFlag = 0;                       // set by a pass that took in a transfer file
    double LastPollTime = 0;                   // seconds since midnight (print-only probe)
    int CheckPrinterFirst = 0;
    int QuickPrinterTrap = 0;                 // 1 = the quick printer trap is off; not saved
    int SaverMinutes = 0;                     // 0 for the whole run
    std::array<std::string, 3> SaverLines{};  // [1], [2] shown

    // Kept with SlotStates (loaded, filed, moved, rebuilt with it): whether each slot's first
    // heading line is blank, so that a done slot holding no order may be filed into.
    std::array<bool, kSlots + 1> SlotHeadingBlank{};
};

State& state();

}  // namespace kitchen
