// The entry's message when no setup dialog can be shown.
#include "app/label_text.h"
#include "app/setup_dialog.h"
#include "platform/process.h"

void reportDialogFailure(const DialogFailure& failure) {
    if (failure.noDisplay) {
        showText(failure.text, true);
        exitProcess(1);
    }
    // The 64 extra bytes are for the 33-character prefix, the code and the separator.
    char message[sizeof failure.text + 64];
    TextBuilder(message, sizeof message)
        .text("DialogBoxParam failed with error ")
        .number(failure.code)
        .text(": ")
        .text(failure.text);
    showMessageBox(message, "Error", MessageBoxIcon::None);
    // An exit code of 0 would read as success, so a failure without a code ends with 1.
    exitProcess(failure.code != 0 ? failure.code : 1);
}
