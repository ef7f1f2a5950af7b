// One pass over the lines, remembering only what kind the previous line was.
#include "platform/win32/box_text.h"

namespace {

enum class Line { None, Synopsis, Prose, Option };

// Appends to a fixed buffer, dropping what does not fit.
struct Output {
    char* out;
    uint64_t capacity;
    uint64_t length = 0;

    void put(const char* text, uint64_t count) {
        for (uint64_t i = 0; i < count && length + 1 < capacity; ++i) out[length++] = text[i];
        out[length] = '\0';
    }
    void put(const char* text) {
        uint64_t count = 0;
        while (text[count] != '\0') ++count;
        put(text, count);
    }
    // A synopsis with each optional group on a line of its own: the box's lines are narrow,
    // and a group broken inside reads as two.
    void putSynopsis(const char* text, uint64_t count) {
        for (uint64_t i = 0; i < count; ++i) {
            if (text[i] == ' ' && i + 1 < count && text[i + 1] == '[')
                put("\n    ");
            else
                put(text + i, 1);
        }
    }
};

bool startsWith(const char* text, uint64_t length, const char* prefix) {
    uint64_t i = 0;
    for (; prefix[i] != '\0'; ++i)
        if (i >= length || text[i] != prefix[i]) return false;
    return true;
}

// Where the first run of two or more spaces in the line starts, or `length` if it has none.
uint64_t columnGap(const char* text, uint64_t length) {
    for (uint64_t i = 0; i + 1 < length; ++i)
        if (text[i] == ' ' && text[i + 1] == ' ') return i;
    return length;
}

}  // namespace

void layOutForBox(const char* terminal, char* out, uint64_t capacity) {
    if (capacity == 0) return;
    Output o{out, capacity};
    out[0] = '\0';
    Line previous = Line::None;
    const char* line = terminal;
    while (*line != '\0') {
        uint64_t length = 0;
        while (line[length] != '\0' && line[length] != '\n') ++length;
        const char* next = line[length] == '\n' ? line + length + 1 : line + length;
        uint64_t indent = 0;
        while (indent < length && line[indent] == ' ') ++indent;
        const char* body = line + indent;
        const uint64_t bodyLength = length - indent;
        const uint64_t gap = columnGap(body, bodyLength);
        if (bodyLength == 0) {
            previous = Line::None;
        } else if (indent >= 1 && indent <= 4 && body[0] == '-' && gap < bodyLength) {
            uint64_t description = gap;
            while (description < bodyLength && body[description] == ' ') ++description;
            o.put(previous == Line::Prose ? "\n\n" : previous == Line::None ? "" : "\n");
            o.put(body, gap);
            o.put("\n    ");
            o.put(body + description, bodyLength - description);
            previous = Line::Option;
        } else if (indent >= 3 && previous == Line::Option) {
            o.put(" ");
            o.put(body, bodyLength);
        } else if (indent >= 3) {
            // More groups of the synopsis above, or another form of the command.
            o.put(previous == Line::None ? "" : "\n");
            o.put(body[0] == '[' ? "    " : "");
            o.putSynopsis(body, bodyLength);
            previous = Line::Synopsis;
        } else if (startsWith(body, bodyLength, "usage:")) {
            o.put(previous == Line::None ? "" : "\n\n");
            o.putSynopsis(body, bodyLength);
            previous = Line::Synopsis;
        } else {
            o.put(previous == Line::Prose ? " " : previous == Line::None ? "" : "\n\n");
            o.put(body, bodyLength);
            previous = Line::Prose;
        }
        line = next;
    }
}
