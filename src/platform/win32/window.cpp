// Windows backend: the show window with WGL. A legacy context comes first; while it is
// current the multisample formats are asked for through the ARB pixel-format functions, and
// the one with the most samples gets a second window (the first is minimised and left).
// The context is then replaced by a versioned one from wglCreateContextAttribsARB when the
// driver offers it. Escape and WM_CLOSE post WM_QUIT; one message is taken per poll.
#include "platform/window.h"

#include <windows.h>

#include "platform/gl_proc.h"
#include "platform/process.h"

namespace {

// WGL extension values (the system headers carry no wglext.h).
constexpr int kDrawToWindow = 0x2001;
constexpr int kAcceleration = 0x2003;
constexpr int kSupportOpenGl = 0x2010;
constexpr int kDoubleBuffer = 0x2011;
constexpr int kPixelType = 0x2013;
constexpr int kDepthBits = 0x2022;
constexpr int kStencilBits = 0x2023;
// This and kTypeRgba are values, paired with kAcceleration and kPixelType in the wanted list, not
// attribute names.
constexpr int kFullAcceleration = 0x2027;
constexpr int kTypeRgba = 0x202B;
constexpr int kSamples = 0x2042;
constexpr int kContextMajorVersion = 0x2091;
constexpr int kContextMinorVersion = 0x2092;
constexpr int kContextProfileMask = 0x9126;
constexpr int kCoreProfileBit = 1;
constexpr int kCompatibilityProfileBit = 2;

// OpenGL windows need both clip styles, so that drawing stays off sibling and child windows.
// Neither this nor the windowed style has WS_VISIBLE, so a window stays hidden until ShowWindow.
constexpr DWORD kFullscreenStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kFullscreenExStyle = WS_EX_APPWINDOW | WS_EX_TOPMOST;
// No sizing border or maximise box, so the user cannot drag the client area away from the size
// windowCreate reported.
constexpr DWORD kWindowedStyle = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kWindowedExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;

using ChoosePixelFormatArb = BOOL(WINAPI*)(HDC, const int*, const FLOAT*, UINT, int*, UINT*);
using GetPixelFormatAttribivArb = BOOL(WINAPI*)(HDC, int, int, UINT, const int*, int*);
using CreateContextAttribsArb = HGLRC(WINAPI*)(HDC, HGLRC, const int*);

struct Win32Window {
    HWND hwnd;
    HDC hdc;
    HGLRC hglrc;
    HINSTANCE instance;
    const char* className;
    PIXELFORMATDESCRIPTOR pixelFormatDescriptor;
    DEVMODEA displayMode;
    bool resized;  // a WM_SIZE was handled since the last message the pump reported
};

// Shared by the whole backend. windowCreate resets it, and the title and swap calls use its
// handles as they stand, so they need a windowCreate that returned true.
Win32Window state;

// The attribute list each context profile selects; 1 and unknown values give 2.1.
const int* contextAttributes(uint32_t contextProfile) {
    // Name and value pairs ended by 0, static because the pointer is used after the return. The
    // 1.5 and 2.1 lists carry no profile mask, as profiles begin with OpenGL 3.2.
    static const int legacy15[] = {kContextMajorVersion, 1, kContextMinorVersion, 5, 0};
    static const int legacy21[] = {kContextMajorVersion, 2, kContextMinorVersion, 1, 0};
    static const int core33[] = {kContextMajorVersion, 3, kContextMinorVersion, 3, kContextProfileMask,
                                 kCoreProfileBit,      0};
    static const int core46[] = {kContextMajorVersion, 4, kContextMinorVersion, 6, kContextProfileMask,
                                 kCoreProfileBit,      0};
    static const int compatibility46[] = {kContextMajorVersion,     4, kContextMinorVersion, 6, kContextProfileMask,
                                          kCompatibilityProfileBit, 0};
    switch (contextProfile) {
        case 0: return legacy15;
        case 2: return core33;
        case 3: return core46;
        case 4: return compatibility46;
        default: return legacy21;
    }
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE: PostQuitMessage(0); return 0;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) PostQuitMessage(0);
            return 0;
        case WM_SIZE: state.resized = true; return 0;
        case WM_DESTROY:
        case WM_GETMINMAXINFO:
        case WM_KEYUP:
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MOUSEWHEEL: return 0;
        case WM_SYSCOMMAND:
            // The screen saver and monitor power-down stay off while the window has focus.
            if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 0;
            break;
        default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The failure teardown: context, device context, window, class and display mode, then the box.
bool killWindow() {
    // With a null hwnd, as when class registration fails, only the closing box is shown. The
    // result is false on every path, so windowCreate can return this call directly.
    if (state.hwnd != nullptr) {
        if (state.hglrc != nullptr) {
            // The context stops being current before it is deleted, and the window goes before its
            // class, since a class with a live window cannot be unregistered.
            wglMakeCurrent(state.hdc, nullptr);
            wglDeleteContext(state.hglrc);
            state.hglrc = nullptr;
            ReleaseDC(state.hwnd, state.hdc);
            state.hdc = nullptr;
        }
        DestroyWindow(state.hwnd);
        state.hwnd = nullptr;
        if (!UnregisterClassA(state.className, state.instance))
            MessageBoxA(nullptr, "Error unregistering class in kill()", "Dang", MB_TOPMOST | MB_ICONWARNING);
        // Null and 0 bring back the mode stored in the registry, undoing the temporary
        // CDS_FULLSCREEN change.
        ChangeDisplaySettingsA(nullptr, 0);
        ShowCursor(TRUE);
    }
    MessageBoxA(nullptr, "Died trying to create window", "Dangit", MB_TOPMOST | MB_ICONWARNING);
    return false;
}

// The pixel format with the most samples among the accelerated double-buffered RGBA ones with
// depth 24 and stencil 8; 0 when the driver offers none above 0. Needs a current context.
int chooseMultisampleFormat() {
    auto choose = reinterpret_cast<ChoosePixelFormatArb>(glProcAddress("wglChoosePixelFormatARB"));
    auto attribute = reinterpret_cast<GetPixelFormatAttribivArb>(glProcAddress("wglGetPixelFormatAttribivARB"));
    if (attribute == nullptr || choose == nullptr) return 0;
    // Name and value pairs ended by 0. Depth and stencil are fixed here, not taken from the
    // request, and the sample count is left out because the loop below reads it for each format.
    const int wanted[] = {kDrawToWindow,
                          1,
                          kAcceleration,
                          kFullAcceleration,
                          kSupportOpenGl,
                          1,
                          kDoubleBuffer,
                          1,
                          kPixelType,
                          kTypeRgba,
                          kDepthBits,
                          24,
                          kStencilBits,
                          8,
                          0};
    int formats[256];
    UINT count = 0;
    if (!choose(state.hdc, wanted, nullptr, 256, formats, &count) || count == 0) return 0;
    // The array holds 256 entries, so the loop must not follow a larger count.
    if (count > 256) count = 256;
    int best = 0;
    int chosen = 0;
    const int samplesName = kSamples;
    for (UINT i = 0; i < count; ++i) {
        int samples = 0;
        if (!attribute(state.hdc, formats[i], 0, 1, &samplesName, &samples)) continue;
        // Strictly greater, from a start of 0: sample counts 0, 4, 8, 8 choose the first 8, while
        // all zeros leave chosen at 0 and the caller keeps its first window.
        if (samples > best) {
            best = samples;
            chosen = formats[i];
        }
    }
    return chosen;
}

// The outer rectangle may have a negative left and top, so the size is taken as differences: a
// frame that turns 1280 by 720 into -8, -31, 1288, 728 gives a window of 1296 by 759.
HWND createShowWindow(const WindowRequest& request, const RECT& outer, DWORD style, DWORD exStyle) {
    return CreateWindowExA(exStyle, state.className, request.title, style, 0, 0, outer.right - outer.left,
                           outer.bottom - outer.top, nullptr, nullptr, state.instance, nullptr);
}

uint32_t clientHeight(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    return static_cast<uint32_t>(client.bottom - client.top);
}

}  // namespace

bool windowCreate(const WindowRequest& request, WindowResult* result) {
    // Must come before any window exists; otherwise a scaled desktop would deal in virtual pixels
    // and stretch the picture.
    SetProcessDPIAware();
    // Null handles tell killWindow what there is to release, and descriptor and mode members not
    // set below stay 0. The class name is kept as a pointer, so its string must last through this
    // call.
    state = {};
    state.className = request.className;
    state.instance = GetModuleHandleA(nullptr);
    uint32_t width = request.width;
    uint32_t height = request.height;
    RECT rect = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};

    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    // CS_OWNDC gives each window a device context of its own for life, which lets state.hdc be
    // kept for every swap.
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = state.instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = state.className;
    if (!RegisterClassExA(&windowClass)) return killWindow();

    PIXELFORMATDESCRIPTOR& pfd = state.pixelFormatDescriptor;
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = static_cast<BYTE>(request.colorBits);
    pfd.cDepthBits = static_cast<BYTE>(request.depthBits);
    pfd.cStencilBits = static_cast<BYTE>(request.stencilBits);
    pfd.iLayerType = PFD_MAIN_PLANE;

    // A refused mode change falls back to a window without a word.
    bool fullscreen = false;
    if (request.fullscreen) {
        DEVMODEA& mode = state.displayMode;
        mode.dmSize = sizeof mode;
        mode.dmPelsWidth = width;
        mode.dmPelsHeight = height;
        mode.dmBitsPerPel = request.colorBits;
        // Only the members flagged here are taken from the record; the refresh rate is left to the
        // system.
        mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
        fullscreen = ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
    }
    // Chosen by the outcome, not the request, so a refused mode gets the captioned window.
    const DWORD style = fullscreen ? kFullscreenStyle : kWindowedStyle;
    const DWORD exStyle = fullscreen ? kFullscreenExStyle : kWindowedExStyle;
    if (fullscreen) ShowCursor(FALSE);

    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    state.hwnd = createShowWindow(request, rect, style, exStyle);
    if (state.hwnd == nullptr) return killWindow();
    // The system may limit a captioned window's size, so the real client area replaces the
    // requested one. Full screen keeps the requested size, which is the mode just set.
    if (!fullscreen) {
        RECT client;
        GetClientRect(state.hwnd, &client);
        width = static_cast<uint32_t>(client.right - client.left);
        height = static_cast<uint32_t>(client.bottom - client.top);
    }

    state.hdc = GetDC(state.hwnd);
    if (state.hdc == nullptr) return killWindow();
    const int legacyFormat = ChoosePixelFormat(state.hdc, &pfd);
    if (legacyFormat == 0 || !SetPixelFormat(state.hdc, legacyFormat, &pfd)) return killWindow();
    const int* attributes = contextAttributes(request.contextProfile);
    state.hglrc = wglCreateContext(state.hdc);
    // The context must be current before chooseMultisampleFormat runs, as wglGetProcAddress needs
    // one to find the ARB functions.
    if (state.hglrc == nullptr || !wglMakeCurrent(state.hdc, state.hglrc)) return killWindow();

    const int multisampleFormat = chooseMultisampleFormat();
    if (multisampleFormat != 0) {
        // A window's pixel format is set once, so the multisampled one needs a new window.
        wglDeleteContext(state.hglrc);
        // Cleared so that killWindow does not delete it again if a step before the next
        // wglCreateContext fails.
        state.hglrc = nullptr;
        CloseWindow(state.hwnd);
        state.hwnd = createShowWindow(request, rect, style, exStyle);
        if (state.hwnd == nullptr) return killWindow();
        // The picture is the client area: the glow target takes its height from there.
        if (!fullscreen) height = clientHeight(state.hwnd);
        state.hdc = GetDC(state.hwnd);
        if (state.hdc == nullptr || !SetPixelFormat(state.hdc, multisampleFormat, &pfd)) return killWindow();
        state.hglrc = wglCreateContext(state.hdc);
        if (state.hglrc == nullptr || !wglMakeCurrent(state.hdc, state.hglrc)) return killWindow();
    }

    // Without the versioned entry point, or when it refuses, the legacy context stays.
    auto createContextAttribs = reinterpret_cast<CreateContextAttribsArb>(glProcAddress("wglCreateContextAttribsARB"));
    if (createContextAttribs != nullptr) {
        // The null argument means nothing is shared with the legacy context, so GL objects made
        // before this point would not carry over.
        HGLRC versioned = createContextAttribs(state.hdc, nullptr, attributes);
        if (versioned != nullptr) {
            wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(state.hglrc);
            state.hglrc = versioned;
            wglMakeCurrent(state.hdc, state.hglrc);
        }
    }

    ShowWindow(state.hwnd, SW_SHOW);
    SetForegroundWindow(state.hwnd);
    SetFocus(state.hwnd);
    // Written on success alone; a failed call leaves the result untouched.
    result->width = width;
    result->height = height;
    result->fullscreen = fullscreen;
    return true;
}

void windowSetTitle(const char* title) { SetWindowTextA(state.hwnd, title); }

void windowSwapBuffers() { SwapBuffers(state.hdc); }

WindowMessage windowPollMessage() {
    // WM_SIZE is sent to the window procedure, not queued: it is reported at the next poll.
    if (state.resized) {
        state.resized = false;
        return WindowMessage::Resized;
    }
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return WindowMessage::None;
    if (message.message == WM_QUIT) return WindowMessage::Quit;
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return WindowMessage::Other;
}

void windowDrawableSize(uint32_t* width, uint32_t* height) {
    RECT client;
    GetClientRect(state.hwnd, &client);
    *width = static_cast<uint32_t>(client.right - client.left);
    *height = static_cast<uint32_t>(client.bottom - client.top);
}
