# Turns one binary file into a C++ array: cmake -DBIN= -DOUT= -DNAME= -DSOURCE= [-DHEADER=] -P this.
if(NOT HEADER)
  set(HEADER data/programs.h)
endif()
file(READ ${BIN} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
if(size EQUAL 0)
  set(body "0")  # an array cannot be empty; the size says 0
else()
  string(REGEX REPLACE "(..)" "0x\\1, " body "${hex}")
  string(REPEAT "0x.., " 12 line)  # twelve bytes to a line
  string(REGEX REPLACE "(${line})" "\\1\n    " body "${body}")
  string(REPLACE ", \n" ",\n" body "${body}")
  string(STRIP "${body}" body)
endif()
file(WRITE ${OUT}.tmp "// Generated from ${SOURCE} at build time; edit the source, not this file.
#include \"${HEADER}\"

const uint8_t ${NAME}[] = {
    ${body}
};
const uint32_t ${NAME}Size = ${size};
")
file(RENAME ${OUT}.tmp ${OUT})
