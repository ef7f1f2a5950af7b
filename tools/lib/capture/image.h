// RGBA images for the capture tools: PNG files in and out, and small drawing helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;  // top row first, 4 bytes a pixel

    Image() = default;
    Image(uint32_t w, uint32_t h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    uint8_t* pixel(uint32_t x, uint32_t y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* pixel(uint32_t x, uint32_t y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Writes through the tools' safe writer, so a failed write leaves nothing behind.
// Returns false with a reason in `error`.
bool writePng(const Image& image, const std::string& path, std::string* error);
bool readPng(const std::string& path, Image* image, std::string* error);

// Copies `source` into `target` with its top-left corner at (x, y), clipped.
void blit(Image& target, const Image& source, int32_t x, int32_t y);
// Box-filters `source` down (or up) to the given size.
Image resized(const Image& source, uint32_t width, uint32_t height);
// Draws `text` (digits, '.', '-', ':', ' ', 'H' and the lower-case letters of "abcdehiklmnoprstz") in a
// 5x7 pixel font scaled by `scale`.
void drawLabel(Image& target, const std::string& text, int32_t x, int32_t y, int32_t scale, const uint8_t rgba[4]);
