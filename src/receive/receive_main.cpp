#include "receive/receive_main.h"

#include "console/console.h"

namespace receive {

void ReceivingMain(const std::string&) {
    con::cls_screen();
    con::print_text("receive", true);
    con::end_program();
}

void receive_main() { ReceivingMain(con::command_line()); }

}  // namespace receive
