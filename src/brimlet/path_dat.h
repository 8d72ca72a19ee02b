// PATH.DAT, the pole display's settings file beside the program: a record file of 60-byte
// records. Record 1: the data folder, blank-padded. Record 2: byte 1 the quick-start display
// mode, bytes 2-7 the text and screen colours (red, green, blue each), byte 8 the font
// flag (0 Courier, any other Lucida Console), bytes 9-60 kept as found by every writer.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace brimlet {

inline constexpr int kPathRecordLength = 60;
inline constexpr char kPathFile[] = "PATH.DAT";

struct PoleSettings {
    std::string DataPath;            // trimmed; "" = the program's own folder
    int StoredMode = 0;              // record 2 byte 1
    std::array<int, 7> BarColors{};  // 1-6 used
    int FontFlag = 0;                // 0 or 1
    bool operator==(const PoleSettings&) const = default;
};

// The settings of two records as read (short records count as zero bytes). Zero bytes of
// record 1 are blanks; a folder that fills all 60 bytes and ends in neither ":" nor "\" was
// cut from 61 characters and gets its "\" back. Six zero colour bytes give `defaults`.
PoleSettings DecodePoleSettings(std::string_view record1, std::string_view record2,
                                const std::array<int, 6>& defaults);
// The settings of the whole file's bytes, as ReadPoleSettings reads them: records 1 and 2,
// zero bytes beyond the end.
PoleSettings DecodePathFile(std::string_view file, const std::array<int, 6>& defaults);
// The colours of a file whose six colour bytes are zero: the program's text "COLOURS".
std::array<int, 6> DefaultBarColours();
// Record 1 for a folder: left-aligned, blank-padded, cut to 60 bytes.
std::string PathRecord(std::string_view data_path);
// Record 2 with the quick-start byte 0 (the data folder entry's save).
std::string WithQuickStartCleared(std::string record2);
// Record 2 with bytes 2-8 from the colours and the font flag (the colour setup's save).
std::string WithColours(std::string record2, const std::array<int, 7>& bar_colors, int font_flag);

// The file itself, by its bare name in the working folder; each call closes all files.
PoleSettings ReadPoleSettings();
void SavePolePath(const std::string& data_path);
void SaveColoursAndFont(const std::array<int, 7>& bar_colors, int font_flag);

}  // namespace brimlet
