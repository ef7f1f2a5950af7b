// The OpenGL types and enumerants the renderer uses, declared here so that no system GL
// header is needed: the renderer reaches GL only through the function table.
#pragma once

#include <cstddef>
#include <cstdint>

using GLenum = uint32_t;
using GLboolean = uint8_t;
using GLbitfield = uint32_t;
using GLint = int32_t;
using GLuint = uint32_t;
using GLsizei = int32_t;
using GLfloat = float;
using GLdouble = double;
using GLchar = char;
using GLubyte = uint8_t;
using GLsizeiptr = ptrdiff_t;
using GLintptr = ptrdiff_t;

#if defined(_WIN32)
// On 32-bit Windows the GL entry points use the stdcall convention, so each pointer in GlFunctions
// has to carry it or a call would leave the stack unbalanced. 64-bit Windows compilers accept the
// keyword and ignore it.
#define VEXLIT_GLAPI __stdcall
#else
#define VEXLIT_GLAPI
#endif

// Enumerants, spelled as GL spells them.
constexpr GLenum GL_NO_ERROR = 0;
constexpr GLenum GL_VERTEX_SHADER = 0x8B31;
constexpr GLenum GL_FRAGMENT_SHADER = 0x8B30;
constexpr GLenum GL_GEOMETRY_SHADER = 0x8DD9;
// glGetShaderiv writes 1 or 0 for this query, and compileAndAttach returns that value. A null
// source also returns 1, so an absent stage counts as compiled.
constexpr GLenum GL_COMPILE_STATUS = 0x8B81;
constexpr GLenum GL_LINK_STATUS = 0x8B82;
constexpr GLenum GL_SHADING_LANGUAGE_VERSION = 0x8B8C;
constexpr GLenum GL_RENDERER = 0x1F01;
constexpr GLenum GL_BLEND = 0x0BE2;
constexpr GLenum GL_ONE = 1;
constexpr GLenum GL_SRC_ALPHA = 0x0302;
constexpr GLenum GL_ONE_MINUS_SRC_ALPHA = 0x0303;
// Clear masks are single bits to be OR-ed: colour with depth gives 0x4100, which clears both in
// one call.
constexpr GLenum GL_COLOR_BUFFER_BIT = 0x00004000;
constexpr GLenum GL_DEPTH_BUFFER_BIT = 0x00000100;
constexpr GLenum GL_POINTS = 0x0000;
constexpr GLenum GL_TRIANGLES = 0x0004;
constexpr GLenum GL_LINE_STRIP_ADJACENCY = 0x000B;
constexpr GLenum GL_QUADS = 0x0007;
constexpr GLenum GL_UNSIGNED_BYTE = 0x1401;
constexpr GLenum GL_UNSIGNED_INT = 0x1405;
constexpr GLenum GL_FLOAT = 0x1406;
constexpr GLenum GL_ARRAY_BUFFER = 0x8892;
constexpr GLenum GL_ELEMENT_ARRAY_BUFFER = 0x8893;
constexpr GLenum GL_DYNAMIC_DRAW = 0x88E8;
constexpr GLenum GL_PRIMITIVE_RESTART = 0x8F9D;
constexpr GLenum GL_FRAMEBUFFER = 0x8D40;
constexpr GLenum GL_FRAMEBUFFER_BINDING = 0x8CA6;
constexpr GLenum GL_RENDERBUFFER = 0x8D41;
// Attachment points are numbered consecutively, so the desktop profile adds the texture index:
// texture 2 goes to 0x8CE0 + 2 = 0x8CE2.
constexpr GLenum GL_COLOR_ATTACHMENT0 = 0x8CE0;
constexpr GLenum GL_DEPTH_ATTACHMENT = 0x8D00;
constexpr GLenum GL_DEPTH_COMPONENT = 0x1902;
constexpr GLenum GL_DRAW_BUFFER = 0x0C01;
constexpr GLenum GL_CURRENT_PROGRAM = 0x8B8D;
constexpr GLenum GL_ACTIVE_TEXTURE = 0x84E0;
constexpr GLenum GL_TEXTURE_BINDING_2D = 0x8069;
constexpr GLenum GL_BLEND_SRC = 0x0BE1;
constexpr GLenum GL_BLEND_DST = 0x0BE0;
constexpr GLenum GL_MATRIX_MODE = 0x0BA0;
constexpr GLenum GL_MODELVIEW_STACK_DEPTH = 0x0BA3;
constexpr GLenum GL_PROJECTION_STACK_DEPTH = 0x0BA4;
constexpr GLenum GL_VIEWPORT = 0x0BA2;
constexpr GLenum GL_TEXTURE_2D = 0x0DE1;
// glActiveTexture takes these enumerants, but a sampler uniform takes the bare unit number: unit 1
// is GL_TEXTURE1 in the first and 1 in the second.
constexpr GLenum GL_TEXTURE0 = 0x84C0;
constexpr GLenum GL_TEXTURE1 = 0x84C1;
constexpr GLenum GL_TEXTURE_MAG_FILTER = 0x2800;
constexpr GLenum GL_TEXTURE_MIN_FILTER = 0x2801;
constexpr GLenum GL_TEXTURE_WRAP_S = 0x2802;
constexpr GLenum GL_TEXTURE_WRAP_T = 0x2803;
constexpr GLenum GL_LINEAR = 0x2601;
// Exists only in desktop compatibility contexts; OpenGL ES has GL_CLAMP_TO_EDGE instead.
constexpr GLenum GL_CLAMP = 0x2900;
constexpr GLenum GL_REPEAT = 0x2901;
constexpr GLenum GL_RGBA = 0x1908;
constexpr GLenum GL_RGBA8 = 0x8058;
constexpr GLenum GL_MODELVIEW = 0x1700;
constexpr GLenum GL_PROJECTION = 0x1701;
// A mask bit for glPushAttrib, not interchangeable with GL_VIEWPORT, which names the value to
// query.
constexpr GLenum GL_VIEWPORT_BIT = 0x00000800;
constexpr GLenum GL_DEPTH_TEST = 0x0B71;
// The OpenGL ES profile's own.
constexpr GLenum GL_TRIANGLE_FAN = 0x0006;
constexpr GLenum GL_CLAMP_TO_EDGE = 0x812F;
constexpr GLenum GL_DEPTH_COMPONENT16 = 0x81A5;
// In a glDrawBuffers list this discards the fragment output of that slot.
constexpr GLenum GL_NONE = 0;
constexpr GLenum GL_BACK = 0x0405;
constexpr GLenum GL_STATIC_DRAW = 0x88E4;
