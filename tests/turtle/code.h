// Test programs written instruction by instruction, with named jump targets patched at the end.
#pragma once

#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "turtle/bytecode.h"

// Builds bytecode in memory for the tests. The calls append to one byte vector and return the
// object, so a program reads as a single chain. Jumps may name labels that come later: they leave
// a two-byte gap, which done() fills once all positions are known.
struct Code {
    std::vector<uint8_t> bytes;
    std::map<std::string, uint16_t> labels;
    // Offset of the first operand byte to patch, and the label it refers to.
    std::vector<std::pair<size_t, std::string>> fixups;

    Code& op(uint8_t opcode) {
        bytes.push_back(opcode);
        return *this;
    }
    // Low byte first, the same order that done() uses for patching.
    Code& u16(uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    Code& f32(float v) {
        const uint32_t b = std::bit_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(b >> (8 * i)));
        return *this;
    }
    Code& push(float v) { return op(PUSH).f32(v); }
    Code& ops(std::initializer_list<uint8_t> opcodes) {
        for (uint8_t o : opcodes) op(o);
        return *this;
    }
    Code& withVariable(uint8_t opcode, uint16_t n) { return op(opcode).u16(n); }
    Code& load(uint16_t n) { return withVariable(LOAD, n); }
    Code& store(uint16_t n) { return withVariable(STORE, n); }
    Code& local(uint16_t n) { return withVariable(LOCAL, n); }
    Code& label(const std::string& name) {
        // Positions are absolute and stored in 16 bits, so a program has to stay within 65535
        // bytes. Defining a name again moves the label.
        labels[name] = static_cast<uint16_t>(bytes.size());
        return *this;
    }
    Code& to(uint8_t opcode, const std::string& name) {
        op(opcode);
        // Recorded after the opcode is appended, so the offset points at the operand and not at
        // the opcode.
        fixups.emplace_back(bytes.size(), name);
        return u16(0);
    }
    Code& call(const std::string& name, uint16_t k) { return to(CALL, name).u16(k); }
    Code& params(std::initializer_list<uint16_t> variables) {
        // The count comes first, then the variable numbers, each as 16 bits.
        op(PARAMS).u16(static_cast<uint16_t>(variables.size()));
        for (uint16_t v : variables) u16(v);
        return *this;
    }
    // The finished bytes, every label reference patched in.
    std::vector<uint8_t> done() {
        for (const auto& [at, name] : fixups) {
            // A name that was never defined throws std::out_of_range here. The fixups are kept, so
            // calling done() again gives the same bytes.
            const uint16_t t = labels.at(name);
            bytes[at] = static_cast<uint8_t>(t);
            bytes[at + 1] = static_cast<uint8_t>(t >> 8);
        }
        return bytes;
    }
};
