# Include-rule check, run as a test: cmake -DROOT=<src> -P check_includes.cmake
# - Outside platform/<backend>/ and app/, no file includes an OS, windowing or GL header,
#   nor a backend's own header: those folders reach the system only through the seam.
# - runtime/ includes nothing but a few freestanding standard headers and itself.
set(os_headers "windows\\.h|winuser|wingdi|mmsystem|mmreg|msacm|dsound|SDL|GL/|EGL/|KHR/|X11/|pthread\\.h|unistd\\.h|sys/|dlfcn|gsm\\.h|gsm/|imgui")
# Whole names, so that <bit> does not let <bitset> through.
set(runtime_allowed "cstdint|cstddef|bit|new|type_traits")
set(failures "")

file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/*.h ${ROOT}/*.cpp)
foreach(source ${sources})
  if(source MATCHES "^platform/[a-z0-9_]+/" OR source MATCHES "^app/")
    continue()
  endif()
  file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" header "${line}")
    if(header MATCHES "^(${os_headers})" OR header MATCHES "^platform/[a-z0-9_]+/")
      list(APPEND failures "${source}: ${header}")
    elseif(source MATCHES "^runtime/" AND NOT header MATCHES "^(${runtime_allowed})$" AND NOT header MATCHES "^runtime/")
      list(APPEND failures "${source}: ${header} (runtime takes only freestanding headers)")
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "include rule broken:\n  ${text}")
endif()
message(STATUS "include rules hold for ${ROOT}")
