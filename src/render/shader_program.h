// The base of every program object the renderer builds: one GL program, its link status and
// the two hooks that run around linking.
#pragma once

#include <cstdint>

#include "render/gl_types.h"

struct ShaderProgram {
    int32_t linkStatus = 0;  // read back after linking; non-zero when linked
    GLuint program = 0;

    // Builds in this process whose shaders did not compile or whose program did not link. The
    // show cannot draw without its programs, so the application ends it when this is not 0.
    static inline uint32_t failedBuilds = 0;

    ShaderProgram() = default;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    // Deletes the program object only.
    virtual ~ShaderProgram();

    // Runs between attaching the shaders and linking.
    virtual void bindAttributeLocations() {}
    // Runs right after linking.
    virtual void fetchUniformLocations() {}

    // Creates the program, compiles and attaches each stage whose source is not null (in the
    // order vertex, geometry, fragment), then binds attributes, links, fetches uniforms and
    // reads the link status. A compile or link failure is counted in failedBuilds.
    void build(const char* vertexSource, const char* geometrySource, const char* fragmentSource);
};
