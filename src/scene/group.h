// A node with an ordered list of children; clocks, program items and offscreen groups are groups.
#pragma once

#include <cstdint>

#include "runtime/grow_array.h"
#include "scene/node.h"

struct Group : Node {
    uint8_t initialized = 0;    // set once the children have been initialised
    GrowArray<Node*> children;  // plain pointers, in the order added; never removed

    // Releases the child array only: the children outlive their group.
    ~Group() override { children.release(); }

    // Calls update on each child in order, all with the same time.
    void update(float time) override;
    // Initialises the children once; later calls (and children added later) are ignored.
    void init() override;
};

// Appends `node` and returns the pointer just stored.
Node* addChild(Group* group, Node* node);
