// Writes a demo data folder for a program, as the register system would leave it.
//   make_demo PROGRAM FOLDER
// receive: the store HILLSIDE in FOLDER (the program's own folder): its store file (no data
// folder, so the stock table is looked for beside it), a stock table of a few hundred items
// of a hardware and general store, and its stock index.
// lookup: LOOKUP.DAT in FOLDER naming the data folder DATA\ and the store HILLSIDE; in DATA
// the same store (gift cards in use), a LookupFile with English and Spanish instructions and
// no password, and the gift cards in DATA/HILLSIDE/HILLSIDE.GFT.
// brimlet: PATH.DAT in FOLDER naming the register folder REGISTER\ beside it, and in it a
// POLE.DAT holding a new sale's WELCOME (scripts/run starts polesim on that folder).
// monitor: the register folders REG1 to REG6 in FOLDER, each with the store file HILLSIDE.POS
// (register letters A to F) and a POLE.DAT showing the start of a sale, and DOVRANE.DAT
// naming them as registers A-F, assigned to panels 1-6 (tools/polesim then rings sales).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/fixtures_brimlet.h"
#include "support/fixtures_kitchen.h"
#include "support/fixtures_lookup.h"
#include "support/fixtures_monitor.h"
#include "support/fixtures_transfer.h"
#include "support/pole_fixtures.h"

namespace {

using testing_support::StockItem;

// The store name used in every file and folder the demos write.
constexpr char kStore[] = "HILLSIDE";

// A product in a department, its price in hundredths.
struct Product {
    const char* name;
    long price;  // hundredths
};

// Each product is stocked once per variant, its name followed by the variant text. vendor indexes
// kVendors, and tax is copied into each item as given: GROCERY has '0' and every other department
// '1'.
struct Department {
    const char* category;
    int vendor;
    char tax;
    std::vector<Product> products;
    std::vector<const char*> variants;  // appended to the name; "" for none
};

const std::vector<const char*> kVendors = {
    "ACME SUPPLY", "NORTHWIND CO", "BLUE RIVER", "KESTREL TOOLS",
    "GREENLEAF",   "BRIGHTWAY",    "HOMESTEAD",  "VALLEY FOODS",
};

// Built once, on first call, and shared by demo_items and demo_store, so category numbers and
// names stay in step.
const std::vector<Department>& departments() {
    static const std::vector<Department> d = {
        {"HARDWARE",
         3,
         '1',
         {{"WOOD SCREWS #8", 349},
          {"DRYWALL SCREWS", 599},
          {"FINISH NAILS", 279},
          {"HEX BOLTS 1/4", 189},
          {"WASHERS FLAT", 129},
          {"WALL ANCHORS", 449},
          {"HINGE BRASS", 399},
          {"DOOR STOP", 249},
          {"HOOK & EYE", 199}},
         {" 3/4IN", " 1IN", " 1-1/2IN", " 2IN", " 2-1/2IN", " 3IN"}},
        {"TOOLS",
         3,
         '1',
         {{"CLAW HAMMER 16OZ", 1899},
          {"TAPE MEASURE 25FT", 1299},
          {"UTILITY KNIFE", 699},
          {"SCREWDRIVER SET", 1599},
          {"ADJ WRENCH 10IN", 1449},
          {"PLIERS SLIP JOINT", 899},
          {"HACKSAW", 1199},
          {"LEVEL 24IN", 1699},
          {"PUTTY KNIFE", 399},
          {"CHISEL SET", 2199},
          {"CAULK GUN", 799},
          {"STAPLE GUN", 2499},
          {"SOCKET SET 20PC", 2999},
          {"ALLEN KEY SET", 899},
          {"FILE MILL 8IN", 999}},
         {""}},
        {"PAINT",
         1,
         '1',
         {{"INT LATEX FLAT", 2899},
          {"INT LATEX SATIN", 3199},
          {"EXT ACRYLIC", 3699},
          {"PRIMER WHITE", 2299},
          {"SPRAY ENAMEL", 699}},
         {" GAL WHITE", " GAL BEIGE", " GAL GREY", " QT WHITE", " QT BEIGE", " QT GREY"}},
        {"PAINT SUNDRIES",
         1,
         '1',
         {{"ROLLER COVER 9IN", 499},
          {"ROLLER FRAME", 599},
          {"PAINT TRAY", 349},
          {"BRUSH ANGLED 2IN", 799},
          {"DROP CLOTH 9X12", 899},
          {"MASKING TAPE", 549},
          {"SANDPAPER 120G", 399},
          {"CAULK WHITE", 449}},
         {"", " 2PK"}},
        {"PLUMBING",
         6,
         '1',
         {{"PVC ELBOW", 89},
          {"PVC TEE", 119},
          {"PVC PIPE 10FT", 749},
          {"COUPLING COPPER", 219},
          {"PIPE STRAP", 69},
          {"TEFLON TAPE", 149},
          {"FAUCET WASHER", 299},
          {"FLAPPER UNIVERSAL", 699}},
         {" 1/2IN", " 3/4IN", " 1IN", " 1-1/4IN"}},
        {"ELECTRICAL",
         5,
         '1',
         {{"LED BULB A19 60W", 499},
          {"LED BULB BR30", 799},
          {"EXT CORD 25FT", 1499},
          {"OUTLET DUPLEX", 129},
          {"SWITCH TOGGLE", 149},
          {"WIRE NUTS", 399},
          {"ELEC TAPE BLACK", 249},
          {"POWER STRIP 6OUT", 1299},
          {"BATTERIES AA 4PK", 599},
          {"BATTERIES AAA 4PK", 599},
          {"FLASHLIGHT LED", 1499}},
         {""}},
        {"GARDEN",
         4,
         '1',
         {{"GARDEN HOSE 50FT", 2499},
          {"HOSE NOZZLE", 899},
          {"POTTING SOIL", 799},
          {"MULCH BROWN", 449},
          {"GRASS SEED", 1999},
          {"LAWN FERTILIZER", 2299},
          {"TROWEL", 699},
          {"PRUNING SHEARS", 1599},
          {"WORK GLOVES", 899},
          {"FLOWER POT", 499}},
         {" SMALL", " MEDIUM", " LARGE"}},
        {"HOUSEWARES",
         2,
         '1',
         {{"DISH SOAP 24OZ", 349},
          {"SPONGES 3PK", 299},
          {"TRASH BAGS 13GAL", 899},
          {"PAPER TOWELS 6PK", 1099},
          {"BROOM ANGLE", 1299},
          {"DUST PAN", 499},
          {"MOP SPONGE", 1499},
          {"BUCKET 3GAL", 599},
          {"LIGHT BULB CFL", 399},
          {"STORAGE BIN 18QT", 799},
          {"HANGERS 10PK", 499},
          {"ICE CUBE TRAY", 299}},
         {"", " VALUE"}},
        {"GROCERY",
         7,
         '0',
         {{"COFFEE GROUND", 899},
          {"SPRING WATER 24PK", 499},
          {"COLA 12PK", 649},
          {"POTATO CHIPS", 399},
          {"PEANUTS SALTED", 449},
          {"CANDY BAR", 149},
          {"JERKY BEEF", 699},
          {"GUM MINT", 129}},
         {"", " LARGE", " FAMILY"}},
        {"SEASONAL",
         0,
         '1',
         {{"ICE MELT 20LB", 1299},
          {"SNOW SHOVEL", 2499},
          {"WINDSHIELD SCRAPER", 499},
          {"BIRD SEED 10LB", 1199},
          {"CHARCOAL 16LB", 1399},
          {"LIGHTER FLUID", 499},
          {"INSECT REPELLENT", 699},
          {"CITRONELLA CANDLE", 799}},
         {"", " 2PK"}},
        {"AUTOMOTIVE",
         0,
         '1',
         {{"MOTOR OIL 5W30 QT", 699},
          {"WIPER BLADE 20IN", 1299},
          {"WASHER FLUID GAL", 399},
          {"ANTIFREEZE GAL", 1599},
          {"TIRE GAUGE", 599},
          {"JUMPER CABLES", 2999},
          {"CAR WASH SOAP", 799},
          {"FUSE ASSORTMENT", 699}},
         {"", " 2PK"}},
        {"PET SUPPLIES",
         2,
         '1',
         {{"DOG FOOD 15LB", 1999},
          {"CAT FOOD 7LB", 1299},
          {"CAT LITTER 20LB", 1099},
          {"DOG TREATS", 599},
          {"PET BOWL", 499},
          {"LEASH NYLON 6FT", 999},
          {"FLEA COLLAR", 899},
          {"CHEW TOY", 399}},
         {"", " LARGE"}},
    };
    return d;
}

// A twelve-digit item number with its check digit, as printed under a bar code.
double item_number(int department, int item) {
    const long long body = 7148000000LL + department * 10000LL + item;  // 11 digits
    std::string digits(1, '0');
    digits += std::to_string(body);
    int odd = 0, even = 0;
    for (size_t i = 0; i < digits.size(); ++i) (i % 2 == 0 ? odd : even) += digits[i] - '0';
    const int check = (10 - (odd * 3 + even) % 10) % 10;
    return static_cast<double>(body * 10 + check);
}

// Walks every product and variant of every department, 284 items in all (HARDWARE alone is 9
// products times 6 variants). Each gets the next free slot, skipping multiples of 17. Item numbers
// count from 1 within each department, so department and item together keep them distinct.
std::vector<StockItem> demo_items() {
    std::vector<StockItem> items;
    int slot = 1;
    const auto& deps = departments();
    for (size_t d = 0; d < deps.size(); ++d) {
        int item = 0;
        for (const Product& p : deps[d].products) {
            for (size_t v = 0; v < deps[d].variants.size(); ++v) {
                if (slot % 17 == 0) ++slot;  // the register leaves some slots empty
                // Each later variant adds a fifth of the base price, integer-divided. WOOD SCREWS
                // at 349 in its third variant costs 349 + 2 * 69 = 487.
                const long price = p.price + static_cast<long>(v) * (p.price / 5);
                StockItem it =
                    testing_support::stock_item(slot++, item_number(static_cast<int>(d), ++item),
                                                std::string(p.name) + deps[d].variants[v], price);
                // Category 0 is GENERAL in demo_store, so department d is category d + 1.
                it.category = static_cast<int>(d) + 1;
                it.vendor = deps[d].vendor;
                it.tax = deps[d].tax;
                // slot has already been advanced by the stock_item call, so this value, the vendor
                // stock number and the sale test all use the next slot. The quantity cycles
                // through 2000 to 49000 in steps of 1000.
                it.quantity = static_cast<int32_t>(((slot * 37) % 48 + 2) * 1000);
                // The first two letters of the vendor's name and a number 7 apart per slot, for
                // example ACME SUPPLY at slot 3 gives AC-10421.
                it.vendor_stock =
                    std::string(kVendors[static_cast<size_t>(deps[d].vendor)]).substr(0, 2) + "-" +
                    std::to_string(10400 + 7 * slot);
                // Every slot that is a multiple of 11 gets a sale price of 85% of the price,
                // integer-divided: 487 becomes 413.
                if (slot % 11 == 0) it.sale_price = static_cast<int32_t>(price * 85 / 100);
                items.push_back(it);
            }
        }
    }
    return items;
}

testing_support::StoreFileImage demo_store() {
    testing_support::StoreFileImage store;
    // Must agree with the stock table's size_code, set to the same 15 by each demo that writes a
    // table.
    store.size_code = 15;  // 5000 items
    store.tax_rates[0] = 7250;
    store.tax_rates[1] = 5000;
    store.price_decimal_code = 2;
    store.display_mode = 1;
    store.category_names[0] = "GENERAL";
    const auto& deps = departments();
    // Department names fill categories 1 to 12 in the order of departments().
    for (size_t d = 0; d < deps.size(); ++d) store.category_names[d + 1] = deps[d].category;
    for (size_t v = 0; v < kVendors.size(); ++v) store.vendor_names[v] = kVendors[v];
    return store;
}

// The store file and the stock table go straight into FOLDER, with no data folder.
int write_receive_demo(const std::string& folder) {
    testing_support::write_store_file(folder + "/" + kStore + ".POS", demo_store());
    testing_support::StockTableImage table;
    table.size_code = 15;
    table.items = demo_items();
    testing_support::write_stock_table(folder, kStore, table);
    std::printf("make_demo: store %s with %zu items in %s\n", kStore, table.items.size(),
                folder.c_str());
    return 0;
}

// Each page has eight lines, and the last one names the key that turns to the other page.
testing_support::LookupFileImage demo_instructions() {
    testing_support::LookupFileImage spec;
    spec.record1_rest = std::string(80, ' ');
    spec.lines[0] = {
        "                        PRICE CHECK",
        "",
        "  Find the stock number on the label or under the bar code of the item.",
        "  Type it and press [ENTER], or scan the bar code.",
        "",
        "  Gift card: press [F1], type the number of the card, press [ENTER].",
        "",
        "  [PAGE DOWN]  Instrucciones en espanol",
    };
    spec.lines[1] = {
        "                     CONSULTA DE PRECIOS",
        "",
        "  Busque el numero de articulo en la etiqueta o bajo el codigo de barras.",
        "  Escribalo y pulse [ENTER], o pase el codigo por el lector.",
        "",
        "  Tarjeta de regalo: pulse [F1], escriba el numero y pulse [ENTER].",
        "",
        "  [PAGE UP]  Instructions in English",
    };
    return spec;
}

// Five records, one of them blank, and one card with a balance of 0.
testing_support::GiftCardFileImage demo_gift_cards() {
    testing_support::GiftCardFileImage spec;
    spec.cards = {{"GC1001", 2500, "12012026"},
                  {"GC1002", 0, "11152026"},
                  {"GC1003", 12345, "10302026"},
                  {"", 0, "        "},
                  {"GC2001", 5000, "12102026"}};
    return spec;
}

int write_lookup_demo(const std::string& folder) {
    const std::string data = folder + "/DATA";
    std::filesystem::create_directories(data);
    testing_support::write_file(folder + "/LOOKUP.DAT",
                                testing_support::lookup_settings_bytes({"DATA\\", kStore, 1}));
    testing_support::StoreFileImage store = demo_store();
    store.gift_card_flag = 1;
    testing_support::write_store_file(data + "/" + kStore + ".POS", store);
    testing_support::StockTableImage table;
    table.size_code = 15;
    table.items = demo_items();
    testing_support::write_stock_table(data, kStore, table);
    testing_support::write_file(data + "/" + kStore + ".LKP",
                                testing_support::lookup_file_bytes(demo_instructions()));
    testing_support::write_gift_card_file(data, kStore, demo_gift_cards());
    std::printf(
        "make_demo: station settings in %s, store %s with %zu items and %zu gift cards in %s\n",
        folder.c_str(), kStore, table.items.size(), demo_gift_cards().cards.size(), data.c_str());
    return 0;
}

int write_brimlet_demo(const std::string& folder) {
    const std::string reg = folder + "/REGISTER";
    std::filesystem::create_directories(reg);
    testing_support::write_path_dat(folder + "/PATH.DAT", testing_support::path_dat("REGISTER\\"));
    testing_support::write_pole_file(
        reg + "/POLE.DAT", {testing_support::pole_lines("      WELCOME", "   TO HILLSIDE", 1),
                            testing_support::pole_totals(0, 0, 0, ' ')});
    std::printf("make_demo: pole display settings in %s, register folder %s\n", folder.c_str(),
                reg.c_str());
    return 0;
}

// Six register folders, each with its own copy of the store file. register_mark runs from 'A' for
// REG1 to 'F' for REG6.
int write_monitor_demo(const std::string& folder) {
    testing_support::MonitorSettingsImage settings;
    // Record 16 holds the store name.
    settings.records[16] = kStore;
    for (int r = 1; r <= 6; ++r) {
        const std::string name = "REG" + std::to_string(r);
        const std::string host = folder + "/" + name;
        std::filesystem::create_directories(host);
        testing_support::StoreFileImage store = demo_store();
        store.register_mark = static_cast<char>('A' + r - 1);
        testing_support::write_store_file(host + "/" + kStore + ".POS", store);
        testing_support::write_pole_file(
            host + "/POLE.DAT",
            {testing_support::pole_lines("    WELCOME TO", "  HILLSIDE HARDWARE", 1),
             testing_support::pole_totals(0, 0, 0, ' ')});
        // Records 1 to 6 and 17 to 22 each get the folder name of register r with a trailing
        // backslash.
        settings.records[static_cast<size_t>(r)] = name + "\\";
        settings.records[static_cast<size_t>(16 + r)] = name + "\\";
    }
    testing_support::write_monitor_settings(folder + "/DOVRANE.DAT", settings);
    std::printf("make_demo: registers REG1-REG6 of store %s and DOVRANE.DAT in %s\n", kStore,
                folder.c_str());
    return 0;
}

// Three orders, each with three items. A fresh copy is built on every call, so the file writes and
// the printed count all see the same orders.
std::vector<testing_support::TransferOrder> demo_orders() {
    using testing_support::transfer_item;
    std::vector<testing_support::TransferOrder> orders(3);
    orders[0] = {"10001",
                 "TABLE 4",
                 "   1",
                 {transfer_item("CHEESEBURGER", 2000, 1), transfer_item("FRENCH FRIES", 2000, 2),
                  transfer_item("ICED TEA", 2000, 7)}};
    orders[1] = {"10002",
                 "SMITH",
                 "   2",
                 {transfer_item("CLUB SANDWICH", 1000, 3), transfer_item("SIDE SALAD", 1000, 4),
                  transfer_item("APPLE PIE", 1000, 8)}};
    orders[2] = {"10003",
                 "TAKE OUT",
                 "   3",
                 {transfer_item("CHICKEN WINGS", 12000, 5), transfer_item("ONION RINGS", 1000, 2),
                  transfer_item("LEMONADE", 3000, 9)}};
    return orders;
}

// Writes the kitchen settings beside FOLDER's data folder, then a store file with kitchen ranges
// 1-5 and 6-9 whose printer goes to FILE:.
int write_kitchen_demo(const std::string& folder) {
    const std::string data = folder + "/data";
    std::filesystem::create_directories(data);
    testing_support::KitchenSettingsImage settings =
        testing_support::kitchen_settings("DATA\\", kStore, 1);
    settings.options[1] = 1;     // receipts on a printer
    settings.options[3] = 1;     // continuous paper
    settings.options[4] = 3;     // blank lines between receipts
    settings.options[14] = 105;  // cutter code 2
    settings.options[20] = 27;   // cutter code 1
    settings.printer_port = "FILE:";
    testing_support::write_kitchen_settings(folder, settings);
    testing_support::StoreFileImage store = demo_store();
    store.kitchen1_first = 1;
    store.kitchen1_last = 5;
    store.kitchen2_first = 6;
    store.kitchen2_last = 9;
    store.printer_device = "FILE:";
    testing_support::write_store_file(data + "/" + kStore + ".POS", store);
    const std::string transfer = data + "/" + kStore;
    // The transfer files are removed first because the orders are appended: a second run would
    // otherwise hold six orders in each file.
    std::filesystem::remove(transfer + ".KIT");
    std::filesystem::remove(transfer + ".KT1");
    testing_support::append_transfer_orders(transfer + ".KIT", demo_orders());
    testing_support::append_transfer_orders(transfer + ".KT1", demo_orders());
    std::printf("make_demo: kitchen settings in %s, store %s with %zu waiting orders in %s\n",
                folder.c_str(), kStore, demo_orders().size(), data.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_demo PROGRAM FOLDER\n");
        return 2;
    }
    const std::string program = argv[1];
    const std::string folder = argv[2];
    // The error code keeps a failure to create the folder from throwing. The is_directory check
    // that follows reports it instead, and it also catches a path that exists but is not a folder.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "make_demo: cannot make the folder %s\n", folder.c_str());
        return 1;
    }
    // File writes that throw end the run with status 1. A bad command line or an unknown program
    // name returns 2.
    try {
        if (program == "receive") return write_receive_demo(folder);
        if (program == "lookup") return write_lookup_demo(folder);
        if (program == "brimlet") return write_brimlet_demo(folder);
        if (program == "monitor") return write_monitor_demo(folder);
        if (program == "kitchen") return write_kitchen_demo(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_demo: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "make_demo: unknown program %s\n", program.c_str());
    return 2;
}
