// The two digits of the order store that the order screen keeps in memory: a slot's state
// (byte 1 of its header; SlotStates) and an order line's status (byte 36 of its record;
// ShownStatus). The suite writes only 0-2, but a store can hold any digit 0-9 in either, and
// each operation below gives every one of them a fixed result.
#pragma once

#include <optional>

namespace kitchen {

namespace slot_state {
inline constexpr int Empty = 0, Open = 1, Done = 2;  // Done: all its lines are done
}

namespace line_status {
inline constexpr int Blank = 0, ToDo = 1, Done = 2;
}

// The space bar's mark: a line to do becomes done and a done one to do again; a blank line
// stays blank. It is |status - 3| with a 3 read as blank, so the other digits go 3 and 6 to
// blank, 4 to do, 5 done and 7-9 to 4-6.
constexpr int MarkedLineStatus(int status) {
    const int mirrored = status < 3 ? 3 - status : status - 3;
    return mirrored == 3 ? line_status::Blank : mirrored;
}

constexpr bool LineToDo(int status) { return status == line_status::ToDo; }
constexpr bool LineDone(int status) { return status == line_status::Done; }

// A slot's state after a mark, by whether a line of its order is still to do; nothing when it
// stays. A done slot opens again, even with no line to do (a second mark finishes it again);
// any other state becomes done once no line is to do.
constexpr std::optional<int> SlotStateAfterMark(int state, bool line_to_do) {
    if (state == slot_state::Done) return slot_state::Open;
    if (line_to_do) return std::nullopt;
    return slot_state::Done;
}

// Whether a slot counts as used (Ctrl+End, the move of a delete): every state but empty.
constexpr bool SlotInUse(int state) { return state != slot_state::Empty; }

}  // namespace kitchen
