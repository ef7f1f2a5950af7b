// The GL table on a real (software) context: loading, shader compile and attach, the
// version-line fallback, program deletion and error reporting.
#include "render/gl_functions.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/headless/headless_context.h"
#include "render/shader_program.h"

namespace {

// OpenGL's GL_ATTACHED_SHADERS, which asks glGetProgramiv how many shaders a program holds.
constexpr GLenum kAttachedShaders = 0x8B85;

struct GlTest : ::testing::Test {
    // Lives until the process ends, as the show's context does; tearing it down would unload
    // the driver before the leak checker can attribute the driver's own allocations.
    static inline HeadlessContext context{};
    // Runs once before the first test of the suite. The context has to come first, as the table is
    // loaded from it.
    static void SetUpTestSuite() {
        const char* error = nullptr;
        ASSERT_TRUE(headlessContextCreate(64, 64, &context, &error)) << error;
        const char* missing = nullptr;
        ASSERT_TRUE(GlFunctions::load(&missing)) << missing;
    }

    static GLint attachedCount(GLuint program) {
        // A query that fails leaves the variable untouched, so -1 keeps a failure from passing for
        // a count of zero.
        GLint count = -1;
        gl.glGetProgramiv(program, kAttachedShaders, &count);
        return count;
    }
};

TEST_F(GlTest, TableIsCompleteAndKnowsTheShadingVersion) {
    EXPECT_GE(gl.glslVersion, 430);
    int major = 0, minor = 0;
    ASSERT_EQ(std::sscanf(reinterpret_cast<const char*>(gl.glGetString(GL_SHADING_LANGUAGE_VERSION)), "%d.%d", &major,
                          &minor),
              2);
    // The version string gives the minor number two digits, so "4.60" becomes 4 * 100 + 60 = 460.
    // The scan stops before any vendor text that follows.
    EXPECT_EQ(gl.glslVersion, major * 100 + minor);
}

TEST_F(GlTest, NullSourceReturnsOneAndAttachesNothing) {
    const GLuint program = gl.glCreateProgram();
    // A missing stage counts as success, which lets a program be built without its optional stage,
    // as the build test below does with its middle argument.
    EXPECT_EQ(compileAndAttach(nullptr, GL_VERTEX_SHADER, program), 1);
    EXPECT_EQ(attachedCount(program), 0);
    // deleteProgram sets the handle it is given to zero, so it needs a variable it can change and
    // not the constant.
    GLuint handle = program;
    deleteProgram(handle);
}

TEST_F(GlTest, VersionFourSixtyShadersCompileOnThisContext) {
    // gl_Vertex exists only in the compatibility profile. The suite accepts contexts from 430 up,
    // so this source must also compile where the context's own version is below the 460 it asks
    // for.
    const char* source =
        "#version 460 compatibility\n"
        "void main() { gl_Position = gl_Vertex; }\n";
    const GLuint program = gl.glCreateProgram();
    EXPECT_NE(compileAndAttach(source, GL_VERTEX_SHADER, program), 0);
    EXPECT_EQ(attachedCount(program), 1);
    GLuint handle = program;
    deleteProgram(handle);
}

TEST_F(GlTest, AFailedCompileIsStillAttached) {
    const GLuint program = gl.glCreateProgram();
    // The result is 0 and yet the program holds a shader, so a caller must not take 0 to mean that
    // nothing was attached.
    EXPECT_EQ(compileAndAttach("#version 460\nthis is not glsl;\n", GL_FRAGMENT_SHADER, program), 0);
    EXPECT_EQ(attachedCount(program), 1);
    GLuint handle = program;
    deleteProgram(handle);
}

TEST_F(GlTest, AProgramIsBuiltOnlyWhenEveryStageCompilesAndItLinks) {
    constexpr char kVertex[] = "#version 460 compatibility\nvoid main() { gl_Position = gl_Vertex; }\n";
    constexpr char kFragment[] = "#version 460\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    constexpr char kBroken[] = "#version 460\nthis is not glsl;\n";
    struct BuildCase {
        const char* what;
        const char* vertex;
        const char* fragment;
        bool built;
    };
    const BuildCase kCases[] = {
        {"both compile and link", kVertex, kFragment, true},
        {"fragment fails to compile", kVertex, kBroken, false},
        {"vertex fails to compile", kBroken, kFragment, false},
    };
    for (const BuildCase& c : kCases) {
        ShaderProgram program;
        EXPECT_EQ(program.build(c.vertex, nullptr, c.fragment), c.built) << c.what;
        EXPECT_EQ(program.built, c.built) << c.what;
        // The link status must read as failed even when the fault was in a compile, so the return
        // value, the flag and the status agree in each case.
        EXPECT_EQ(program.linkStatus != 0, c.built) << c.what;
    }
}

TEST_F(GlTest, DeleteProgramClearsTheHandleAndLeavesZeroAlone) {
    GLuint handle = gl.glCreateProgram();
    ASSERT_NE(handle, 0u);
    deleteProgram(handle);
    EXPECT_EQ(handle, 0u);
    // The handle is zero by now; a second deletion must neither change it nor leave a GL error
    // behind.
    deleteProgram(handle);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(gl.glGetError(), GL_NO_ERROR);
}

TEST_F(GlTest, CheckGlErrorReportsOnlyAPendingError) {
    ::testing::internal::CaptureStderr();
    // The tests share one context, and GL keeps an error until it is read, so one left pending by
    // an earlier test would be printed here and fail this check.
    checkGlError();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    gl.glEnable(0xFFFF);  // not a capability: GL_INVALID_ENUM
    ::testing::internal::CaptureStderr();
    checkGlError();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Dang: OpenGL Error!\n");
    EXPECT_EQ(gl.glGetError(), GL_NO_ERROR);  // the one code was read
}

}  // namespace
