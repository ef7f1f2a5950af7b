# Writes the one-file page: cmake -DPAGE=index.html -DMODULE=vexlit.js -DWORKER=song_worker.js
#   -DWORKLET=song_worklet.js -DOUT=vexlit.html -P assemble_page.cmake
# Each part takes the place of its marker in the page, as the text of a script element; a part
# that would end that element early stops the build. The page is written whole or not at all.
cmake_minimum_required(VERSION 3.25)
file(READ ${PAGE} page)
foreach(part MODULE WORKER WORKLET)
  file(READ ${${part}} text)
  string(TOLOWER "${text}" lower)
  string(FIND "${lower}" "</script" closing)
  string(FIND "${text}" "<!--" comment)
  if(NOT closing EQUAL -1 OR NOT comment EQUAL -1)
    message(FATAL_ERROR "${${part}} holds </script or <!--, which would end its script element early")
  endif()
  string(FIND "${page}" "@${part}@" marker)
  if(marker EQUAL -1)
    message(FATAL_ERROR "${PAGE} has no @${part}@ marker")
  endif()
  string(REPLACE "@${part}@" "${text}" page "${page}")
endforeach()
file(WRITE ${OUT}.part "${page}")
file(RENAME ${OUT}.part ${OUT})
