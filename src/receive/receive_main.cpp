#include "receive/receive_main.h"

#include "console/console.h"

namespace receive {

void receive_main() {
    con::cls_screen();
    con::print_text("receive", true);
    con::end_program();
}

}  // namespace receive
