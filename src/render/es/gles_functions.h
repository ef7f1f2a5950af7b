// The OpenGL ES 3.0 entry points of the browser's renderer (WebGL 2), fetched by name once the
// context is current. Adding an entry point is adding one row.
#pragma once

#include "render/gl_types.h"

// Lists each entry point as a row of return type, name and parenthesised parameters, and hands
// every row to the macro passed as X. GlesFunctions expands the list into one function pointer per
// row, and GlFunctions::load expands it again into one fetch per row, using the name as a string,
// so the members and their loading cannot drift apart. The load needs a current context and must
// come before any call through gles. Row order does not affect callers; it sets the layout of the
// struct and which absent name load reports first.
#define VEXLIT_GLES_FUNCTIONS(X)                                                                                       \
    X(void, glActiveTexture, (GLenum texture))                                                                         \
    X(void, glAttachShader, (GLuint program, GLuint shader))                                                           \
    X(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name))                                  \
    X(void, glBindBuffer, (GLenum target, GLuint buffer))                                                              \
    X(void, glBindFramebuffer, (GLenum target, GLuint framebuffer))                                                    \
    X(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer))                                                  \
    X(void, glBindTexture, (GLenum target, GLuint texture))                                                            \
    X(void, glBindVertexArray, (GLuint array))                                                                         \
    X(void, glBlendFunc, (GLenum source, GLenum destination))                                                          \
    X(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))                            \
    X(void, glClear, (GLbitfield mask))                                                                                \
    X(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha))                                   \
    X(void, glCompileShader, (GLuint shader))                                                                          \
    X(GLuint, glCreateProgram, ())                                                                                     \
    X(GLuint, glCreateShader, (GLenum shaderType))                                                                     \
    X(void, glDeleteProgram, (GLuint program))                                                                         \
    X(void, glDeleteShader, (GLuint shader))                                                                           \
    X(void, glDeleteVertexArrays, (GLsizei n, const GLuint* arrays))                                                   \
    X(void, glDisable, (GLenum capability))                                                                            \
    X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count))                                                   \
    X(void, glDrawArraysInstanced, (GLenum mode, GLint first, GLsizei count, GLsizei instances))                       \
    X(void, glDrawBuffers, (GLsizei n, const GLenum* buffers))                                                         \
    X(void, glEnable, (GLenum capability))                                                                             \
    X(void, glEnableVertexAttribArray, (GLuint index))                                                                 \
    X(void, glFinish, ())                                                                                              \
    X(void, glFramebufferRenderbuffer,                                                                                 \
      (GLenum target, GLenum attachment, GLenum renderbufferTarget, GLuint renderbuffer))                              \
    X(void, glFramebufferTexture2D,                                                                                    \
      (GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture, GLint level))                           \
    X(void, glGenBuffers, (GLsizei n, GLuint * buffers))                                                               \
    X(void, glGenFramebuffers, (GLsizei n, GLuint * framebuffers))                                                     \
    X(void, glGenRenderbuffers, (GLsizei n, GLuint * renderbuffers))                                                   \
    X(void, glGenTextures, (GLsizei n, GLuint * textures))                                                             \
    X(void, glGenVertexArrays, (GLsizei n, GLuint * arrays))                                                           \
    X(GLenum, glGetError, ())                                                                                          \
    X(void, glGetIntegerv, (GLenum name, GLint * values))                                                              \
    X(void, glGetProgramiv, (GLuint program, GLenum name, GLint * value))                                              \
    X(void, glGetShaderiv, (GLuint shader, GLenum name, GLint * value))                                                \
    X(GLint, glGetUniformLocation, (GLuint program, const GLchar* name))                                               \
    X(void, glLinkProgram, (GLuint program))                                                                           \
    X(void, glReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)) \
    X(void, glRenderbufferStorage, (GLenum target, GLenum format, GLsizei width, GLsizei height))                      \
    X(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar** text, const GLint* length))                  \
    X(void, glTexImage2D,                                                                                              \
      (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border, GLenum format,   \
       GLenum type, const void* pixels))                                                                               \
    X(void, glTexParameteri, (GLenum target, GLenum name, GLint value))                                                \
    X(void, glUniform1f, (GLint location, GLfloat v0))                                                                 \
    X(void, glUniform1i, (GLint location, GLint v0))                                                                   \
    X(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1))                                                     \
    X(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3))                             \
    X(void, glUseProgram, (GLuint program))                                                                            \
    X(void, glVertexAttribDivisor, (GLuint index, GLuint divisor))                                                     \
    X(void, glVertexAttribPointer,                                                                                     \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer))              \
    X(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height))

// Holds one pointer per row, named exactly like the GL function, so gles.glClear(mask) reads as a
// direct call. The members have no initialisers: the global gles starts with null pointers because
// it has static storage, whereas a local instance would hold garbage. A lookup that fails leaves
// its slot null while the others are still filled, so a partly filled table is possible and load's
// return value is what tells callers whether every row can be called.
struct GlesFunctions {
// The row (GLuint, glCreateShader, (GLenum shaderType)) becomes the member GLuint(VEXLIT_GLAPI*
// glCreateShader)(GLenum shaderType). The parentheses around the parameters belong to the row:
// they keep a list with commas together as one macro argument and then serve as the pointer's own
// parameter list. Load casts the fetched address to this type without any check, so a row with a
// wrong return type or parameter still compiles and only goes wrong when it is called.
#define VEXLIT_GLES_MEMBER(ret, name, args) ret(VEXLIT_GLAPI* name) args;
    // No semicolon follows because the member macro ends each row with its own. The helper macro
    // is undefined straight after, so it does not reach the files that include this header.
    VEXLIT_GLES_FUNCTIONS(VEXLIT_GLES_MEMBER)
#undef VEXLIT_GLES_MEMBER
};

// The process-wide table, filled once by GlFunctions::load and only read afterwards.
extern GlesFunctions gles;

// Enumerants of OpenGL ES 3.0 that the desktop renderer does not use.
constexpr GLenum GL_COMPILE_STATUS = 0x8B81;
// The first vertex is shared by every triangle, so four vertices in order around a quad draw it as
// two triangles: 0-1-2 and 0-2-3.
constexpr GLenum GL_TRIANGLE_FAN = 0x0006;
// Coordinates beyond 0 to 1 take the edge texel, so a filter reading past one side does not pick
// up colour from the opposite one.
constexpr GLenum GL_CLAMP_TO_EDGE = 0x812F;
// ES wants a sized format for renderbuffer storage, so plain GL_DEPTH_COMPONENT would be refused
// there. Sixteen bits give 65536 depth steps.
constexpr GLenum GL_DEPTH_COMPONENT16 = 0x81A5;
// As a draw buffer this discards the colour output. It shares its value with GL_NO_ERROR.
constexpr GLenum GL_NONE = 0;
// On the default framebuffer ES accepts only this or GL_NONE as the draw buffer; colour
// attachments are valid only on framebuffer objects.
constexpr GLenum GL_BACK = 0x0405;
// A usage hint for data set once and drawn many times; it does not forbid later uploads.
constexpr GLenum GL_STATIC_DRAW = 0x88E4;
