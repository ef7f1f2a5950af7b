# Cross build for the browser with Debian's emscripten: WebAssembly with 128-bit SIMD, which
# carries the synthesizer's SSE2 lanes, and without threads, so that the page needs no shared
# memory and plays from any static host or from disk (the song renders in a worker of the page
# with a module instance of its own). Data is assembled by a host build's tools.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
add_compile_options(-msimd128 -msse2 "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/web/bit_cast.h")
