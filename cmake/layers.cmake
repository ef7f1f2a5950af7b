# The folders of src/, lowest layer first. Each row names a folder and the folders it may
# include besides itself; a row may name only folders of earlier rows, so dependencies point
# one way. src/CMakeLists.txt adds the folders in this order and the include_rules test
# checks every #include of src/ against it. Tools, tests and benchmarks sit on top.
# audio (the song and its player) sits beside show; the show player starts it and the audio
# root clock (in show) reads it, so it comes first. Each row allows what its folder uses.
#
#   folder     may include
set(VEXLIT_LAYERS
  "runtime  :"
  "data     :"
  "platform : runtime"
  "turtle   : runtime"
  "scene    : runtime platform"
  "synth    : runtime platform"
  "render   : runtime platform turtle scene"
  "audio    : runtime platform data synth"
  "show     : runtime platform data turtle scene render audio"
  "app      : runtime platform render show audio")

# Sets VEXLIT_FOLDERS to the folders in layer order and VEXLIT_ALLOWED_<folder> to each
# folder's allow-list; stops the configuration when a row names a later or unknown folder.
function(vexlit_read_layers)
  set(folders "")
  foreach(row ${VEXLIT_LAYERS})
    string(REGEX MATCH "^ *([a-z0-9_]+) *:(.*)$" matched "${row}")
    if(NOT matched)
      message(FATAL_ERROR "layers.cmake: bad row '${row}'")
    endif()
    set(folder ${CMAKE_MATCH_1})
    string(REGEX REPLACE "[ \t]+" ";" allowed "${CMAKE_MATCH_2}")
    list(FILTER allowed EXCLUDE REGEX "^$")
    foreach(below ${allowed})
      if(NOT below IN_LIST folders)
        message(FATAL_ERROR "layers.cmake: ${folder} may include only folders above its row, not ${below}")
      endif()
    endforeach()
    list(APPEND folders ${folder})
    set(VEXLIT_ALLOWED_${folder} ${allowed} PARENT_SCOPE)
  endforeach()
  set(VEXLIT_FOLDERS ${folders} PARENT_SCOPE)
endfunction()
