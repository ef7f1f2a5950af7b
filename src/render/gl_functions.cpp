// Loading of the GL entry-point table for the profile, and the shader, frame and error routines.
#include "render/gl_functions.h"

#include "platform/gl_proc.h"
#include "platform/process.h"
#include "runtime/heap.h"
#include "runtime/memory.h"

// One global table of GL entry points, filled by load and used by the shader, program and error
// routines here. A load that returned true must come first, with a context current, since the
// lookup depends on it. Load also records the GLSL version as a number such as 450, which
// compileAndAttach uses to adapt the version line of a shader.
GlFunctions gl;

namespace {

// Keeps the first name that fails: missing must point to a null pointer before the first call, and
// later failures leave it alone.
template <class F>
bool fetch(F& slot, const char* name, const char** missing) {
    slot = reinterpret_cast<F>(glProcAddress(name));
    if (slot == nullptr && *missing == nullptr) *missing = name;
    return slot != nullptr;
}

// "4.50 Mesa ..." -> 450; 0 when the text does not start with a version.
int parseVersion(const GLubyte* text) {
    if (text == nullptr) return 0;
    int major = 0;
    int minor = 0;
    int digits = 0;
    const char* c = reinterpret_cast<const char*>(text);
    for (; *c >= '0' && *c <= '9'; ++c) major = major * 10 + (*c - '0');
    if (*c != '.') return 0;
    for (++c; *c >= '0' && *c <= '9' && digits < 2; ++c, ++digits) minor = minor * 10 + (*c - '0');
    // A lone digit counts as tenths: "4.6" gives 4 and 60, so 460, the same as "4.60".
    if (digits == 1) minor *= 10;
    return major * 100 + minor;
}

constexpr char kVersionLine[] = "#version 460";
constexpr uint64_t kVersionLineLength = sizeof kVersionLine - 1;

// Does not look for the end of text, so the caller checks that it holds at least length
// characters.
bool startsWith(const char* text, const char* prefix, uint64_t length) {
    for (uint64_t i = 0; i < length; ++i)
        if (text[i] != prefix[i]) return false;
    return true;
}

uint64_t textLength(const char* text) {
    uint64_t length = 0;
    while (text[length] != '\0') ++length;
    return length;
}

}  // namespace

bool GlFunctions::load(const char** missing) {
    *missing = nullptr;
    bool complete = true;
#define VEXLIT_GL_FETCH(ret, name, args) complete = fetch(gl.name, #name, missing) && complete;
    VEXLIT_GL_COMMON_FUNCTIONS(VEXLIT_GL_FETCH)
    if constexpr (kGlEs) {
        VEXLIT_GL_ES_FUNCTIONS(VEXLIT_GL_FETCH)
    } else {
        VEXLIT_GL_DESKTOP_FUNCTIONS(VEXLIT_GL_FETCH)
    }
#undef VEXLIT_GL_FETCH
    // OpenGL ES 3.0 is GLSL ES 3.00; the desktop context says what it offers.
    gl.glslVersion = !complete ? 0 : kGlEs ? 300 : parseVersion(gl.glGetString(GL_SHADING_LANGUAGE_VERSION));
    return complete;
}

int compileAndAttach(const char* source, GLenum shaderType, GLuint program) {
    if (source == nullptr) return 1;
    const uint64_t length = textLength(source);

    // Drivers that stop at GLSL 4.30-4.50 get the same shader under their own version line;
    // the shaders use nothing newer. The replacement has the same length.
    char* lowered = nullptr;
    if (gl.glslVersion >= 430 && gl.glslVersion < 460 && length >= kVersionLineLength &&
        startsWith(source, kVersionLine, kVersionLineLength)) {
        lowered = static_cast<char*>(rtAlloc(length + 1));
        rtCopy(lowered, source, length + 1);
        lowered[9] = static_cast<char>('0' + gl.glslVersion / 100);
        lowered[10] = static_cast<char>('0' + gl.glslVersion / 10 % 10);
        lowered[11] = static_cast<char>('0' + gl.glslVersion % 10);
    }
    const GLchar* text = lowered != nullptr ? lowered : source;
    const GLint textBytes = static_cast<GLint>(length);

    const GLuint shader = gl.glCreateShader(shaderType);
    gl.glShaderSource(shader, 1, &text, &textBytes);
    gl.glCompileShader(shader);
    GLint status = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    gl.glAttachShader(program, shader);
    gl.glDeleteShader(shader);
    rtFree(lowered);
    return status;
}

void deleteProgram(GLuint& handle) {
    if (handle == 0) return;
    gl.glDeleteProgram(handle);
    handle = 0;
}

void beginFrame() {
    gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void checkGlError() {
    // Shown once: an error made again every frame would bring the box back at each dismissal.
    static bool shown = false;
    if (gl.glGetError() == GL_NO_ERROR || shown) return;
    shown = true;
    showMessageBox("OpenGL Error!", "Dang", MessageBoxIcon::Warning);
}
