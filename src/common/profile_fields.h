// Options of the field editor, numeric entry and opening screens.
#pragma once

namespace common {

struct FieldEditorOptions {};
struct NumberEntryOptions {};
struct OpeningOptions {};

}  // namespace common
