// The ribbon renderer of one program item: draws the strips it is handed as thick mitred
// ribbons cut to a progress window, with optional turtle markers and an optional full-screen
// background.
#pragma once

#include <cstdint>

#include "render/gl_types.h"
#include "render/shader_program.h"
#include "runtime/grow_array.h"
#include "turtle/line_vertex.h"

// Attribute locations of the line program; 4 is unused.
constexpr GLuint kLinePositionLocation = 0;
constexpr GLuint kLineThicknessLocation = 1;
constexpr GLuint kLineNormalLocation = 2;
constexpr GLuint kLineColorLocation = 3;
constexpr GLuint kLineProgressLocation = 5;

// One float attribute of a back end's vertex records, at a fixed location.
struct LineAttribute {
    GLuint location;
    GLint components;
    GLuint offset;     // in the record
    const char* name;  // in the vertex shader
};

struct LineRenderer : ShaderProgram {
    GLint aspectLocation = -1;
    GLint lineProgressLocation = -1;
    GLint sceneTransformLocation = -1;
    GLint turtleVisibilityLocation = -1;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;               // the uploaded vertices, 48 bytes each (segment records on ES)
    GLuint indexBuffer = 0;                // the uploaded 32-bit indices, 0xFFFFFFFF between strips (desktop)
    uint32_t drawCount = 0;                // what the last upload gives the draw: indices, or segments on ES
    float aspect;                          // window width / height
    float lineProgress[2] = {0.0f, 1.0f};  // tail, head of the visible progress window
    float sceneTransform[4] = {1.0f, 1.0f, 0.0f, 0.0f};  // scale x, y, offset x, y
    ShaderProgram* backgroundProgram = nullptr;          // built by the first draw that asks for a background
    GLint backgroundColorLocation = -1;                  // "bgColor" in backgroundProgram

    // Builds the program, the vertex array and the two buffers, and sets primitive restart
    // at 0xFFFFFFFF (global state). Needs the context current and the GL table loaded.
    explicit LineRenderer(float windowAspect);
    ~LineRenderer() override;

    void bindAttributeLocations() override;
    void fetchUniformLocations() override;

    // Copies the strips into the renderer's buffers; draws show them until the next upload.
    void upload(const GrowArray<LineVertex>& vertices, const GrowArray<uint32_t>& indices);
    // Fills the screen with `background` when one is given, then draws every uploaded strip
    // in one draw, with the turtle markers asked for at the head and tail.
    void draw(const Rgba* background, bool headMark, bool tailMark);
    // Whether the line program and, once a draw has asked for it, the background program built.
    bool programsBuilt() const { return built && (backgroundProgram == nullptr || backgroundProgram->built); }

  private:
    void buildBackgroundProgram();
    // The back end's draw of the uploaded ribbons, program and vertex array bound.
    void drawRibbons();
};
