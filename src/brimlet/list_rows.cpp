/*
 * Formats the totals row of the list modes from the three amounts as money text, and recognises
 * the start of a new sale by its first pole line.
 */
#include "brimlet/list_rows.h"

#include "brimlet/money.h"
#include "console/numtext.h"

namespace brimlet {

std::string ListTotalsRow(const common::PoleTotals& t) {
    // format_using fills the three backslash-delimited fields in order: net, tax, then total.
    return con::format_using(
        "NT \\        \\ TX \\       \\ TL \\        \\",
        {FormatMoney(t.DecimalMode, t.NetAmount), FormatMoney(t.DecimalMode, t.TaxAmount),
         FormatMoney(t.DecimalMode, t.TotalAmount)});
}

bool StartsNewSale(std::string_view line1) {
    return line1.find("WELCOME") != std::string_view::npos;
}

}  // namespace brimlet
