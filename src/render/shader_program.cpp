// Program object creation and linking through the shader-program hooks.
#include "render/shader_program.h"

#include "render/gl_functions.h"

// Owns one GL program from creation to deletion: build compiles the stages, runs the two hooks
// around the link and adds the outcome to the shared failure count.
ShaderProgram::~ShaderProgram() { deleteProgram(program); }

bool ShaderProgram::build(const char* vertexSource, const char* geometrySource, const char* fragmentSource) {
    program = gl.glCreateProgram();
    linkStatus = 0;
    const bool vertexCompiled = compileAndAttach(vertexSource, GL_VERTEX_SHADER, program) != 0;
    // OpenGL ES 3.0 has no geometry stage: a geometry source fails the build there.
    const bool geometryCompiled =
        kGlEs ? geometrySource == nullptr : compileAndAttach(geometrySource, GL_GEOMETRY_SHADER, program) != 0;
    const bool fragmentCompiled = compileAndAttach(fragmentSource, GL_FRAGMENT_SHADER, program) != 0;
    bindAttributeLocations();
    gl.glLinkProgram(program);
    fetchUniformLocations();
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linkStatus);
    built = vertexCompiled && geometryCompiled && fragmentCompiled && linkStatus != 0;
    return built;
}
