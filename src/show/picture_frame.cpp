// The picture's rectangle, in integer arithmetic so that every platform and tool agrees on it.
#include "show/picture_frame.h"

namespace {

// numerator / denominator rounded to the nearest whole number, kept within 1 .. limit.
uint32_t roundedSide(uint64_t numerator, uint64_t denominator, uint32_t limit) {
    const uint64_t side = (2 * numerator + denominator) / (2 * denominator);
    if (side < 1) return 1;
    return side > limit ? limit : static_cast<uint32_t>(side);
}

}  // namespace

PictureFrame pictureFrame(uint32_t width, uint32_t height, ScreenShape shape) {
    const bool square = shape.width == 0 || shape.height == 0;
    const uint64_t shapeWidth = square ? width : shape.width;
    const uint64_t shapeHeight = square ? height : shape.height;
    PictureFrame frame{};
    // A screen narrower than 16:9 keeps the full width and gets bars above and below; a wider
    // one keeps the full height and gets bars at the sides.
    if (shapeWidth * kPictureShapeHeight <= shapeHeight * kPictureShapeWidth) {
        frame.width = width;
        frame.height =
            roundedSide(uint64_t{height} * shapeWidth * kPictureShapeHeight, shapeHeight * kPictureShapeWidth, height);
    } else {
        frame.height = height;
        frame.width =
            roundedSide(uint64_t{width} * shapeHeight * kPictureShapeWidth, shapeWidth * kPictureShapeHeight, width);
    }
    frame.x = (width - frame.width) / 2;
    frame.y = (height - frame.height) / 2;
    frame.aspect = static_cast<float>(frame.width) / static_cast<float>(frame.height);
    // A pixel that is wider than it is high widens the picture as the screen shows it.
    if (!square)
        frame.aspect = static_cast<float>(frame.aspect * (static_cast<double>(shapeWidth) * height) /
                                          (static_cast<double>(shapeHeight) * width));
    return frame;
}
