// Message boxes in the page: the text on the browser's console and, where the page offers
// Module.showMessage, in the page itself.
#include <emscripten/emscripten.h>

#include "platform/process.h"

EM_JS(void, pageMessage, (const char* text, const char* caption), {
    const message = UTF8ToString(caption) + ": " + UTF8ToString(text);
    console.error(message);
    if (Module.showMessage) Module.showMessage(message);
});

void showMessageBox(const char* text, const char* caption, MessageBoxIcon) { pageMessage(text, caption); }
