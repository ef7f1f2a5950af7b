// What the tools echo of their input and how they read numbers, as tables of texts.
#include "command_line/user_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

TEST(UserText, ControlsAndBrokenUtf8AreEscapedAndCharactersKept) {
    struct Case {
        std::string text, shown;
    };
    const Case cases[] = {
        {"plain text, 'quoted'", "plain text, 'quoted'"},
        {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
        {"two\nlines\tand\r", "two\\nlines\\tand\\r"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},  // C1 CSI as UTF-8
        {"\x9b"
         "2J",
         "\\x9b2J"},  // a lone continuation byte
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5"},  // é € and a note
        {"\xc0\xaf", "\\xc0\\xaf"},                                                                  // an overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                                                         // a surrogate
        {"cut \xe2\x82", "cut \\xe2\\x82"},  // a character cut short
    };
    for (const Case& c : cases) EXPECT_EQ(command_line::printable(c.text), c.shown);
}

TEST(UserText, QuotedCutsLongTextWithoutSplittingACharacter) {
    EXPECT_EQ(command_line::quoted("short"), "'short'");
    EXPECT_EQ(command_line::quoted(std::string(300, '9')), "'" + std::string(40, '9') + "...'");
    // 39 bytes, then a two-byte character across the cut: the character goes whole.
    EXPECT_EQ(command_line::quoted(std::string(39, 'a') + "\xc3\xa9" + "zzz"), "'" + std::string(39, 'a') + "...'");
}

TEST(UserText, NumbersAreDecimalWholeAndInRange) {
    struct Case {
        const char* text;
        bool read;
        double value;
    };
    const Case cases[] = {
        {"0", true, 0.0},  {"2.5", true, 2.5},  {"-1", true, -1.0},  {"1e2", true, 100.0},
        {".5", true, 0.5}, {"1e308", false, 0}, {"1e309", false, 0}, {"nan", false, 0},
        {"inf", false, 0}, {"0x10", false, 0},  {"+1", false, 0},    {" 1", false, 0},
        {"1 ", false, 0},  {"1e", false, 0},    {"", false, 0},      {"1,5", false, 0},
    };
    for (const Case& c : cases) {
        double value = -7.0;
        EXPECT_EQ(command_line::parseNumber(c.text, -1000.0, 1000.0, value), c.read) << c.text;
        EXPECT_EQ(value, c.read ? c.value : -7.0) << c.text;
    }
    // A float is rounded once from the text, not through a double: this text lies just above
    // the midpoint of 1 and the next float, and a double would round it onto the midpoint.
    float single = 0.0f;
    ASSERT_TRUE(command_line::parseNumber("1.0000000596046447763", -2.0f, 2.0f, single));
    EXPECT_EQ(single, std::nextafter(1.0f, 2.0f));

    int64_t whole = 0;
    EXPECT_TRUE(command_line::parseWhole("-16", -16, 16, whole));
    EXPECT_EQ(whole, -16);
    for (const char* bad : {"17", "1.0", "1e1", "0x1", "", "99999999999999999999"})
        EXPECT_FALSE(command_line::parseWhole(bad, -16, 16, whole)) << bad;

    uint64_t bits = 0;
    EXPECT_TRUE(command_line::parseUnsigned("0xFFFFFFFF", 0xffffffffu, bits));
    EXPECT_EQ(bits, 0xffffffffu);
    EXPECT_TRUE(command_line::parseUnsigned("42", 100, bits));
    EXPECT_EQ(bits, 42u);
    for (const char* bad : {"0x100000000", "-1", "0x", "0x0x1", "1x", "101"})
        EXPECT_FALSE(command_line::parseUnsigned(bad, 100, bits)) << bad;
}

}  // namespace
