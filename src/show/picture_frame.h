// Where the show's 16:9 picture sits on a screen of any shape: the largest centred 16:9
// rectangle of the drawable, the rest left black (bars above and below, or at the sides).
#pragma once

#include <cstdint>

// The shape of the screen the drawable is shown on, as W:H; 0:0 when its pixels are square, so
// that the drawable's own size is its shape (a projector fed 1024 x 768 but showing 16:9 is 16:9).
struct ScreenShape {
    uint32_t width = 0;
    uint32_t height = 0;
};

struct PictureFrame {
    uint32_t x;  // pixels from the drawable's left edge; the right bar takes an odd pixel
    uint32_t y;  // pixels from its bottom edge, as GL counts; the top bar takes an odd pixel
    uint32_t width;
    uint32_t height;
    float aspect;  // the picture's width over its height as the screen shows it
};

constexpr uint32_t kPictureShapeWidth = 16;
constexpr uint32_t kPictureShapeHeight = 9;

// The picture's rectangle in a drawable of `width` x `height` pixels (each at least 1) shown on a
// screen of `shape`. At least one pixel each way; sides rounded to the nearest pixel.
PictureFrame pictureFrame(uint32_t width, uint32_t height, ScreenShape shape);
