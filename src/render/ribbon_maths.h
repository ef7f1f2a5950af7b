// The ribbon's maths in GLSL, one text for the desktop's geometry stage and the ES segment
// vertex stage, which hand it their own inputs. Geometry is worked in "square space", where x
// is scaled by the aspect so that a thickness is the same length horizontally and vertically.
// The stage that includes these texts defines, as GLSL macros, the segment's inputs:
// START_THICKNESS, END_THICKNESS, START_COLOR and END_COLOR at its two ends, and AFTER_MARKER,
// the strip-end marker of the neighbour after it.
#pragma once

// The uniforms the maths reads.
#define VEXLIT_RIBBON_UNIFORMS     \
    "uniform float aspect;\n"      \
    "uniform vec2 lineProgress;\n" \
    "uniform vec2 turtleVisibility;\n"

// The points of a turtle marker at `v`, pointing along `d` with `n` across, for thickness `t`:
// the outer triangle leftBase, rightBase, tip; the inner one innerLeft, innerRight, innerTip;
// the crossbar q1 to q4.
#define VEXLIT_RIBBON_MARKER_POINTS                           \
    "    float s = max(t * 10.0, 0.0125);\n"                  \
    "    float w = s * 0.65;\n"                               \
    "    vec2 tip = v + d * s;\n"                             \
    "    vec2 leftBase = v - n * w * 0.5;\n"                  \
    "    vec2 rightBase = v + n * w * 0.5;\n"                 \
    "    vec2 centre = (leftBase + rightBase + tip) / 3.0;\n" \
    "    vec2 innerTip = mix(tip, centre, 0.35);\n"           \
    "    vec2 innerLeft = mix(leftBase, centre, 0.35);\n"     \
    "    vec2 innerRight = mix(rightBase, centre, 0.35);\n"   \
    "    float h1 = w * 0.5 * 0.67;\n"                        \
    "    float h2 = w * 0.5 * 0.53;\n"                        \
    "    vec2 q1 = v + d * s * 0.33 - n * h1;\n"              \
    "    vec2 q2 = v + d * s * 0.33 + n * h1;\n"              \
    "    vec2 q3 = v + d * s * 0.47 - n * h2;\n"              \
    "    vec2 q4 = v + d * s * 0.47 + n * h2;\n"

// The colour and thickness at the segment's two ends, before any cut.
#define VEXLIT_RIBBON_ENDS                          \
    "    vec4 startColor = START_COLOR;\n"          \
    "    vec4 endColor = END_COLOR;\n"              \
    "    float startThickness = START_THICKNESS;\n" \
    "    float endThickness = END_THICKNESS;\n"

// Cuts the segment p1-p2 (neighbours p0, p3, progress pr1, pr2) to the progress window
// [lineProgress.x, lineProgress.y], returning when nothing of it shows, and moves the ends'
// colour and thickness with the cut. Declares along and across, the uncut segment's direction
// (which the markers point along: a cut of zero length has none of its own), and whether the
// head and tail markers show.
#define VEXLIT_RIBBON_CUT                                                                                    \
    "    float tail = lineProgress.x;\n"                                                                     \
    "    float head = lineProgress.y;\n"                                                                     \
    "    if (head < pr1 || tail > pr2) return;\n"                                                            \
    "    vec2 along = normalize(p2 - p1);\n"                                                                 \
    "    vec2 across = vec2(-along.y, along.x);\n"                                                           \
    "    bool headMarker = false;\n"                                                                         \
    "    bool tailMarker = false;\n"                                                                         \
    "    if (tail > pr1 && tail <= pr2) {\n"                                                                 \
    "        float a = (tail - pr1) / (pr2 - pr1);\n"                                                        \
    "        p0 = p1;\n"                                                                                     \
    "        p1 = mix(p1, p2, a);\n"                                                                         \
    "        startThickness = mix(START_THICKNESS, END_THICKNESS, a);\n"                                     \
    "        startColor = mix(START_COLOR, END_COLOR, a);\n"                                                 \
    "        tailMarker = turtleVisibility.y > 0.5;\n"                                                       \
    "    }\n"                                                                                                \
    "    if (head >= pr1 && head < pr2) {\n"                                                                 \
    "        float b = (head - pr1) / (pr2 - pr1);\n"                                                        \
    "        p3 = p2;\n"                                                                                     \
    "        p2 = mix(p1, p2, b);\n"                                                                         \
    "        endThickness = mix(START_THICKNESS, END_THICKNESS, b);\n"                                       \
    "        endColor = mix(START_COLOR, END_COLOR, b);\n"                                                   \
    "        headMarker = turtleVisibility.x > 0.5;\n"                                                       \
    "    }\n"                                                                                                \
    "    if (!headMarker && AFTER_MARKER > 1.5 && pr2 <= head && tail <= pr1 && turtleVisibility.x > 0.5)\n" \
    "        headMarker = true;\n"

// The mitred corners' offsets: e at p1 and f at p2, each across the ribbon scaled to its
// thickness; a fold straight back (a strip's mirrored end) ends the ribbon square.
#define VEXLIT_RIBBON_MITRE                                 \
    "    vec2 d0 = normalize(p1 - p0);\n"                   \
    "    vec2 a = normalize(p2 - p1);\n"                    \
    "    vec2 d2 = normalize(p3 - p2);\n"                   \
    "    vec2 m = vec2(-a.y, a.x);\n"                       \
    "    vec2 e = normalize(vec2(-d0.y, d0.x) + m);\n"      \
    "    vec2 f = normalize(m + vec2(-d2.y, d2.x));\n"      \
    "    e = e * startThickness / dot(e, m);\n"             \
    "    f = f * endThickness / dot(f, m);\n"               \
    "    if (dot(d0, a) < -0.99) e = m * startThickness;\n" \
    "    if (dot(a, d2) < -0.99) f = m * endThickness;\n"
