// Reading KITCHEN.DAT and the store file's kitchen record.
#include "kitchen/kitchen_settings.h"

namespace kitchen {

KitchenSettings DecodeKitchenSettings(std::string_view) { return {}; }

void LoadKitchenSettings() {}

void ReadKitchenCodeRange() {}

}  // namespace kitchen
