#include "brimlet/forty_char_list.h"

#include <utility>

namespace brimlet {

int ScreenRows(int font_flag, int display_mode) {
    const bool courier = font_flag == 0;
    if (display_mode == 4) return courier ? 14 : 16;
    return courier ? 18 : 21;
}

int ListFacePixels(int font_flag) { return font_flag == 0 ? 32 : 28; }

void FortyCharList::push(const std::string& row) {
    for (int i = 0; i < N; ++i) std::swap(ListLines[static_cast<size_t>(i)], ListLines[static_cast<size_t>(i) + 1]);
    ListLines[static_cast<size_t>(N)] = row;
}

std::string FortyCharList::row_text(int j) const {
    std::string text = ListLines[static_cast<size_t>(j)];
    text.resize(40, ' ');
    return text;
}

}  // namespace brimlet
