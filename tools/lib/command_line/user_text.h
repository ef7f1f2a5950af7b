// What a message may echo of its user's input, and the one way the tools read a number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace command_line {

// `text` with every control character (C0, DEL and C1) and every byte that is not part of a
// UTF-8 character written as \n, \t, \r or \xHH, so that input echoed in a diagnostic cannot
// move the cursor, retitle the terminal or break the message's one line.
std::string printable(std::string_view text);

// The user's argument quoted for a message: printable, and cut after 40 bytes ("...").
std::string quoted(std::string_view text);

// A decimal number filling the whole text (no sign '+', spaces, hex, infinity or NaN) in
// low..high; false otherwise.
bool parseNumber(std::string_view text, double low, double high, double& value);
// The same read straight into a float, rounded once from the text.
bool parseNumber(std::string_view text, float low, float high, float& value);

// A decimal whole number filling the whole text in low..high; false otherwise.
bool parseWhole(std::string_view text, int64_t low, int64_t high, int64_t& value);

// A whole number in 0..high, decimal or "0x" and hex digits; false otherwise.
bool parseUnsigned(std::string_view text, uint64_t high, uint64_t& value);

}  // namespace command_line
