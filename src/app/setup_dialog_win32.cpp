// Windows setup dialog: DialogBoxParamA over template 101, its dialog procedure showing the
// shared DialogState. The combo boxes sort their entries themselves, so every entry carries
// its source index as item data and every lookup goes through the selection's item data.
// Enter is OK (the default button); Escape and closing the dialog come as Cancel.
#include <windows.h>

#include "app/dialog_state.h"
#include "app/label_text.h"
#include "app/setup_dialog.h"
#include "runtime/heap.h"

namespace {

// The dialog procedure has no context of its own: the dialog's state lives here.
SetupDialogParams* dialogParams = nullptr;
// Null until open() has run for WM_INITDIALOG; dialogProc tests it so that a WM_COMMAND arriving
// earlier is not handled without a state.
DialogState* dialogState = nullptr;

HWND control(HWND dialog, uint32_t id) { return GetDlgItem(dialog, static_cast<int>(id)); }

// Nothing is painted while WM_SETREDRAW is off, so the whole control, frame and children included,
// has to be invalidated once it is back on.
void redraw(HWND combo) {
    RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

// Shows a list: each label with its source index as item data, the list's selection selected
// (the first position when it has none).
void showChoices(HWND combo, const ChoiceList& list) {
    SendMessageA(combo, WM_SETREDRAW, FALSE, 0);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (uint64_t i = 0; i < list.entries.count; ++i) {
        // The reply is the position at which the sorted box put the entry, not i: adding "800 x
        // 600" and then "1024 x 768" gives 0 both times, and the first entry moves to 1 with its
        // item data. A negative reply means the entry was not added, so there is nothing to tag.
        const LRESULT position = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list.entries[i].label));
        if (position >= 0)
            SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(position), list.entries[i].sourceIndex);
    }
    const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    WPARAM selected = 0;
    // The search waits until every entry is in, because each sorted insertion can shift the
    // positions before it.
    for (LRESULT position = 0; position < count; ++position) {
        if (SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(position), 0) == list.selected) {
            selected = static_cast<WPARAM>(position);
            break;
        }
    }
    SendMessageA(combo, CB_SETCURSEL, selected, 0);
    SendMessageA(combo, WM_SETREDRAW, TRUE, 0);
    redraw(combo);
}

// The source index of the combo box's selection; none when the user typed over the list.
int32_t selectedIndex(HWND combo) {
    // CB_ERR must be caught here: it is -1, which is no position to ask item data for.
    const LRESULT position = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (position == CB_ERR) return kNoSelection;
    return static_cast<int32_t>(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(position), 0));
}

bool isChecked(HWND dialog, uint32_t id) { return SendMessageA(control(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void centre(HWND dialog) {
    HWND desktop = GetDesktopWindow();
    if (desktop == nullptr) return;
    RECT desktopRect;
    RECT dialogRect;
    GetWindowRect(desktop, &desktopRect);
    GetWindowRect(dialog, &dialogRect);
    const int width = dialogRect.right - dialogRect.left;
    const int height = dialogRect.bottom - dialogRect.top;
    // The desktop's rectangle starts at 0,0, so right and bottom are its size: a 400 x 200 dialog
    // on 1920 x 1080 goes to 760,440. SWP_NOSIZE makes the two zero sizes ignored.
    SetWindowPos(dialog, nullptr, desktopRect.right / 2 - width / 2, desktopRect.bottom / 2 - height / 2, 0, 0,
                 SWP_NOSIZE);
}

// Handles WM_INITDIALOG. The state is opened before the lists are shown because they are filled
// from it.
INT_PTR open(HWND dialog, SetupDialogParams* params) {
    dialogParams = params;
    DisplaySource* displays = systemDisplays();
    dialogState = new DialogState();
    dialogState->open(params->config, displays, &processDeviceList(*displays));
    centre(dialog);
    if (params->config->title != nullptr) SetWindowTextA(dialog, params->config->title);
    // The three boxes start from fixed values, not from the configuration or the state, so a
    // changed default has to be changed here too.
    SendMessageA(control(dialog, params->fullscreenCheckId), BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageA(control(dialog, params->soundCheckId), BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(control(dialog, params->loopCheckId), BM_SETCHECK, BST_UNCHECKED, 0);
    showChoices(control(dialog, params->deviceComboId), dialogState->deviceChoices);
    showChoices(control(dialog, params->resolutionComboId), dialogState->resolutionChoices);
    // Unsorted, so that position i is kAspectChoices[i].
    HWND aspects = control(dialog, params->aspectComboId);
    for (const AspectChoice& choice : kAspectChoices)
        SendMessageA(aspects, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.label));
    SendMessageA(aspects, CB_SETCURSEL, static_cast<WPARAM>(dialogState->aspect), 0);
    ShowWindow(dialog, SW_SHOW);
    SetActiveWindow(dialog);
    SetForegroundWindow(dialog);
    SetFocus(dialog);
    // TRUE lets the system give the keyboard focus to the dialog's first suitable control.
    return TRUE;
}

// Sound, loop, aspect and resolution are read from their controls only on OK. Changes of device or
// fullscreen are acted on at once, since the resolution list is refilled after them.
INT_PTR command(HWND dialog, uint32_t id, uint32_t notification) {
    const SetupDialogParams& ids = *dialogParams;
    DialogState& state = *dialogState;
    if (id == IDOK) {
        state.fullscreen = isChecked(dialog, ids.fullscreenCheckId);
        state.sound = isChecked(dialog, ids.soundCheckId);
        state.loop = isChecked(dialog, ids.loopCheckId);
        state.deviceChoices.selected = selectedIndex(control(dialog, ids.deviceComboId));
        state.resolutionChoices.selected = selectedIndex(control(dialog, ids.resolutionComboId));
        state.chooseAspect(static_cast<int32_t>(SendMessageA(control(dialog, ids.aspectComboId), CB_GETCURSEL, 0, 0)));
        state.storeChoice();
        // The second argument becomes the result of DialogBoxParamA, and so tells runSetupDialog
        // OK (1) from Cancel (0).
        EndDialog(dialog, 1);
        return 1;
    }
    if (id == IDCANCEL) {
        state.cancel();
        SendMessageA(dialog, WM_CLOSE, 0, 0);
        EndDialog(dialog, 0);
        return 0;
    }
    if (id == ids.deviceComboId) {
        // A combo box also notifies when it drops down or gains focus; only a new selection
        // counts. With Fullscreen unchecked the pick stays in the control until the box is toggled
        // or OK is pressed.
        if (notification == CBN_SELCHANGE && isChecked(dialog, ids.fullscreenCheckId)) {
            state.fullscreen = true;
            state.chooseDevice(selectedIndex(control(dialog, ids.deviceComboId)));
            showChoices(control(dialog, ids.resolutionComboId), state.resolutionChoices);
        }
        return 0;
    }
    if (id == ids.fullscreenCheckId) {
        // A device picked while windowed has not reached the state yet. It is stored before
        // setFullscreen, which would otherwise run with the former device still selected.
        state.deviceChoices.selected = selectedIndex(control(dialog, ids.deviceComboId));
        state.setFullscreen(isChecked(dialog, ids.fullscreenCheckId));
        showChoices(control(dialog, ids.resolutionComboId), state.resolutionChoices);
    }
    return 0;
}

// The params pointer given to DialogBoxParamA arrives as lParam of WM_INITDIALOG. FALSE leaves a
// message to the system's default dialog handling.
INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return open(dialog, reinterpret_cast<SetupDialogParams*>(lParam));
    if (message == WM_COMMAND && dialogState != nullptr) return command(dialog, LOWORD(wParam), HIWORD(wParam));
    return FALSE;
}

}  // namespace

int32_t runSetupDialog(SetupDialogParams* params, DialogFailure* failure) {
    // Has to come before any window exists. Without it, a 3840 x 2160 desktop scaled to 200% would
    // be reported to the process as 1920 x 1080.
    SetProcessDPIAware();
    const INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(params->dialogId), nullptr, dialogProc,
                                           reinterpret_cast<LPARAM>(params));
    if (result != -1) return result == 1 ? 1 : 0;
    // Read before any other system call can replace it.
    const DWORD code = GetLastError();
    // Keeps the failure code non-zero even when the system recorded no error; the message lookup
    // below still uses the raw code.
    failure->code = code != 0 ? static_cast<int32_t>(code) : 1;
    failure->text[0] = '\0';
    char* text = nullptr;
    // The system allocates the buffer and stores its address in text, hence the cast of a pointer
    // to a pointer. Inserts are ignored because no arguments are supplied for them. If the lookup
    // fails, text stays null and the failure text stays empty.
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0, nullptr);
    if (text != nullptr) {
        // Copied before the system's buffer is released, and cut to 255 characters plus the
        // terminator if longer.
        TextBuilder(failure->text, sizeof failure->text).text(text);
        LocalFree(text);
    }
    return -1;
}
