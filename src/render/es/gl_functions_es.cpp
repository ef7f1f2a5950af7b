// The browser build's GL loading and shader routines: the ES table is filled and the desktop
// table stays empty apart from what the show asks of the context.
#include "platform/gl_proc.h"
#include "platform/process.h"
#include "render/es/gles_functions.h"
#include "render/gl_functions.h"

// Fills the table of OpenGL ES entry points by name and offers the small shader and frame helpers
// that call through it. Load has to succeed, with a context current, before a helper runs, because
// each one calls a pointer in gles unchecked.
GlFunctions gl;
GlesFunctions gles;

namespace {

template <class F>
bool fetch(F& slot, const char* name, const char** missing) {
    slot = reinterpret_cast<F>(glProcAddress(name));
    if (slot == nullptr && *missing == nullptr) *missing = name;
    return slot != nullptr;
}

}  // namespace

bool GlFunctions::load(const char** missing) {
    *missing = nullptr;
    bool complete = true;
// The fetch stands left of && so that it still runs after a failure: if glClear and glFinish are
// both absent, both slots are null and *missing keeps "glClear".
#define VEXLIT_GLES_FETCH(ret, name, args) complete = fetch(gles.name, #name, missing) && complete;
    VEXLIT_GLES_FUNCTIONS(VEXLIT_GLES_FETCH)
#undef VEXLIT_GLES_FETCH
    gl.embedded = true;
    gl.glslVersion = complete ? 300 : 0;
    return complete;
}

int compileAndAttach(const char* source, GLenum shaderType, GLuint program) {
    // An absent stage counts as success, which lets callers pass null for a geometry shader.
    if (source == nullptr) return 1;
    const GLuint shader = gles.glCreateShader(shaderType);
    gles.glShaderSource(shader, 1, &source, nullptr);
    gles.glCompileShader(shader);
    GLint status = 0;
    gles.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    gles.glAttachShader(program, shader);
    // An attached shader is only flagged here and lives on until the program lets go of it.
    gles.glDeleteShader(shader);
    return status;
}

void deleteProgram(GLuint& handle) {
    if (handle == 0) return;
    gles.glDeleteProgram(handle);
    handle = 0;
}

void beginFrame() {
    gles.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gles.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gles.glEnable(GL_BLEND);
    gles.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void checkGlError() {
    if (gles.glGetError() != GL_NO_ERROR) showMessageBox("OpenGL Error!", "Dang", MessageBoxIcon::Warning);
}
