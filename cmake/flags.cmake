# Compiler flags shared by every target, and the stricter set for our own sources.

# The pictures and the sound are specified to the bit: no contraction into fused
# multiply-adds and no fast-math anywhere, third-party code included.
add_compile_options(-ffp-contract=off -fno-fast-math)

option(VEXLIT_TSAN "Build with ThreadSanitizer (not together with VEXLIT_SANITIZE)" OFF)
if(VEXLIT_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(VEXLIT_SANITIZE)
  # vptr checks need run-time type information, which product code is built without.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -fno-sanitize=vptr)
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings as errors for code we own.
set(VEXLIT_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Werror)

# Hot loops whose speed depends on where they land: one function added to the turtle folder
# once slowed a tree run by a tenth with the same instructions. Functions, loops and jump
# targets on 32-byte boundaries keep the timing from depending on what sits before them.
set(VEXLIT_ALIGNMENT $<$<CXX_COMPILER_ID:GNU>:-falign-functions=32 -falign-loops=32 -falign-jumps=32>)

# Product code: no exceptions, no run-time type information.
function(vexlit_product_target target)
  target_compile_options(${target} PRIVATE ${VEXLIT_WARNINGS} ${VEXLIT_ALIGNMENT} -fno-exceptions -fno-rtti)
endfunction()

# Tools, tests and benchmarks: same warnings, the standard library's exceptions allowed.
# Quirk: GCC 12 at -O3 reports a false -Wrestrict inside libstdc++'s string concatenation.
function(vexlit_host_target target)
  target_compile_options(${target} PRIVATE ${VEXLIT_WARNINGS} $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
endfunction()

# Links an executable against one platform backend (posix, sdl, headless, win32 or web) and the
# heap primitive that the runtime's rtAlloc stands on. The seam target resolves to the
# executable's backend, so every library that calls the seam links before its backend.
function(vexlit_link_platform target backend)
  set(heap posix)
  if(backend STREQUAL "win32" OR backend STREQUAL "web")
    set(heap ${backend})
  endif()
  set_property(TARGET ${target} PROPERTY VEXLIT_BACKEND ${backend})
  target_link_libraries(${target} PRIVATE platform_${backend} platform_${heap}_heap)
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt.
function(vexlit_add_subfolders)
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(folder ${entries})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      add_subdirectory(${folder})
    endif()
  endforeach()
endfunction()
