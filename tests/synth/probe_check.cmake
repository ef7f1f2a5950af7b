# Runs vexlit-synth as its users do: -DTOOL=<binary> -DDIR=<scratch directory>.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})

# 1.5 s of two notes: a 44-byte header and 66150 frames of 4 bytes.
execute_process(COMMAND ${TOOL} --type 1 --set osc2_level=0.7 --note 57 --note 64 --length 0.5 --seconds 1.5
                        --out ${DIR}/chord.wav RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "render failed: ${rc}")
endif()
file(SIZE ${DIR}/chord.wav size)
if(NOT size EQUAL 264644)
  message(FATAL_ERROR "chord.wav has ${size} bytes, not 264644")
endif()
file(READ ${DIR}/chord.wav header LIMIT 12 HEX)
# "RIFF", the size after these 8 bytes (264636), "WAVE".
if(NOT header STREQUAL "52494646bc09040057415645")
  message(FATAL_ERROR "not the expected RIFF/WAVE header: ${header}")
endif()

# The same render twice gives the same bytes: the loader's order resets the noise seed.
execute_process(COMMAND ${TOOL} --type 1 --set osc2_level=0.7 --note 57 --note 64 --length 0.5 --seconds 1.5
                        --out ${DIR}/again.wav RESULT_VARIABLE rc)
file(SHA256 ${DIR}/chord.wav first)
file(SHA256 ${DIR}/again.wav second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "two renders of the same sound differ")
endif()

# Bad input: a clear error, a non-zero exit, and no output file.
foreach(bad "--set;nonsense=0.5" "--set;volume=2" "--block;${DIR}/missing.blk" "--type;7")
  execute_process(COMMAND ${TOOL} --type 1 ${bad} --note 60 --out ${DIR}/bad.wav RESULT_VARIABLE rc
                  ERROR_VARIABLE message)
  if(rc EQUAL 0 OR NOT message MATCHES "^vexlit-synth: ")
    message(FATAL_ERROR "'${bad}' was accepted or unexplained: ${rc} ${message}")
  endif()
  file(GLOB left ${DIR}/bad.wav*)
  if(left)
    message(FATAL_ERROR "'${bad}' left an output file: ${left}")
  endif()
endforeach()

# A folder in the way is refused before the render, with the system's reason, leaving nothing.
file(MAKE_DIRECTORY ${DIR}/taken.wav)
execute_process(COMMAND ${TOOL} --type 1 --note 60 --seconds 0.1 --out ${DIR}/taken.wav RESULT_VARIABLE rc
                ERROR_VARIABLE message)
file(GLOB left ${DIR}/.taken.wav* ${DIR}/taken.wav?*)
if(rc EQUAL 0 OR NOT message MATCHES "^vexlit-synth: cannot write .*taken.wav: Is a directory\n$" OR left)
  message(FATAL_ERROR "a failed rename was not reported or left a file: ${rc} ${message} ${left}")
endif()

execute_process(COMMAND ${TOOL} --type 6 --list OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT listing MATCHES " 8  mix +0.5\n")
  message(FATAL_ERROR "delay listing wrong: ${listing}")
endif()
