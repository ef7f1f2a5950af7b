// The OpenGL entry points of the renderer, fetched by name once the context is current: one
// table for both profiles. VEXLIT_GL_COMMON_FUNCTIONS are the entry points OpenGL 4.3 and
// OpenGL ES 3.0 share, under their core names; the desktop-only and ES-only sections are
// fetched only by their own profile, and the other profile's entries stay null. Each list is
// alphabetical and fetched in order, the common one first. Adding an entry point is adding
// one row.
#pragma once

#include "render/gl_types.h"

// The profile the renderer is built for: OpenGL 4.3 or newer on the desktop, OpenGL ES 3.0
// (WebGL 2) in the browser build, which defines VEXLIT_GL_ES.
#if defined(VEXLIT_GL_ES)
constexpr bool kGlEs = true;
#else
constexpr bool kGlEs = false;
#endif

#define VEXLIT_GL_COMMON_FUNCTIONS(X)                                                                                \
    X(void, glActiveTexture, (GLenum texture))                                                                       \
    X(void, glAttachShader, (GLuint program, GLuint shader))                                                         \
    X(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name))                                \
    X(void, glBindBuffer, (GLenum target, GLuint buffer))                                                            \
    X(void, glBindFramebuffer, (GLenum target, GLuint framebuffer))                                                  \
    X(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer))                                                \
    X(void, glBindTexture, (GLenum target, GLuint texture))                                                          \
    X(void, glBindVertexArray, (GLuint array))                                                                       \
    X(void, glBlendFunc, (GLenum source, GLenum destination))                                                        \
    X(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))                          \
    X(void, glClear, (GLbitfield mask))                                                                              \
    X(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha))                                 \
    X(void, glCompileShader, (GLuint shader))                                                                        \
    X(GLuint, glCreateProgram, ())                                                                                   \
    X(GLuint, glCreateShader, (GLenum shaderType))                                                                   \
    X(void, glDeleteProgram, (GLuint program))                                                                       \
    X(void, glDeleteShader, (GLuint shader))                                                                         \
    X(void, glDeleteVertexArrays, (GLsizei n, const GLuint* arrays))                                                 \
    X(void, glDisable, (GLenum capability))                                                                          \
    X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count))                                                 \
    X(void, glEnable, (GLenum capability))                                                                           \
    X(void, glEnableVertexAttribArray, (GLuint index))                                                               \
    X(void, glFinish, ())                                                                                            \
    X(void, glFramebufferRenderbuffer,                                                                               \
      (GLenum target, GLenum attachment, GLenum renderbufferTarget, GLuint renderbuffer))                            \
    X(void, glFramebufferTexture2D,                                                                                  \
      (GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture, GLint level))                         \
    X(void, glGenBuffers, (GLsizei n, GLuint * buffers))                                                             \
    X(void, glGenFramebuffers, (GLsizei n, GLuint * framebuffers))                                                   \
    X(void, glGenRenderbuffers, (GLsizei n, GLuint * renderbuffers))                                                 \
    X(void, glGenTextures, (GLsizei n, GLuint * textures))                                                           \
    X(void, glGenVertexArrays, (GLsizei n, GLuint * arrays))                                                         \
    X(GLenum, glGetError, ())                                                                                        \
    X(void, glGetIntegerv, (GLenum name, GLint * values))                                                            \
    X(void, glGetProgramiv, (GLuint program, GLenum name, GLint * value))                                            \
    X(void, glGetShaderiv, (GLuint shader, GLenum name, GLint * value))                                              \
    X(GLint, glGetUniformLocation, (GLuint program, const GLchar* name))                                             \
    X(void, glLinkProgram, (GLuint program))                                                                         \
    X(void, glRenderbufferStorage, (GLenum target, GLenum format, GLsizei width, GLsizei height))                    \
    X(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar** text, const GLint* length))                \
    X(void, glTexImage2D,                                                                                            \
      (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border, GLenum format, \
       GLenum type, const void* pixels))                                                                             \
    X(void, glTexParameteri, (GLenum target, GLenum name, GLint value))                                              \
    X(void, glUniform1f, (GLint location, GLfloat v0))                                                               \
    X(void, glUniform1i, (GLint location, GLint v0))                                                                 \
    X(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1))                                                   \
    X(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3))                           \
    X(void, glUseProgram, (GLuint program))                                                                          \
    X(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height))

#define VEXLIT_GL_DESKTOP_FUNCTIONS(X)                                                                              \
    X(void, glBegin, (GLenum mode))                                                                                 \
    X(void, glBindVertexBuffer, (GLuint bindingIndex, GLuint buffer, GLintptr offset, GLsizei stride))              \
    X(void, glColor3f, (GLfloat red, GLfloat green, GLfloat blue))                                                  \
    X(void, glColor4f, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha))                                   \
    X(void, glDrawBuffer, (GLenum buffer))                                                                          \
    X(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices))                         \
    X(void, glEnd, ())                                                                                              \
    X(const GLubyte*, glGetString, (GLenum name))                                                                   \
    X(void, glLoadIdentity, ())                                                                                     \
    X(void, glMatrixMode, (GLenum mode))                                                                            \
    X(void, glOrtho, (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar)) \
    X(void, glPopAttrib, ())                                                                                        \
    X(void, glPopMatrix, ())                                                                                        \
    X(void, glPrimitiveRestartIndex, (GLuint index))                                                                \
    X(void, glPushAttrib, (GLbitfield mask))                                                                        \
    X(void, glPushMatrix, ())                                                                                       \
    X(void, glTexCoord2f, (GLfloat s, GLfloat t))                                                                   \
    X(void, glVertex3f, (GLfloat x, GLfloat y, GLfloat z))                                                          \
    X(void, glVertexAttribBinding, (GLuint attribIndex, GLuint bindingIndex))                                       \
    X(void, glVertexAttribFormat,                                                                                   \
      (GLuint attribIndex, GLint size, GLenum type, GLboolean normalized, GLuint relativeOffset))

#define VEXLIT_GL_ES_FUNCTIONS(X)                                                                                      \
    X(void, glDrawArraysInstanced, (GLenum mode, GLint first, GLsizei count, GLsizei instances))                       \
    X(void, glDrawBuffers, (GLsizei n, const GLenum* buffers))                                                         \
    X(void, glReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)) \
    X(void, glVertexAttribDivisor, (GLuint index, GLuint divisor))                                                     \
    X(void, glVertexAttribPointer,                                                                                     \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer))

struct GlFunctions {
#define VEXLIT_GL_MEMBER(ret, name, args) ret(VEXLIT_GLAPI* name) args;
    VEXLIT_GL_COMMON_FUNCTIONS(VEXLIT_GL_MEMBER)
    VEXLIT_GL_DESKTOP_FUNCTIONS(VEXLIT_GL_MEMBER)
    VEXLIT_GL_ES_FUNCTIONS(VEXLIT_GL_MEMBER)
#undef VEXLIT_GL_MEMBER

    int glslVersion;  // the context's GLSL version as a number, e.g. 450 or 460; 300 on ES

    // Fetches the common entries and the profile's own by name in table order. Returns false,
    // naming the first missing entry in `missing`, when the context lacks one; the show cannot
    // run without all of them.
    static bool load(const char** missing);
};

// The process-wide table, filled once by load and only read afterwards.
extern GlFunctions gl;

// Compiles `source` as a shader of `shaderType` and attaches it to `program` whatever the
// outcome; returns the compile status. A null source returns 1 and makes no GL call.
// A "#version 460" line is lowered to the context's version where it offers only 4.30 to 4.50.
int compileAndAttach(const char* source, GLenum shaderType, GLuint program);
// Deletes the program object and clears the handle; a handle of 0 is left alone.
void deleteProgram(GLuint& handle);
// Starts a frame on the bound framebuffer: all of it cleared to opaque black, whatever the
// viewport, and source-alpha blending on, which every program of the show draws with.
void beginFrame();
// Shows "OpenGL Error!" (caption "Dang") the first time GL has an error pending; execution
// continues.
void checkGlError();
