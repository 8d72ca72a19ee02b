// The store's LookupFile as bytes: the decoder of the whole file reads what the station's
// readers read from the file.
#include "lookup/lookup_file.h"

#include "lookup_fixture.h"

namespace lookup_test {
namespace {

class LookupFileTest : public LookupTest {
protected:
    LookupFileTest() { use_store(); }
    std::string lkp() const { return data(std::string(kStore) + ".LKP"); }
};

// Whole, cut inside a line, cut after the password record, cut inside the password, empty.
TEST_F(LookupFileTest, TheDecoderOfTheBytesAgreesWithTheReaders) {
    testing_support::LookupFileImage spec;
    spec.password = " SECRET";
    spec.lines[0][0] = "  FIRST LINE  ";
    spec.lines[1][0] = "CUT HERE";
    spec.lines[1][3] = std::string("PART\0WRITTEN", 12);
    spec.lines[2][9] = std::string(80, 'W');
    const std::string whole = testing_support::lookup_file_bytes(spec);
    ASSERT_EQ(whole.size(), size_t(31 * 80));

    for (const size_t length :
         {whole.size(), size_t(11 * 80 + 4), size_t(80), size_t(52), size_t(0)}) {
        SCOPED_TRACE(length);
        const std::string bytes = whole.substr(0, length);
        write_file(lkp(), bytes);
        lookup::LookupFileText read;
        std::string password;
        lookup::Instructions lines;
        ASSERT_EQ(run("",
                      [&] {
                          lookup::LoadLookupFile(read.Password, read.Lines);
                          password = lookup::LoadPassword();
                          lookup::LoadInstructions(lines);
                      }),
                  0);
        const lookup::LookupFileText decoded = lookup::DecodeLookupFile(bytes);
        EXPECT_TRUE(decoded == read);
        EXPECT_EQ(decoded.Password, password);
        EXPECT_EQ(decoded.Lines, lines);
        if (length == whole.size()) {
            EXPECT_EQ(decoded.Password, "SECRET");
            EXPECT_EQ(decoded.Lines[0][0], "  FIRST LINE");
            EXPECT_EQ(decoded.Lines[1][3], "");
            EXPECT_EQ(decoded.Lines[2][9], std::string(80, 'W'));
        }
    }
}

}  // namespace
}  // namespace lookup_test
