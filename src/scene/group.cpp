// Group broadcast, init-once and child list growth.
#include "scene/group.h"

void Group::update(float time) {
    for (Node* child : children) child->update(time);
}

void Group::init() {
    if (initialized) return;
    for (Node* child : children) child->init();
    initialized = 1;
}

Node* addChild(Group* group, Node* node) { return *group->children.push(node); }
