// The line and background shaders. Geometry is worked in "square space", where x is scaled
// by the aspect so that a thickness is the same length horizontally and vertically.
#include "render/line_shaders.h"

#include "render/ribbon_maths.h"

// Scene units are heights: y from -1 to 1 spans the viewport, x is divided by the aspect.
const char kLineVertexShader[] =
    "#version 460 core\n"
    "in vec3 pos;\n"
    "in float thickness;\n"
    "in vec3 normal;\n"
    "in vec4 color;\n"
    "in float progress;\n"
    "uniform float aspect;\n"
    "uniform vec4 sceneTransform;\n"
    "out vec4 v_color;\n"
    "out float v_thickness;\n"
    "out float v_progress;\n"
    "out vec3 v_normal;\n"
    "void main() {\n"
    "    vec2 v = pos.xy * sceneTransform.xy + sceneTransform.zw;\n"
    "    gl_Position = vec4(v.x / aspect, v.y, pos.z, 1.0);\n"
    "    v_color = color;\n"
    "    v_thickness = thickness;\n"
    "    v_progress = progress;\n"
    "    v_normal = normal;\n"
    "}\n";

// One line with adjacency in (vertices 1 and 2 are the segment, 0 and 3 its neighbours), one
// mitred quad out, cut to the progress window [lineProgress.x, lineProgress.y], plus up to two
// turtle markers of 10 vertices each. A strip's first and last segments meet neighbours that
// fold straight back (the builder mirrors them), which ends the ribbon square there. The
// markers point along the uncut segment: a cut of zero length (the head exactly on a
// segment's start) has no direction of its own.
const char kLineGeometryShader[] =
    "#version 460 core\n"
    "#define START_THICKNESS v_thickness[1]\n"
    "#define END_THICKNESS v_thickness[2]\n"
    "#define START_COLOR v_color[1]\n"
    "#define END_COLOR v_color[2]\n"
    "#define AFTER_MARKER v_normal[3].x\n"
    "layout(lines_adjacency) in;\n"
    "layout(triangle_strip, max_vertices = 24) out;\n" VEXLIT_RIBBON_UNIFORMS
    "in vec4 v_color[];\n"
    "in float v_thickness[];\n"
    "in float v_progress[];\n"
    "in vec3 v_normal[];\n"
    "out vec4 g_color;\n"
    "vec2 toSquare(vec4 p) { return vec2(p.x / p.w * aspect, p.y / p.w); }\n"
    "void emitAt(vec2 p, vec4 c) {\n"
    "    gl_Position = vec4(p.x / aspect, p.y, 0.0, 1.0);\n"
    "    g_color = c;\n"
    "    EmitVertex();\n"
    "}\n"
    "void turtleMarker(vec2 v, vec2 d, vec2 n, float t, vec4 k) {\n" VEXLIT_RIBBON_MARKER_POINTS
    "    emitAt(leftBase, k);\n"
    "    emitAt(rightBase, k);\n"
    "    emitAt(tip, k);\n"
    "    EndPrimitive();\n"
    "    vec4 black = vec4(0.0, 0.0, 0.0, k.a);\n"
    "    emitAt(innerLeft, black);\n"
    "    emitAt(innerRight, black);\n"
    "    emitAt(innerTip, black);\n"
    "    EndPrimitive();\n"
    "    emitAt(q3, k);\n"
    "    emitAt(q1, k);\n"
    "    emitAt(q4, k);\n"
    "    emitAt(q2, k);\n"
    "    EndPrimitive();\n"
    "}\n"
    "void main() {\n" VEXLIT_RIBBON_ENDS
    "    vec2 p0 = toSquare(gl_in[0].gl_Position);\n"
    "    vec2 p1 = toSquare(gl_in[1].gl_Position);\n"
    "    vec2 p2 = toSquare(gl_in[2].gl_Position);\n"
    "    vec2 p3 = toSquare(gl_in[3].gl_Position);\n"
    "    float pr1 = v_progress[1];\n"
    "    float pr2 = v_progress[2];\n" VEXLIT_RIBBON_CUT VEXLIT_RIBBON_MITRE
    "    emitAt(p1 + e, startColor);\n"
    "    emitAt(p1 - e, startColor);\n"
    "    emitAt(p2 + f, endColor);\n"
    "    emitAt(p2 - f, endColor);\n"
    "    EndPrimitive();\n"
    "    if (headMarker) turtleMarker(p2, along, across, endThickness, endColor);\n"
    "    if (tailMarker) turtleMarker(p1, along, across, startThickness, startColor);\n"
    "}\n";

const char kLineFragmentShader[] =
    "#version 460 core\n"
    "in vec4 g_color;\n"
    "in vec3 v_pos;\n"
    "layout(location = 0) out vec4 frag_color;\n"
    "void main() { frag_color = g_color; }\n";

// Three vertices from gl_VertexID, (-1, -1), (3, -1), (-1, 3): one triangle over the viewport.
const char kBackgroundVertexShader[] =
    "#version 460 core\n"
    "void main() {\n"
    "    gl_Position = vec4(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1), 0.0, 1.0);\n"
    "}\n";

const char kBackgroundFragmentShader[] =
    "#version 460 core\n"
    "uniform vec4 bgColor;\n"
    "layout(location = 0) out vec4 frag_color;\n"
    "void main() { frag_color = bgColor; }\n";
