#include "receive/stock_viewer.h"

namespace receive {

// Every item is quoted so that its blanks stay.
const char* const kViewerTexts =
    "@SearchMenu\n"
    "\"1. Stock number  5. Vendor          [HOME] Beginning of list.\"\n"
    "\"2. Description   6. Tax rate         [END] Last item in list.\"\n"
    "\"3. Price         7. Vendor stock #   [ESC] Cancel search\"\n"
    "\"4. Category      8. Repeat search\"\n";

}  // namespace receive
