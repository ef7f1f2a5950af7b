// The interpreter's variable tables: the globals and one scope per active procedure call,
// kept from run to run for their capacities.
#pragma once

#include <cstdint>

#include "runtime/grow_array.h"

constexpr uint32_t kCallLimit = 16;       // procedure calls, and so scopes, open at once
constexpr uint32_t kScopeVariables = 64;  // only numbers below this are found in a scope again

// The variables one procedure call defined.
struct Scope {
    GrowArray<float> values;
    uint64_t definedMask;  // bit n: variable n was defined in this call
};

// Lookups and definitions are the interpreter's own, written beside its dispatch loop: there
// the innermost scope's mask and entries stay in registers, which these tables as members
// would not.
struct VariableTables {
    GrowArray<float> globals;
    Scope scopes[kCallLimit] = {};
    uint64_t scopeDepth = 0;  // scopes open; one type with the interpreter's other depths

    VariableTables() = default;
    VariableTables(const VariableTables&) = delete;
    VariableTables& operator=(const VariableTables&) = delete;
    ~VariableTables() {
        for (Scope& scope : scopes) scope.values.release();
        globals.release();
    }

    // Run start: no globals, no open scope; the capacities stay.
    void clear() {
        globals.count = 0;
        for (uint64_t j = 0; j < scopeDepth; ++j) {
            scopes[j].values.count = 0;
            scopes[j].definedMask = 0;
        }
        scopeDepth = 0;
    }
};
