# Prints a built file's size after linking: cmake -DFILE=<path> -P print_size.cmake
file(SIZE ${FILE} bytes)
get_filename_component(name ${FILE} NAME)
math(EXPR kib "(${bytes} + 1023) / 1024")
message(STATUS "${name}: ${bytes} bytes (${kib} KiB)")
