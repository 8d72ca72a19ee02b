// Which host file a Windows font name resolves to: the SYSTEMROOT file, else the stand-ins
// in the system's font folders or in those of CONSOLE_FONTS.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/fixtures.h"
#include "truetype_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;
using truetype_test::file_name_of;
using truetype_test::FontEnvironment;
using truetype_test::system_font;

// Windows-style names; only their file part and its case vary across the cases below.
const std::string kCourier = "C:\\WINDOWS\\Fonts\\cour.TTF";
const std::string kLucida = "C:\\WINDOWS\\Fonts\\LUCON.TTF";

// A copy of an installed face in `folder` under `name`.
std::string copy_face(const std::string& installed, const std::string& folder,
                      const std::string& name) {
    fs::create_directories(folder);
    const std::string to = folder + "/" + name;
    fs::copy_file(system_font(installed), to);
    return to;
}

// The folder is "FONTS" while the name asks for "\Fonts\cour.TTF". It is still found, so folder
// and file are matched without case, and a bold style does not turn it away.
TEST(FontResolver, TheSystemRootFontsFolderComesFirstWhateverTheCase) {
    TempFolder root;
    const std::string cour = copy_face("DejaVuSansMono.ttf", root / "FONTS", "COUR.TTF");
    FontEnvironment env(root.path(), std::nullopt);
    EXPECT_EQ(con::resolve_font(root.path() + "\\Fonts\\cour.TTF"), cour);
    EXPECT_EQ(con::resolve_font(root.path() + "\\Fonts\\cour.TTF", "monospace,bold"), cour);
    // Not there: the stand-in.
    EXPECT_EQ(file_name_of(con::resolve_font(root.path() + "\\Fonts\\LUCON.TTF")), "Go-Mono.ttf");
}

TEST(FontResolver, TheFileIsNotTakenWithoutSystemRoot) {
    TempFolder root;
    const std::string cour = copy_face("DejaVuSansMono.ttf", root / "FONTS", "COUR.TTF");
    FontEnvironment env(std::nullopt, std::nullopt);
    EXPECT_EQ(file_name_of(con::resolve_font(cour)), "LiberationMono-Regular.ttf");
}

struct StandInCase {
    std::string file;
    const char* style;
    const char* found;  // file name, "" for nothing
};

TEST(FontResolver, StandInsFromTheSystemFontFolders) {
    FontEnvironment env(std::nullopt, std::nullopt);
    const StandInCase cases[] = {
        {kCourier, "", "LiberationMono-Regular.ttf"},
        {kCourier, "monospace,bold", "LiberationMono-Bold.ttf"},
        {kLucida, "", "Go-Mono.ttf"},
        {kLucida, "BOLD", "Go-Mono-Bold.ttf"},
        {"\\Fonts\\lucon.ttf", "monospace", "Go-Mono.ttf"},
        {"COUR.TTF", "", "LiberationMono-Regular.ttf"},
        {"C:\\WINDOWS\\Fonts\\ARIAL.TTF", "", ""},
        {kCourier, "italic", ""},
    };
    for (const StandInCase& c : cases) {
        const std::string found = con::resolve_font(c.file, c.style);
        EXPECT_EQ(file_name_of(found), c.found) << c.file << " \"" << c.style << '"';
        // A non-empty result must be a real file.
        if (!found.empty()) {
            EXPECT_TRUE(fs::is_regular_file(found)) << found;
        }
    }
}

// With only DejaVu files in the font folder, both families fall back to them. "dejavusansmono.TTF"
// is found despite its case, and "bold" alone picks the bold file.
TEST(FontResolver, DejaVuWhenTheFamilyIsMissing) {
    TempFolder fonts;
    const std::string plain = copy_face("DejaVuSansMono.ttf", fonts.path(), "dejavusansmono.TTF");
    const std::string bold =
        copy_face("DejaVuSansMono-Bold.ttf", fonts.path(), "DejaVuSansMono-Bold.ttf");
    FontEnvironment env(std::nullopt, fonts.path());
    EXPECT_EQ(con::resolve_font(kLucida), plain);
    EXPECT_EQ(con::resolve_font(kLucida, "monospace,bold"), bold);
    EXPECT_EQ(con::resolve_font(kCourier, "bold"), bold);
}

TEST(FontResolver, NothingInTheFontFoldersResolvesToNothing) {
    TempFolder empty;
    FontEnvironment env(std::nullopt, empty.path());
    EXPECT_EQ(con::resolve_font(kCourier), "");
    EXPECT_EQ(con::resolve_font(kLucida, "monospace,bold"), "");
    int error = 0;
    // An empty path fails to open with 53, the same as a missing file.
    EXPECT_FALSE(con::open_truetype_face(con::resolve_font(kCourier), 65, "", error));
    EXPECT_EQ(error, 53);
}

// Folders in their order, a relative one from the folder the program was started in, a
// missing one passed over; the folders below one are not searched.
TEST(FontResolver, FontFoldersInOrderRelativeFromTheStartFolder) {
    TempFolder a, b;
    const std::string in_a = copy_face("Go-Mono.ttf", a.path(), "Go-Mono.ttf");
    const std::string in_b = copy_face("Go-Mono.ttf", b.path(), "Go-Mono.ttf");
    copy_face("LiberationMono-Regular.ttf", a / "below", "LiberationMono-Regular.ttf");
    const std::string relative_b = fs::relative(b.path(), truetype_test::start_folder()).string();
    {
        // Folders are split on ':'. The missing folder and the empty entry between "::" are passed
        // over, and relative `b` is found before `a`. Courier's Liberation file sits only in
        // a/below, which is not searched, so it resolves to "".
        FontEnvironment env(std::nullopt, a / "missing" + ":" + relative_b + "::" + a.path());
        // Canonical paths are compared because the result can be built from the relative folder.
        EXPECT_EQ(fs::canonical(con::resolve_font(kLucida)), fs::canonical(in_b));
        EXPECT_EQ(con::resolve_font(kCourier), "");
    }
    FontEnvironment env(std::nullopt, a.path() + ":" + b.path());
    // With `a` listed first, its copy wins over the identical one in `b`.
    EXPECT_EQ(con::resolve_font(kLucida), in_a);
}

}  // namespace
