# Cross build for the browser with Debian's emscripten: WebAssembly with 128-bit SIMD, which
# carries the synthesizer's SSE2 lanes. Data is assembled by a host build's tools.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
add_compile_options(-msimd128 -msse2 "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/web/bit_cast.h")
