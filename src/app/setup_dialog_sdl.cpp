// Linux setup dialog: a small fixed-size SDL2 window drawn with Dear ImGui over OpenGL, showing the
// shared DialogState. Enter is OK; Escape and closing the window are Cancel, unless a list is
// dropped down, where they go to the list first. The arrow keys move between the controls and
// Space toggles or opens the one in focus. Reads no file (no layout file is kept).
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "app/desktop_scale.h"
#include "app/dialog_state.h"
#include "app/label_text.h"
#include "app/setup_dialog.h"
#include "runtime/heap.h"

namespace {

enum class Outcome { Open, Ok, Cancel };

// Sizes at scale 1, in pixels; everything is multiplied by the desktop's scale.
constexpr float kBaseFontPixels = 13.0f;
constexpr float kWindowWidth = 420.0f;
constexpr float kPadding = 10.0f;
constexpr float kRowGap = 8.0f;
constexpr float kButtonGap = 14.0f;
constexpr float kButtonWidth = 80.0f;
constexpr float kCheckColumn = 104.0f;
constexpr float kAspectListWidth = 70.0f;

void* imguiAlloc(size_t size, void*) { return rtAlloc(size); }
void imguiFree(void* pointer, void*) { rtFree(pointer); }

// The system's displays, with the window frame measured on the dialog's own window: it has the
// caption and fixed size of the show's window, and the window manager has framed it once shown.
struct FramedDisplays final : DisplaySource {
    DisplaySource* system;
    SDL_Window* dialog;

    FramedDisplays(DisplaySource* source, SDL_Window* window) : system(source), dialog(window) {}
    bool device(uint32_t n, DisplayDevice* out) override { return system->device(n, out); }
    bool currentMode(const char* deviceName, DisplayMode* out) override { return system->currentMode(deviceName, out); }
    DisplayRect workArea() override { return system->workArea(); }
    void windowFrame(int32_t* extraWidth, int32_t* extraHeight) override {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(dialog, &top, &left, &bottom, &right) != 0) {
            system->windowFrame(extraWidth, extraHeight);
            return;
        }
        *extraWidth = left + right;
        *extraHeight = top + bottom;
    }
};

// Fills in why the dialog cannot be shown; returns the dialog's failure result.
int32_t fail(DialogFailure* failure, const char* what) {
    failure->code = 1;
    TextBuilder(failure->text, sizeof failure->text).text(what).text(": ").text(SDL_GetError());
    return -1;
}

// One drop-down list; returns the source index the user picked, or kNoSelection.
int32_t choiceCombo(const char* id, const ChoiceList& list) {
    const int32_t at = list.positionOf(list.selected);
    const char* preview = at >= 0 ? list.entries[static_cast<uint64_t>(at)].label : "";
    int32_t picked = kNoSelection;
    if (ImGui::BeginCombo(id, preview)) {
        for (uint64_t i = 0; i < list.entries.count; ++i) {
            const ChoiceEntry& entry = list.entries[i];
            const bool isSelected = entry.sourceIndex == list.selected;
            ImGui::PushID(static_cast<int>(i));  // equal labels (a work area of 1920 x 1080) stay apart
            if (ImGui::Selectable(entry.label, isSelected)) picked = entry.sourceIndex;
            if (isSelected) ImGui::SetItemDefaultFocus();
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    return picked;
}

// The "Aspect" list, in the order of kAspectChoices; returns the index picked, or kNoSelection.
int32_t aspectCombo(const DialogState& state) {
    int32_t picked = kNoSelection;
    if (ImGui::BeginCombo("##aspect", kAspectChoices[state.aspect].label)) {
        for (int32_t i = 0; i < kAspectChoiceCount; ++i) {
            const bool isSelected = i == state.aspect;
            if (ImGui::Selectable(kAspectChoices[i].label, isSelected)) picked = i;
            if (isSelected) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    return picked;
}

Outcome drawDialog(DialogState& state, float scale) {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("setup", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    const float pad = kPadding * scale;
    const float rowHeight = ImGui::GetFrameHeight();
    const float listLeft = pad + kCheckColumn * scale;
    const float listWidth = io.DisplaySize.x - listLeft - pad;

    ImGui::SetCursorPos(ImVec2(pad, pad));
    bool fullscreen = state.fullscreen;
    if (ImGui::Checkbox("Fullscreen", &fullscreen)) state.setFullscreen(fullscreen);
    ImGui::SetItemDefaultFocus();  // the arrow keys start from the first box
    ImGui::SetCursorPos(ImVec2(listLeft, pad));
    ImGui::SetNextItemWidth(listWidth);
    const int32_t device = choiceCombo("##device", state.deviceChoices);
    if (device != kNoSelection) state.chooseDevice(device);

    const float secondRow = pad + rowHeight + kRowGap * scale;
    ImGui::SetCursorPos(ImVec2(pad, secondRow));
    bool sound = state.sound;
    if (ImGui::Checkbox("Sound", &sound)) state.setSound(sound);
    ImGui::SetCursorPos(ImVec2(listLeft, secondRow));
    ImGui::SetNextItemWidth(listWidth);
    const int32_t size = choiceCombo("##resolution", state.resolutionChoices);
    if (size != kNoSelection) state.chooseResolution(size);

    Outcome outcome = Outcome::Open;
    const float buttonWidth = kButtonWidth * scale;
    const float buttonRow = secondRow + rowHeight + kButtonGap * scale;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    ImGui::SetCursorPos(ImVec2(pad, buttonRow));
    bool loop = state.loop;
    if (ImGui::Checkbox("Loop", &loop)) state.setLoop(loop);
    // The screen's shape sits between Loop and the buttons, the label over the lists' column.
    ImGui::SetCursorPos(ImVec2(listLeft, buttonRow));
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Aspect");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(kAspectListWidth * scale);
    const int32_t aspect = aspectCombo(state);
    if (aspect != kNoSelection) state.chooseAspect(aspect);
    ImGui::SetCursorPos(ImVec2(io.DisplaySize.x - pad - 2.0f * buttonWidth - spacing, buttonRow));
    if (ImGui::Button("OK", ImVec2(buttonWidth, 0.0f))) outcome = Outcome::Ok;
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(buttonWidth, 0.0f))) outcome = Outcome::Cancel;
    ImGui::End();
    return outcome;
}

// Height that holds the two rows and the buttons' row at this scale.
int windowHeight(float scale) {
    const float row = kBaseFontPixels * scale + 2.0f * 3.0f * scale;  // font plus frame padding
    return static_cast<int>(2.0f * kPadding * scale + 3.0f * row + kRowGap * scale + kButtonGap * scale + 0.5f);
}

// What a key press does before the widgets see it.
Outcome keyOutcome(const SDL_Event& event, bool listDropped) {
    if (event.type != SDL_KEYDOWN || listDropped) return Outcome::Open;
    switch (event.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Outcome::Ok;
        case SDLK_ESCAPE: return Outcome::Cancel;
        default: return Outcome::Open;
    }
}

Outcome runLoop(SDL_Window* window, DialogState& state, float scale) {
    bool listDropped = false;
    for (;;) {
        SDL_Event event;
        bool more = SDL_WaitEventTimeout(&event, 100) != 0;
        while (more) {
            if (event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
                return Outcome::Cancel;
            const Outcome byKey = keyOutcome(event, listDropped);
            if (byKey != Outcome::Open) return byKey;
            ImGui_ImplSDL2_ProcessEvent(&event);
            more = SDL_PollEvent(&event) != 0;
        }
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        const Outcome outcome = drawDialog(state, scale);
        listDropped = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup);
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        SDL_GL_SwapWindow(window);
        if (outcome != Outcome::Open) return outcome;
    }
}

void applyStyle(float scale) {
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0.0f;
    style.WindowBorderSize = 0.0f;
    style.FrameBorderSize = 1.0f;
    style.FrameRounding = 2.0f;
    // Dropped-down lists cannot leave the small window: thin padding lets the five sizes fit.
    style.WindowPadding = ImVec2(8.0f, 4.0f);
    style.ScaleAllSizes(scale);
    ImFontConfig font;
    font.SizePixels = kBaseFontPixels * scale;
    ImGui::GetIO().Fonts->AddFontDefault(&font);
}

}  // namespace

int32_t runSetupDialog(SetupDialogParams* params, DialogFailure* failure) {
    DisplaySource* displays = systemDisplays();
    if (displays == nullptr) {
        failure->code = 1;
        failure->noDisplay = true;
        TextBuilder(failure->text, sizeof failure->text).text(displaysFailure());
        return -1;
    }

    DisplayConfig* config = params->config;
    const float scale = desktopScale();
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow(config->title != nullptr ? config->title : "", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, static_cast<int>(kWindowWidth * scale + 0.5f),
                                          windowHeight(scale), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) return fail(failure, "dialog window");
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        SDL_DestroyWindow(window);
        return fail(failure, "dialog context");
    }
    SDL_GL_MakeCurrent(window, context);

    ImGui::SetAllocatorFunctions(imguiAlloc, imguiFree);
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    applyStyle(scale);
    ImGui_ImplSDL2_InitForOpenGL(window, context);
    ImGui_ImplOpenGL3_Init("#version 130");

    // Kept for the life of the process, as the device list is.
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    static FramedDisplays framed(displays, window);
    static DialogState state;
    state.open(config, &framed, &processDeviceList(*displays));

    const Outcome outcome = runLoop(window, state, scale);
    if (outcome == Outcome::Ok)
        state.storeChoice();
    else
        state.cancel();

    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return outcome == Outcome::Ok ? 1 : 0;
}
