// The scene-object interface every part of the show tree implements.
#pragma once

// Nodes are created at assembly and live until the process ends. update() draws.
struct Node {
    virtual ~Node() = default;
    // `time` is the show time in seconds, the same value for every node in one frame.
    virtual void update(float time) = 0;
    // One-time setup (GL objects, interpreter state), once the GL context and table exist.
    virtual void init() = 0;
};
