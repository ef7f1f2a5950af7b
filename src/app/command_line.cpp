// Parsing the show's flags and applying them to the dialog's defaults.
#include "app/command_line.h"

#include "app/label_text.h"

namespace {

// Window sizes past any display's are refused rather than handed to the driver.
constexpr uint32_t kLargestWindowSide = 16384;

// Exact, case-sensitive match. The loop stops at the first difference or at the end of `a`, so the
// final comparison is true only when both strings end together: "--loop" against "--loops"
// compares '\0' with 's' and fails.
bool same(const char* a, const char* b) {
    uint32_t i = 0;
    while (a[i] != '\0' && a[i] == b[i]) ++i;
    return a[i] == b[i];
}

// A decimal number of at most five digits (no sign, no leading blank) ending at `end`, or false.
bool readNumber(const char* text, char end, const char** rest, uint32_t* value) {
    // `digits` counts the characters consumed and is also the offset of the next one.
    uint32_t digits = 0;
    uint32_t result = 0;
    while (text[digits] >= '0' && text[digits] <= '9') {
        // Stopping at the sixth digit caps the value at 99999, so the multiplication below cannot
        // overflow 32 bits.
        if (++digits > 5) return false;
        result = result * 10 + static_cast<uint32_t>(text[digits - 1] - '0');
    }
    // Requiring `end` right after the digits rejects trailing text. For "1280x720" with end 'x',
    // four digits are read, `*value` becomes 1280 and `*rest` points at the 'x'. The outputs are
    // written only on success.
    if (digits == 0 || text[digits] != end) return false;
    *rest = text + digits;
    *value = result;
    return true;
}

// "WxH" with a lower-case x and both sides from 1 to the largest window side. The first number
// must end at 'x' and the second, read from just past it, at the end of the string, so "1280x720x"
// fails. On a false return the outputs may already hold one or both numbers.
bool readSize(const char* text, uint32_t* width, uint32_t* height) {
    const char* rest = nullptr;
    if (!readNumber(text, 'x', &rest, width) || !readNumber(rest + 1, '\0', &rest, height)) return false;
    return *width >= 1 && *height >= 1 && *width <= kLargestWindowSide && *height <= kLargestWindowSide;
}

// "W:H" with both from 1 to the largest window side, or "auto" (0:0, square pixels).
bool readShape(const char* text, uint32_t* width, uint32_t* height) {
    // A typed 0:0 fails the range check below, so a stored 0:0 can only mean "auto".
    if (same(text, "auto")) {
        *width = 0;
        *height = 0;
        return true;
    }
    const char* rest = nullptr;
    if (!readNumber(text, ':', &rest, width) || !readNumber(rest + 1, '\0', &rest, height)) return false;
    return *width >= 1 && *height >= 1 && *width <= kLargestWindowSide && *height <= kLargestWindowSide;
}

// Writes the one error line as "vexlit: " and the three pieces, and returns false so that a caller
// can report and leave in one statement. Callers pass "" for a piece they don't need.
bool fail(char* error, uint32_t capacity, const char* first, const char* quoted, const char* last) {
    TextBuilder(error, capacity).text("vexlit: ").text(first).text(quoted).text(last);
    return false;
}

// Marks a flag as seen; false when it was seen before.
bool once(bool* seen) {
    if (*seen) return false;
    *seen = true;
    return true;
}

}  // namespace

// Walks the arguments once, matching each against the known flags. A failure returns at once and
// leaves in `flags` whatever was read before it, so callers should use `flags` only after a true
// result.
bool parseLaunchFlags(int argc, const char* const* argv, LaunchFlags* flags, char* error, uint32_t errorCapacity) {
    *flags = LaunchFlags{};
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Each branch replaces this with the result of once(), so a single check after the chain
        // reports a repeat of any flag.
        bool fresh = true;
        if (same(arg, "--help")) {
            fresh = once(&flags->help);
        } else if (same(arg, "--version")) {
            fresh = once(&flags->version);
        } else if (same(arg, "--fullscreen")) {
            fresh = once(&flags->fullscreen);
        } else if (same(arg, "--no-sound")) {
            fresh = once(&flags->noSound);
        } else if (same(arg, "--loop")) {
            fresh = once(&flags->loop);
        } else if (same(arg, "--aspect")) {
            // The bound is checked before argv[++i] steps onto the value. The next argument is
            // taken whatever it looks like, so "--aspect --loop" is reported as a bad shape and
            // not as a missing one.
            if (i + 1 >= argc) return fail(error, errorCapacity, arg, " needs a screen shape W:H, as in 4:3", "");
            const char* value = argv[++i];
            fresh = once(&flags->aspect);
            if (!readShape(value, &flags->aspectWidth, &flags->aspectHeight))
                return fail(error, errorCapacity, "--aspect takes a screen shape W:H such as 4:3, or auto, not '",
                            value, "'");
        } else if (same(arg, "--window") || same(arg, "--display")) {
            // Both flags take one value, so they share the missing-value check and differ only in
            // how the value is read.
            const bool window = same(arg, "--window");
            if (i + 1 >= argc)
                return fail(error, errorCapacity, arg, window ? " needs a size WxH, as in 1280x720" : " needs a number",
                            "");
            const char* value = argv[++i];
            const char* rest = nullptr;
            if (window) {
                fresh = once(&flags->window);
                if (!readSize(value, &flags->width, &flags->height))
                    return fail(error, errorCapacity, "--window takes a size WxH from 1x1 to 16384x16384, not '", value,
                                "'");
            } else {
                fresh = once(&flags->display);
                // Only the form of the number is checked here; applyLaunchFlags checks that such a
                // display is listed.
                if (!readNumber(value, '\0', &rest, &flags->displayNumber))
                    return fail(error, errorCapacity, "--display takes a display number, not '", value, "'");
            }
        } else {
            return fail(error, errorCapacity, arg[0] == '-' ? "unknown flag '" : "unexpected argument '", arg, "'");
        }
        // A repeated flag's value has already been read by now, so a malformed second value is
        // reported as malformed and not as a repeat.
        if (!fresh) return fail(error, errorCapacity, arg, " is given twice", "");
    }
    // Tested after the loop, so the conflict is found in whichever order the two flags came.
    if (flags->window && flags->fullscreen)
        return fail(error, errorCapacity, "--window and --fullscreen", " cannot be given together", "");
    // --help and --version are left out, so either one alone leaves `startsShow` false.
    flags->startsShow =
        flags->window || flags->fullscreen || flags->display || flags->noSound || flags->loop || flags->aspect;
    return true;
}

// Replays the flags as dialog actions, lets storeChoice() write the config, then overwrites what
// the dialog's lists cannot express. An unknown display fails before the state or the config is
// changed.
bool applyLaunchFlags(const LaunchFlags& flags, DialogState* state, char* error, uint32_t errorCapacity) {
    if (flags.display) {
        const DeviceList& devices = *state->devices;
        int32_t index = kNoSelection;
        // The flag holds the system's device number, while chooseDevice() wants a list index.
        // Detached devices leave gaps in the numbers: with devices 0 and 2 listed, "--display 2"
        // gives index 1.
        for (uint64_t i = 0; i < devices.entries.count; ++i)
            if (devices.entries[i].number == flags.displayNumber) index = static_cast<int32_t>(i);
        if (index == kNoSelection) {
            TextBuilder text(error, errorCapacity);
            text.text("vexlit: there is no display ").number(flags.displayNumber).text(" (");
            // Lists the valid numbers, so the message ends for example in "(the displays are 0,
            // 2)".
            for (uint64_t i = 0; i < devices.entries.count; ++i)
                text.text(i == 0 ? "the displays are " : ", ").number(devices.entries[i].number);
            text.text(devices.entries.count == 0 ? "no display is listed)" : ")");
            return false;
        }
        state->chooseDevice(index);
    }
    if (flags.fullscreen) state->setFullscreen(true);
    if (flags.noSound) state->setSound(false);
    if (flags.loop) state->setLoop(true);
    // Must come before the two overrides below, because it writes the size and the aspect itself
    // and would replace the flags' values.
    state->storeChoice();
    if (flags.window) {
        state->config->width = flags.width;
        state->config->height = flags.height;
    }
    // Any W:H is allowed here, such as 3:2, which kAspectChoices does not hold, so the shape goes
    // straight into the config.
    if (flags.aspect) {
        state->config->aspectWidth = flags.aspectWidth;
        state->config->aspectHeight = flags.aspectHeight;
    }
    return true;
}

// The two literals are joined at compile time, so VEXLIT_VERSION must be defined as a string
// literal.
const char* versionText() { return "vexlit " VEXLIT_VERSION; }

// Short lines: on Windows the text is shown in a message box, which wraps long ones.
const char* usageText() {
    return "usage: vexlit [--window WxH | --fullscreen] [--display N]\n"
           "              [--aspect W:H] [--no-sound] [--loop]\n"
           "       vexlit --help | --version\n"
           "Without flags a setup dialog asks how to play. Any flag\n"
           "but --help and --version starts the show at once, with\n"
           "the dialog's defaults for what it does not name.\n"
           "  --window WxH   a window of W x H pixels\n"
           "                 (default: the desktop's work area)\n"
           "  --fullscreen   the whole display at its desktop mode\n"
           "  --display N    the display numbered N in the dialog\n"
           "                 (default: the primary display)\n"
           "  --aspect W:H   the screen's shape, for pixels that are\n"
           "                 not square (default: auto, the mode's\n"
           "                 own shape); the 16:9 picture is kept\n"
           "                 whole, with black bars round it\n"
           "  --no-sound     play without sound\n"
           "  --loop         play again from the start at the end;\n"
           "                 Escape still ends the show\n"
           "  --help         print this text\n"
           "  --version      print the version\n";
}
