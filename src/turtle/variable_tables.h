// The interpreter's variable tables: the globals and one scope per active procedure call,
// kept from run to run for their capacities, and a run's lookups and definitions in them.
#pragma once

#include <cstdint>

#include "runtime/grow_array.h"
#include "runtime/little_endian.h"

constexpr uint32_t kCallLimit = 16;       // procedure calls, and so scopes, open at once
constexpr uint32_t kScopeVariables = 64;  // only numbers below this are found in a scope again

// The variables one procedure call defined.
struct Scope {
    GrowArray<float> values;
    uint64_t definedMask;  // bit n: variable n was defined in this call
};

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

// A run's lookups and definitions. The innermost scope's mask and entries, where most lookups
// end, are two locals of the run that this refers to, so that they can stay in registers
// across the dispatch loop; every member works on them and on the tables alike.
struct VariableAccess {
    VariableTables& tables;
    uint64_t& topMask;  // the innermost scope's definedMask, 0 at top level
    float*& topValues;  // the innermost scope's entries, null at top level

    void refreshTop() {
        const uint64_t depth = tables.scopeDepth;
        topMask = depth > 0 ? tables.scopes[depth - 1].definedMask : 0;
        topValues = depth > 0 ? tables.scopes[depth - 1].values.items : nullptr;
    }

    // Opens an empty scope for a call; false when kCallLimit scopes are open already.
    bool enter() {
        if (tables.scopeDepth >= kCallLimit) return false;
        Scope& scope = tables.scopes[tables.scopeDepth];
        scope.values.count = 0;
        scope.definedMask = 0;
        tables.scopeDepth += 1;
        refreshTop();
        return true;
    }

    // Closes the scopes opened since the depth was `outerDepth`.
    void leaveTo(uint64_t outerDepth) {
        tables.scopeDepth = outerDepth;
        refreshTop();
    }

    // Innermost scope first, outwards, then the globals; null when n is defined nowhere.
    float* lookup(uint16_t n) {
        if (n < kScopeVariables) {
            if ((topMask >> n) & 1u) return topValues + n;
            // The innermost scope is the one just tested: the search goes on from the next outer.
            for (int32_t j = static_cast<int32_t>(tables.scopeDepth) - 2; j >= 0; --j) {
                if ((tables.scopes[j].definedMask >> n) & 1u) return tables.scopes[j].values.items + n;
            }
        }
        if (n < tables.globals.count) return tables.globals.items + n;
        return nullptr;
    }

    // Defines n in the innermost scope, or as a global at top level.
    void define(uint16_t n, float value) {
        if (tables.scopeDepth > 0) {
            // A scope entry is read only once its mask bit is set, which happens only when it is
            // defined: the entries a resize adds need no zero fill here.
            Scope& scope = tables.scopes[tables.scopeDepth - 1];
            if (n >= scope.values.count) {
                scope.values.reserve(n + 1u);
                scope.values.count = n + 1u;
            }
            scope.values.items[n] = value;
            if (n < kScopeVariables) scope.definedMask |= uint64_t{1} << n;
            refreshTop();
        } else {
            // Globals below the table's size read 0.0 until they are defined; the cached scope
            // stays empty at top level.
            GrowArray<float>& globals = tables.globals;
            if (n >= globals.count) {
                globals.reserve(n + 1u);
                for (uint64_t i = globals.count; i < n; ++i) globals.items[i] = 0.0f;
                globals.count = n + 1u;
            }
            globals.items[n] = value;
        }
    }

    // Defines k listed variables (little-endian numbers) as k defines in list order would: the
    // table grows once to the highest number, later duplicates win. Every procedure's PARAMS
    // runs it, so it is forced into the dispatch loop. GCC 12 inlines the small members above
    // by itself and calls define; forcing those too lays the loop out worse (about 5% more
    // instructions per run).
    [[gnu::always_inline]] void defineList(const uint8_t* numbers, const float* values, uint32_t k) {
        uint32_t highest = 0;
        for (uint32_t i = 0; i < k; ++i) {
            const uint32_t n = numberAt(numbers, i);
            if (n > highest) highest = n;
        }
        GrowArray<float>& table = tableCovering(highest);
        uint64_t mask = 0;
        for (uint32_t i = 0; i < k; ++i) {
            const uint32_t n = numberAt(numbers, i);
            table.items[n] = values[i];
            if (n < kScopeVariables) mask |= uint64_t{1} << n;
        }
        if (tables.scopeDepth > 0) tables.scopes[tables.scopeDepth - 1].definedMask |= mask;
        refreshTop();
    }

  private:
    static uint32_t numberAt(const uint8_t* numbers, uint32_t i) { return loadU16(numbers + 2 * i); }

    // The current call's table, or the globals at top level, sized to hold variable n (zero
    // filled as in define).
    GrowArray<float>& tableCovering(uint32_t n) {
        GrowArray<float>& table = tables.scopeDepth > 0 ? tables.scopes[tables.scopeDepth - 1].values : tables.globals;
        if (n >= table.count) {
            table.reserve(n + 1u);
            if (tables.scopeDepth == 0) {
                for (uint64_t i = table.count; i < n; ++i) table.items[i] = 0.0f;
            }
            table.count = n + 1u;
        }
        return table;
    }
};
