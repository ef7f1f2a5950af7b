// The usage as the message box shows it: no column padding for a proportional font to make
// ragged, each option whole on its own line, prose left for the box to wrap.
#include "platform/win32/box_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Prefilling with 'x' makes a missing terminator visible: the result would run on into the filler
// instead of ending where the layout does.
std::string laidOut(const char* terminal, uint64_t capacity = 4096) {
    std::string out(capacity, 'x');
    layOutForBox(terminal, out.data(), capacity);
    // Going through c_str() ends the copy at the first NUL, so the unused rest of the buffer stays
    // out of the comparison.
    return out.c_str();
}

TEST(BoxText, TerminalColumnsBecomeLinesAndParagraphs) {
    struct Case {
        const char* what;
        const char* terminal;
        const char* box;
    };
    // The expected texts end without a newline, keep a bracketed group whole even with spaces or a
    // bar inside, and put a blank line between blocks of different kinds but not between
    // neighbouring options.
    const Case cases[] = {
        {"a single line", "vexlit 1.0\n", "vexlit 1.0"},
        {"a synopsis over two lines",
         "usage: vexlit [--window WxH | --fullscreen] [--display N]\n"
         "              [--no-sound] [--loop]\n"
         "       vexlit --help | --version\n",
         "usage: vexlit\n    [--window WxH | --fullscreen]\n    [--display N]\n    [--no-sound]\n    [--loop]\n"
         "vexlit --help | --version"},
        {"prose joined into one paragraph",
         "Without flags a setup dialog asks how to play. Any flag\nbut --help starts the show.\n",
         "Without flags a setup dialog asks how to play. Any flag but --help starts the show."},
        {"options with descriptions over two lines",
         "  --window WxH   a window of W x H pixels\n"
         "                 (default: the desktop's work area)\n"
         "  --no-sound     play without sound\n",
         "--window WxH\n    a window of W x H pixels (default: the desktop's work area)\n--no-sound\n"
         "    play without sound"},
        {"a refusal, the synopsis, prose and options",
         "vexlit: unknown flag '--bogus'\nusage: vexlit [--loop]\nPlays the show.\n  --loop   again\n",
         "vexlit: unknown flag '--bogus'\n\nusage: vexlit\n    [--loop]\n\nPlays the show.\n\n--loop\n    again"},
        {"an indented line that is no option", "    plain words  here\n", "plain words  here"},
    };
    for (const Case& c : cases) EXPECT_EQ(laidOut(c.terminal), c.box) << c.what;
}

TEST(BoxText, TextPastTheBufferIsCutAndTerminated) {
    // Capacity counts the terminator: 16 bytes hold 13 characters of "usage: vexlit", the newline,
    // one of the four indent spaces and the NUL.
    EXPECT_EQ(laidOut("usage: vexlit [--window WxH]\n", 16), "usage: vexlit\n ");
    // One byte has room for the terminator alone.
    EXPECT_EQ(laidOut("anything", 1), "");
}

}  // namespace
