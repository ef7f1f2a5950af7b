// Program objects in OpenGL ES 3.0, which has no geometry stage: a geometry source fails the
// build.
#include "render/es/gles_functions.h"
#include "render/gl_functions.h"
#include "render/shader_program.h"

ShaderProgram::~ShaderProgram() { deleteProgram(program); }

bool ShaderProgram::build(const char* vertexSource, const char* geometrySource, const char* fragmentSource) {
    program = gles.glCreateProgram();
    linkStatus = 0;
    const bool vertexCompiled = compileAndAttach(vertexSource, GL_VERTEX_SHADER, program) != 0;
    const bool fragmentCompiled = compileAndAttach(fragmentSource, GL_FRAGMENT_SHADER, program) != 0;
    bindAttributeLocations();
    gles.glLinkProgram(program);
    fetchUniformLocations();
    gles.glGetProgramiv(program, GL_LINK_STATUS, &linkStatus);
    built = geometrySource == nullptr && vertexCompiled && fragmentCompiled && linkStatus != 0;
    return built;
}
