// The segment shaders: the desktop geometry stage's mitre, width, cut, colour and marker maths
// moved into the vertex stage, one instance per segment with its two neighbours as instance
// attributes. Geometry is worked in "square space", where x is scaled by the aspect so that a
// thickness is the same length horizontally and vertically; points reach square space through
// the same clip-space step as on the desktop, so the rounding is the same.
#include "render/es/line_shaders_es.h"

#include "render/line_shaders.h"
#include "render/ribbon_maths.h"

const char kSegmentVertexShader[] =
    "#version 300 es\n"
    "precision highp float;\n"
    "#define START_THICKNESS start.w\n"
    "#define END_THICKNESS end.w\n"
    "#define START_COLOR startColorIn\n"
    "#define END_COLOR endColorIn\n"
    "#define AFTER_MARKER after.w\n"
    "in vec3 before;\n"  // the neighbour before the segment
    "in vec4 after;\n"   // the neighbour after it, and its strip-end marker
    "in vec4 start;\n"   // the segment's start and its thickness there
    "in vec4 startColorIn;\n"
    "in vec4 end;\n"  // the segment's end and its thickness there
    "in vec4 endColorIn;\n"
    "in vec2 progressIn;\n"  // running path length at start and end
    "uniform vec4 sceneTransform;\n" VEXLIT_RIBBON_UNIFORMS
    "out vec4 g_color;\n"
    "vec2 toSquare(vec3 pos) {\n"
    "    vec2 v = pos.xy * sceneTransform.xy + sceneTransform.zw;\n"
    "    vec4 p = vec4(v.x / aspect, v.y, pos.z, 1.0);\n"
    "    return vec2(p.x / p.w * aspect, p.y / p.w);\n"
    "}\n"
    "void emitAt(vec2 p, vec4 c) {\n"
    "    gl_Position = vec4(p.x / aspect, p.y, 0.0, 1.0);\n"
    "    g_color = c;\n"
    "}\n"
    // Corner `i` (0..11) of a marker: its outer triangle, the black inner one, then the
    // strip of the crossbar as two triangles.
    "void turtleMarker(int i, vec2 v, vec2 d, vec2 n, float t, vec4 k) {\n" VEXLIT_RIBBON_MARKER_POINTS
    "    vec2 corners[12] = vec2[12](leftBase, rightBase, tip, innerLeft, innerRight, innerTip,\n"
    "                                q3, q1, q4, q1, q4, q2);\n"
    "    emitAt(corners[i], i >= 3 && i < 6 ? vec4(0.0, 0.0, 0.0, k.a) : k);\n"
    "}\n"
    "void main() {\n"
    "    int id = gl_VertexID;\n"
    "    gl_Position = vec4(2.0, 2.0, 0.0, 1.0);\n"
    "    g_color = vec4(0.0);\n" VEXLIT_RIBBON_ENDS
    "    vec2 p0 = toSquare(before);\n"
    "    vec2 p1 = toSquare(start.xyz);\n"
    "    vec2 p2 = toSquare(end.xyz);\n"
    "    vec2 p3 = toSquare(after.xyz);\n"
    "    float pr1 = progressIn.x;\n"
    "    float pr2 = progressIn.y;\n" VEXLIT_RIBBON_CUT "    if (id < 6) {\n" VEXLIT_RIBBON_MITRE
    "        int corner = id < 3 ? id : id - 2;\n"
    "        if (corner == 0) emitAt(p1 + e, startColor);\n"
    "        else if (corner == 1) emitAt(p1 - e, startColor);\n"
    "        else if (corner == 2) emitAt(p2 + f, endColor);\n"
    "        else emitAt(p2 - f, endColor);\n"
    "    } else if (id < 18) {\n"
    "        if (headMarker) turtleMarker(id - 6, p2, along, across, endThickness, endColor);\n"
    "    } else if (tailMarker) {\n"
    "        turtleMarker(id - 18, p1, along, across, startThickness, startColor);\n"
    "    }\n"
    "}\n";

const char kSegmentFragmentShader[] =
    "#version 300 es\n"
    "precision highp float;\n"
    "in vec4 g_color;\n"
    "out vec4 frag_color;\n"
    "void main() { frag_color = g_color; }\n";

// Three vertices from gl_VertexID, (-1, -1), (3, -1), (-1, 3): one triangle over the viewport.
const char kBackgroundVertexShader[] =
    "#version 300 es\n"
    "void main() {\n"
    "    gl_Position = vec4(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1), 0.0, 1.0);\n"
    "}\n";

const char kBackgroundFragmentShader[] =
    "#version 300 es\n"
    "precision highp float;\n"
    "uniform vec4 bgColor;\n"
    "out vec4 frag_color;\n"
    "void main() { frag_color = bgColor; }\n";
