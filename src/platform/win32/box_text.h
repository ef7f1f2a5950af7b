// Text laid out in columns for a terminal, laid out again for a message box, whose font is
// proportional: columns padded with spaces come out ragged there, and the box wraps long
// lines wherever a space falls.
#pragma once

#include <cstdint>

// Writes into `out` (`capacity` bytes, always terminated) the text of `terminal` with
//  - each option line ("  --window WxH   a window ...") as the option on a line of its own and
//    its description, with the lines that continue it, as one indented line after it;
//  - lines of prose joined into one paragraph, which the box wraps at its own width;
//  - a synopsis ("usage: ...") with each optional group ("[--loop]") on a line of its own,
//    indented by four spaces, and another form of the command under it on a line of its own;
//  - an empty line between a paragraph and what follows it.
void layOutForBox(const char* terminal, char* out, uint64_t capacity);
