#include "brimlet/list_rows.h"

#include "brimlet/money.h"

namespace brimlet {

namespace {

std::string field(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

}  // namespace

std::string ListTotalsRow(const common::PoleTotals& t) {
    return "NT " + field(FormatMoney(t.DecimalMode, t.NetAmount), 10) + " TX " +
           field(FormatMoney(t.DecimalMode, t.TaxAmount), 9) + " TL " +
           field(FormatMoney(t.DecimalMode, t.TotalAmount), 10);
}

bool StartsNewSale(std::string_view line1) {
    return line1.find("WELCOME") != std::string_view::npos;
}

}  // namespace brimlet
