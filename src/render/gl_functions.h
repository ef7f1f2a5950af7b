// The OpenGL entry points of the renderer, fetched by name once the context is current.
// The rows of VEXLIT_GL_SHOW_FUNCTIONS are the later entry points in fetch order
// (alphabetical); VEXLIT_GL_BASE_FUNCTIONS are the OpenGL 1.1 calls. Adding an entry
// point is adding one row.
#pragma once

#include "render/gl_types.h"

#define VEXLIT_GL_SHOW_FUNCTIONS(X)                                                                              \
    X(void, glActiveTexture, (GLenum texture))                                                                   \
    X(void, glAttachObjectARB, (GLhandleARB container, GLhandleARB object))                                      \
    X(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name))                            \
    X(void, glBindBuffer, (GLenum target, GLuint buffer))                                                        \
    X(void, glBindFramebuffer, (GLenum target, GLuint framebuffer))                                              \
    X(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer))                                            \
    X(void, glBindVertexArray, (GLuint array))                                                                   \
    X(void, glBindVertexBuffer, (GLuint bindingIndex, GLuint buffer, GLintptr offset, GLsizei stride))           \
    X(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))                      \
    X(void, glCompileShaderARB, (GLhandleARB shader))                                                            \
    X(GLhandleARB, glCreateProgramObjectARB, ())                                                                 \
    X(GLhandleARB, glCreateShaderObjectARB, (GLenum shaderType))                                                 \
    X(void, glDeleteObjectARB, (GLhandleARB object))                                                             \
    X(void, glDeleteVertexArrays, (GLsizei n, const GLuint* arrays))                                             \
    X(void, glEnableVertexAttribArray, (GLuint index))                                                           \
    X(void, glFramebufferRenderbuffer,                                                                           \
      (GLenum target, GLenum attachment, GLenum renderbufferTarget, GLuint renderbuffer))                        \
    X(void, glFramebufferTexture2D,                                                                              \
      (GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture, GLint level))                     \
    X(void, glGenBuffers, (GLsizei n, GLuint * buffers))                                                         \
    X(void, glGenFramebuffers, (GLsizei n, GLuint * framebuffers))                                               \
    X(void, glGenRenderbuffers, (GLsizei n, GLuint * renderbuffers))                                             \
    X(void, glGenVertexArrays, (GLsizei n, GLuint * arrays))                                                     \
    X(void, glGetObjectParameterivARB, (GLhandleARB object, GLenum name, GLint * value))                         \
    X(void, glGetProgramiv, (GLuint program, GLenum name, GLint * value))                                        \
    X(GLint, glGetUniformLocation, (GLuint program, const GLchar* name))                                         \
    X(void, glLinkProgram, (GLuint program))                                                                     \
    X(void, glLinkProgramARB, (GLhandleARB program))                                                             \
    X(void, glPrimitiveRestartIndex, (GLuint index))                                                             \
    X(void, glRenderbufferStorage, (GLenum target, GLenum format, GLsizei width, GLsizei height))                \
    X(void, glShaderSourceARB, (GLhandleARB shader, GLsizei count, const GLcharARB** text, const GLint* length)) \
    X(void, glUniform1f, (GLint location, GLfloat v0))                                                           \
    X(void, glUniform1i, (GLint location, GLint v0))                                                             \
    X(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1))                                               \
    X(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3))                       \
    X(void, glUseProgramObjectARB, (GLhandleARB program))                                                        \
    X(void, glVertexAttribBinding, (GLuint attribIndex, GLuint bindingIndex))                                    \
    X(void, glVertexAttribFormat,                                                                                \
      (GLuint attribIndex, GLint size, GLenum type, GLboolean normalized, GLuint relativeOffset))

#define VEXLIT_GL_BASE_FUNCTIONS(X)                                                                                  \
    X(void, glBegin, (GLenum mode))                                                                                  \
    X(void, glBindTexture, (GLenum target, GLuint texture))                                                          \
    X(void, glBlendFunc, (GLenum source, GLenum destination))                                                        \
    X(void, glClear, (GLbitfield mask))                                                                              \
    X(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha))                                 \
    X(void, glColor3f, (GLfloat red, GLfloat green, GLfloat blue))                                                   \
    X(void, glColor4f, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha))                                    \
    X(void, glDisable, (GLenum capability))                                                                          \
    X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count))                                                 \
    X(void, glDrawBuffer, (GLenum buffer))                                                                           \
    X(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices))                          \
    X(void, glEnable, (GLenum capability))                                                                           \
    X(void, glEnd, ())                                                                                               \
    X(void, glFinish, ())                                                                                            \
    X(void, glGenTextures, (GLsizei n, GLuint * textures))                                                           \
    X(GLenum, glGetError, ())                                                                                        \
    X(void, glGetIntegerv, (GLenum name, GLint * values))                                                            \
    X(const GLubyte*, glGetString, (GLenum name))                                                                    \
    X(void, glLoadIdentity, ())                                                                                      \
    X(void, glMatrixMode, (GLenum mode))                                                                             \
    X(void, glOrtho, (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar))  \
    X(void, glPopAttrib, ())                                                                                         \
    X(void, glPopMatrix, ())                                                                                         \
    X(void, glPushAttrib, (GLbitfield mask))                                                                         \
    X(void, glPushMatrix, ())                                                                                        \
    X(void, glTexCoord2f, (GLfloat s, GLfloat t))                                                                    \
    X(void, glTexImage2D,                                                                                            \
      (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border, GLenum format, \
       GLenum type, const void* pixels))                                                                             \
    X(void, glTexParameteri, (GLenum target, GLenum name, GLint value))                                              \
    X(void, glVertex3f, (GLfloat x, GLfloat y, GLfloat z))                                                           \
    X(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height))

struct GlFunctions {
#define VEXLIT_GL_MEMBER(ret, name, args) ret(VEXLIT_GLAPI* name) args;
    VEXLIT_GL_SHOW_FUNCTIONS(VEXLIT_GL_MEMBER)
    VEXLIT_GL_BASE_FUNCTIONS(VEXLIT_GL_MEMBER)
#undef VEXLIT_GL_MEMBER

    int glslVersion;  // the context's GLSL version as a number, e.g. 450 or 460
    bool embedded;    // an OpenGL ES 3.0 context (WebGL 2): the shaders are GLSL ES 3.00 and the
                      // entries above stay null, the ES table (es/gles_functions.h) is filled

    // Fetches every entry by name in table order. Returns false, naming the first missing
    // entry in `missing`, when the context lacks one; the show cannot run without all of them.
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
// Shows "OpenGL Error!" (caption "Dang") when GL has an error pending; execution continues.
void checkGlError();
