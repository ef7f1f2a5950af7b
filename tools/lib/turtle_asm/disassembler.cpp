// Linear-sweep disassembly: decode, collect targets, then print with labels.
#include "turtle_asm/disassembler.h"

#include <algorithm>
#include <bit>
#include <map>
#include <vector>

#include "turtle/bytecode.h"
#include "turtle_asm/number_text.h"

namespace turtle_asm {

namespace {

constexpr size_t kCommentColumn = 36;
constexpr size_t kBytesPerLine = 8;
constexpr size_t kMaxIndent = 6;  // deeper loops (garbage input) stay at this indent

// One decoded instruction, or one byte that does not decode (`raw`).
struct Item {
    uint32_t offset;
    uint32_t size;
    bool raw;
    bool cutOff;  // first byte of an instruction that the end of the program cuts off
};

uint32_t read16(std::span<const uint8_t> bytes, uint32_t at) { return bytes[at] | (bytes[at + 1] << 8); }

std::vector<Item> decode(std::span<const uint8_t> bytes) {
    std::vector<Item> items;
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    uint32_t at = 0;
    while (at < length) {
        const OpcodeInfo& info = opcodeInfo(bytes[at]);
        uint64_t size = 1 + info.fixedOperandBytes();
        if (info.variableList && at + 3 <= length) size += 2 * uint64_t{read16(bytes, at + 1)};
        if (!info.assigned() || at + size > length) {
            // The rest of a cut-off instruction is left raw too: it never runs as code.
            const uint32_t end = info.assigned() ? length : at + 1;
            for (const uint32_t first = at; at < end; ++at)
                items.push_back({at, 1, true, info.assigned() && at == first});
            continue;
        }
        items.push_back({at, static_cast<uint32_t>(size), false, false});
        at += static_cast<uint32_t>(size);
    }
    return items;
}

void appendLine(std::string& out, std::string text, uint32_t offset, const std::string& note = "") {
    if (text.size() < kCommentColumn)
        text.resize(kCommentColumn, ' ');
    else
        text += ' ';
    out += text + "; " + std::to_string(offset) + (note.empty() ? "" : " " + note) + "\n";
}

std::string hexByte(uint8_t value) {
    constexpr char kDigits[] = "0123456789abcdef";
    return std::string("0x") + kDigits[value >> 4] + kDigits[value & 15];
}

}  // namespace

std::string disassemble(std::span<const uint8_t> bytes) {
    const std::vector<Item> items = decode(bytes);
    const uint32_t length = static_cast<uint32_t>(bytes.size());

    std::map<uint32_t, bool> starts;  // instruction offsets (and the end), true when it decodes to PARAMS
    for (const Item& item : items) starts[item.offset] = !item.raw && bytes[item.offset] == PARAMS;
    starts[length] = false;

    // Name every target that starts an instruction; called PARAMS become procedures.
    std::map<uint32_t, std::string> names;
    std::map<uint32_t, bool> procedures;
    for (const Item& item : items) {
        if (item.raw || opcodeInfo(bytes[item.offset]).operands[0] != OPERAND_TARGET) continue;
        const uint32_t target = read16(bytes, item.offset + 1);
        const auto start = starts.find(target);
        if (start == starts.end()) continue;
        if (bytes[item.offset] == CALL && start->second) procedures[target] = true;
        names[target] = "";
    }
    for (auto& [offset, name] : names) name = (procedures.count(offset) ? "proc" : "L") + std::to_string(offset);

    std::string out = "; " + std::to_string(length) + " bytes of turtle bytecode\n";
    size_t loopDepth = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const uint8_t op = bytes[item.offset];
        const auto name = names.find(item.offset);
        const bool procedure = procedures.count(item.offset) != 0;
        if (name != names.end() && !procedure) out += name->second + ":\n";
        if (item.raw) {
            std::string text = "    .byte " + hexByte(op);
            // Join following raw bytes until one of them is a target.
            while (i + 1 < items.size() && items[i + 1].raw && !items[i + 1].cutOff &&
                   !names.count(items[i + 1].offset) && items[i + 1].offset - item.offset < kBytesPerLine) {
                text += " " + hexByte(bytes[items[++i].offset]);
            }
            appendLine(out, text, item.offset,
                       item.cutOff ? std::string(opcodeInfo(op).mnemonic) + " cut off by the end" : "");
            continue;
        }
        const OpcodeInfo& info = opcodeInfo(op);
        // Loop bodies are indented by their nesting, as the textual loop matching sees it.
        if (op == END_REPEAT && loopDepth > 0) --loopDepth;
        const std::string indent(4 * (1 + std::min<size_t>(loopDepth, kMaxIndent)), ' ');
        if (op == REPEAT) ++loopDepth;
        std::string text = procedure ? ".proc " + name->second : indent + info.mnemonic;
        uint32_t at = item.offset + 1;
        if (info.variableList) {
            const uint32_t count = read16(bytes, at);
            for (uint32_t k = 0; k < count; ++k) text += " " + std::to_string(read16(bytes, at + 2 + 2 * k));
            appendLine(out, text, item.offset);
            continue;
        }
        for (const OperandKind kind : info.operands) {
            if (kind == OPERAND_NONE) break;
            text += ' ';
            if (kind == OPERAND_F32) {
                const uint32_t bits = read16(bytes, at) | (read16(bytes, at + 2) << 16);
                text += formatFloat(std::bit_cast<float>(bits));
                at += 4;
                continue;
            }
            const uint32_t value = read16(bytes, at);
            const auto label = names.find(value);
            text += kind == OPERAND_TARGET && label != names.end() ? label->second : std::to_string(value);
            at += 2;
        }
        appendLine(out, text, item.offset);
    }
    if (const auto end = names.find(length); end != names.end()) out += end->second + ":\n";
    return out;
}

}  // namespace turtle_asm
