// The spelling of numbers in turtle assembly, shared by the assembler and the disassembler.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace turtle_asm {

// A PUSH value: a decimal number (`0.5`, `-2`, `1e-3`, `inf`), or `f32:0x` and up to 8 hex
// digits giving the bit pattern, which is how NaN payloads are written.
std::optional<float> parseFloat(std::string_view text);

// The shortest decimal that reads back to the same bits, or the `f32:0x` form when no
// decimal does (NaN).
std::string formatFloat(float value);

// A whole number, decimal or `0x` hex, no sign; nullopt when malformed. Values too large for
// 64 bits read as UINT64_MAX, so callers report them as out of range, not as malformed.
std::optional<uint64_t> parseUnsigned(std::string_view text);

}  // namespace turtle_asm
