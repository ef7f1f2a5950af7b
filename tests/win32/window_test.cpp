// The show window under WGL: the versioned context, the client size the picture covers
// (also with a multisampled second window), and the message pump's one message per poll
// with Escape and WM_CLOSE turned into quit. Needs a display (the harness starts Xvfb).
#include "platform/window.h"

#include <gtest/gtest.h>
#include <windows.h>
// windows.h first: the GL header needs its types.
#include <GL/gl.h>

#include <cstring>

namespace {

constexpr GLenum kSamples = 0x80A9;

// The window is made once for the suite and shared by its tests, so whatever a test does to it
// carries over to the next. `created`, `result` and the current GL context are that shared state.
// GoogleTest makes a new fixture object for each test, so `hwnd` is looked up again in `SetUp`.
class Win32Window : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        WindowRequest request{};
        request.width = 640;
        request.height = 480;
        request.colorBits = 32;
        request.depthBits = 16;
        request.stencilBits = 8;
        request.title = "vexlit window test";
        request.className = "VexlitTestClass";
        request.contextProfile = 4;
        // Nothing is asserted here. `SetUp` checks `created`, so a failed creation fails each test
        // before its body runs.
        created = windowCreate(request, &result);
    }
    void SetUp() override {
        ASSERT_TRUE(created);
        // The handle is reached through the device context of the current GL context, so
        // `windowCreate` must have left its context current on this thread.
        hwnd = WindowFromDC(wglGetCurrentDC());
        ASSERT_NE(hwnd, nullptr);
        // Start each test from an empty queue.
        for (int i = 0; i < 10000 && windowPollMessage() != WindowMessage::None; ++i) {
        }
    }
    static inline bool created = false;
    static inline WindowResult result{};
    HWND hwnd = nullptr;
};

TEST_F(Win32Window, HasTheVersionedCompatibilityContext) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // Only the first three characters are compared, because a GL version string may go on with a
    // release number and driver text.
    EXPECT_EQ(std::strncmp(version, "4.6", 3), 0) << version;
    EXPECT_FALSE(result.fullscreen);
}

TEST_F(Win32Window, ReportsTheClientAreaOfTheWindowShown) {
    GLint samples = 0;
    glGetIntegerv(kSamples, &samples);
    EXPECT_GT(samples, 0) << "no multisampled format: the second window was not made";
    RECT client;
    GetClientRect(hwnd, &client);
    // A client rectangle starts at (0, 0), so `right` and `bottom` are its width and height.
    EXPECT_EQ(result.width, static_cast<uint32_t>(client.right));
    EXPECT_EQ(result.height, static_cast<uint32_t>(client.bottom));
    EXPECT_EQ(result.width, 640u);
    EXPECT_EQ(result.height, 480u);
    EXPECT_TRUE(IsWindowVisible(hwnd));
}

TEST_F(Win32Window, TakesOneMessagePerPoll) {
    for (int i = 0; i < 3; ++i) PostMessageA(hwnd, WM_USER, 0, 0);
    // A poll that emptied the whole queue would already answer `None` on the second turn.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(windowPollMessage(), WindowMessage::Other) << i;
    EXPECT_EQ(windowPollMessage(), WindowMessage::None);
}

TEST_F(Win32Window, EscapeAndCloseQuitOtherKeysDoNot) {
    const struct {
        const char* what;
        UINT message;
        WPARAM wParam;
        bool quits;
    } cases[] = {
        {"Escape", WM_KEYDOWN, VK_ESCAPE, true}, {"close", WM_CLOSE, 0, true},
        {"another key", WM_KEYDOWN, 'A', false}, {"Escape released", WM_KEYUP, VK_ESCAPE, false},
        {"a click", WM_LBUTTONDOWN, 0, false},
    };
    for (const auto& c : cases) {
        PostMessageA(hwnd, c.message, c.wParam, 0);
        // Even Escape and close answer `Other` at first: the poll that takes the message is not
        // the one that reports the quit.
        EXPECT_EQ(windowPollMessage(), WindowMessage::Other) << c.what;
        // Translating a key posts its character too: take what follows until quit or empty.
        WindowMessage last = WindowMessage::Other;
        for (int i = 0; i < 10 && last == WindowMessage::Other; ++i) last = windowPollMessage();
        EXPECT_EQ(last, c.quits ? WindowMessage::Quit : WindowMessage::None) << c.what;
    }
    EXPECT_TRUE(IsWindow(hwnd)) << "closing posts quit and leaves the window";
}

TEST_F(Win32Window, ReportsAResizeAndTheNewClientSize) {
    RECT outer;
    GetWindowRect(hwnd, &outer);
    // The outer size less the client size is what the frame adds, so asking for 800 plus the frame
    // gives a client area 800 wide. This holds only while the window still has its created size.
    const int frameWidth = outer.right - outer.left - static_cast<int>(result.width);
    const int frameHeight = outer.bottom - outer.top - static_cast<int>(result.height);
    SetWindowPos(hwnd, nullptr, 0, 0, 800 + frameWidth, 450 + frameHeight, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(windowPollMessage(), WindowMessage::Resized);
    uint32_t width = 0;
    uint32_t height = 0;
    windowDrawableSize(&width, &height);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(width, static_cast<uint32_t>(client.right));
    EXPECT_EQ(height, static_cast<uint32_t>(client.bottom));
    EXPECT_EQ(width, 800u);
    // Other messages may follow a resize, so this asks only that `Resized` does not come again.
    EXPECT_NE(windowPollMessage(), WindowMessage::Resized) << "one resize is reported once";
    // Puts the created size back, since other tests compare the shared window with `result`. The
    // resize this causes is drained by the next `SetUp`.
    SetWindowPos(hwnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
}

}  // namespace
