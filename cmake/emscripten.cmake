# Cross build for the browser with Debian's emscripten: WebAssembly with 128-bit SIMD, which
# carries the synthesizer's SSE2 lanes, and with threads, so that the sound stream and the song
# render run on a thread of their own as on the other platforms (the page is then served with
# the cross-origin isolation headers). Data is assembled by a host build's tools.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
add_compile_options(-msimd128 -msse2 -pthread "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/web/bit_cast.h")
add_link_options(-pthread)
