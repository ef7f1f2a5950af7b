// The base of every program object the renderer builds: one GL program, its link status and
// the two hooks that run around linking.
#pragma once

#include <cstdint>

#include "render/gl_types.h"

struct ShaderProgram {
    int32_t linkStatus = 0;  // read back after linking; non-zero when linked
    GLuint program = 0;
    bool built = false;  // the last build compiled every stage and linked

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
    // reads the link status. Returns `built`. OpenGL ES has no geometry stage: a geometry source
    // fails the build there.
    bool build(const char* vertexSource, const char* geometrySource, const char* fragmentSource);
};
