// PNG through libpng, written through the tools' one safe writer.
#include "capture/image.h"

#include <png.h>

#include "file_io/output_file.h"

namespace {

// libpng hands over the encoded file in pieces of its own choosing. The pointer given to
// `png_set_write_fn` comes back as the string they are added to.
void appendBytes(png_structp png, png_bytep data, size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

}  // namespace

bool writePng(const Image& image, const std::string& path, std::string* error) {
    // Encoded in memory first, so only the finished file is written out.
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng's default error handler jumps back to this point, so it has to be set before the
    // calls below that can fail. On a jump the partly filled `bytes` is dropped and `path` has not
    // been touched.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        *error = "cannot write " + path;
        return false;
    }
    // The empty flush function is needed: with a null one libpng would fall back to its own, which
    // treats the I/O pointer as a `FILE*`, and here it points to a string.
    png_set_write_fn(png, &bytes, appendBytes, [](png_structp) {});
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Without interlacing one pass is enough, and PNG wants the top row first, which is how
    // `Image` stores its rows.
    for (uint32_t y = 0; y < image.height; ++y) png_write_row(png, image.pixel(0, y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file_io::writeOutput(path, {bytes}, *error);
}

// Uses libpng's simplified API in two steps: the header gives the size, then the pixels are
// decoded straight into the image's buffer. If the first step fails `*image` is unchanged; if the
// second fails it has already been replaced by one of the new size.
bool readPng(const std::string& path, Image* image, std::string* error) {
    png_image reader{};
    reader.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&reader, path.c_str()) == 0) {
        *error = "cannot read " + path;
        return false;
    }
    // Set after the header is read, because that call fills in `format` with the file's own.
    // Asking for RGBA makes libpng convert grey, palette or 16-bit files to the four bytes a pixel
    // that `Image` holds.
    reader.format = PNG_FORMAT_RGBA;
    *image = Image(reader.width, reader.height);
    if (png_image_finish_read(&reader, nullptr, image->rgba.data(), 0, nullptr) == 0) {
        *error = "cannot decode " + path;
        png_image_free(&reader);
        return false;
    }
    return true;
}

// Pixels are replaced, alpha included, with no blending.
void blit(Image& target, const Image& source, int32_t x, int32_t y) {
    for (uint32_t sy = 0; sy < source.height; ++sy) {
        const int64_t ty = y + static_cast<int64_t>(sy);
        if (ty < 0 || ty >= target.height) continue;
        for (uint32_t sx = 0; sx < source.width; ++sx) {
            // The sum is signed and 64 bits wide, so a negative offset stays negative. With x =
            // -3, source columns 0 to 2 are skipped and column 3 lands in target column 0.
            const int64_t tx = x + static_cast<int64_t>(sx);
            if (tx < 0 || tx >= target.width) continue;
            const uint8_t* from = source.pixel(sx, sy);
            uint8_t* to = target.pixel(static_cast<uint32_t>(tx), static_cast<uint32_t>(ty));
            for (int c = 0; c < 4; ++c) to[c] = from[c];
        }
    }
}

// Each target pixel is the average of a box of source pixels, found with integer arithmetic. Going
// from 5 columns to 2, the boxes are columns 0-1 and 2-4: one box ends where the next begins, so
// when shrinking each source pixel counts once. The source must not be empty.
Image resized(const Image& source, uint32_t width, uint32_t height) {
    Image result(width, height);
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t y0 = static_cast<uint32_t>(static_cast<uint64_t>(y) * source.height / height);
        uint32_t y1 = static_cast<uint32_t>(static_cast<uint64_t>(y + 1) * source.height / height);
        // When enlarging, a box can come out empty. From 2 rows to 4, y = 0 gives 0 to 0, which is
        // widened to row 0 alone. This keeps `count` above zero and repeats source rows.
        if (y1 <= y0) y1 = y0 + 1;
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t x0 = static_cast<uint32_t>(static_cast<uint64_t>(x) * source.width / width);
            uint32_t x1 = static_cast<uint32_t>(static_cast<uint64_t>(x + 1) * source.width / width);
            if (x1 <= x0) x1 = x0 + 1;
            uint32_t sum[4] = {0, 0, 0, 0};
            for (uint32_t sy = y0; sy < y1; ++sy)
                for (uint32_t sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c) sum[c] += source.pixel(sx, sy)[c];
            const uint32_t count = (y1 - y0) * (x1 - x0);
            // The division rounds down, so the average of 255 and 254 is 254.
            for (int c = 0; c < 4; ++c) result.pixel(x, y)[c] = static_cast<uint8_t>(sum[c] / count);
        }
    }
    return result;
}

namespace {

// 5x7 glyphs, one byte a row, bit 4 the leftmost pixel.
struct Glyph {
    char c;
    uint8_t rows[7];
};

constexpr Glyph kGlyphs[] = {
    {'0', {0x0e, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0e}}, {'1', {0x04, 0x0c, 0x04, 0x04, 0x04, 0x04, 0x0e}},
    {'2', {0x0e, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1f}}, {'3', {0x1f, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0e}},
    {'4', {0x02, 0x06, 0x0a, 0x12, 0x1f, 0x02, 0x02}}, {'5', {0x1f, 0x10, 0x1e, 0x01, 0x01, 0x11, 0x0e}},
    {'6', {0x06, 0x08, 0x10, 0x1e, 0x11, 0x11, 0x0e}}, {'7', {0x1f, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0e, 0x11, 0x11, 0x0e, 0x11, 0x11, 0x0e}}, {'9', {0x0e, 0x11, 0x11, 0x0f, 0x01, 0x02, 0x0c}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0c, 0x0c}}, {'-', {0x00, 0x00, 0x00, 0x1f, 0x00, 0x00, 0x00}},
    {':', {0x00, 0x0c, 0x0c, 0x00, 0x0c, 0x0c, 0x00}}, {'s', {0x00, 0x00, 0x0e, 0x10, 0x0e, 0x01, 0x1e}},
    {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}}, {'a', {0x00, 0x00, 0x0e, 0x01, 0x0f, 0x11, 0x0f}},
    {'b', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1e}}, {'c', {0x00, 0x00, 0x0e, 0x10, 0x10, 0x11, 0x0e}},
    {'d', {0x01, 0x01, 0x0d, 0x13, 0x11, 0x11, 0x0f}}, {'e', {0x00, 0x00, 0x0e, 0x11, 0x1f, 0x10, 0x0e}},
    {'h', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11}}, {'i', {0x04, 0x00, 0x0c, 0x04, 0x04, 0x04, 0x0e}},
    {'k', {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12}}, {'l', {0x0c, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0e}},
    {'m', {0x00, 0x00, 0x1a, 0x15, 0x15, 0x11, 0x11}}, {'n', {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11}},
    {'o', {0x00, 0x00, 0x0e, 0x11, 0x11, 0x11, 0x0e}}, {'p', {0x00, 0x00, 0x1e, 0x11, 0x1e, 0x10, 0x10}},
    {'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}}, {'t', {0x08, 0x08, 0x1c, 0x08, 0x08, 0x09, 0x06}},
    {'z', {0x00, 0x00, 0x1f, 0x02, 0x04, 0x08, 0x1f}}, {'H', {0x11, 0x11, 0x11, 0x1f, 0x11, 0x11, 0x11}},
};

// A linear search that tells upper case from lower case. Null means the character has no glyph.
const Glyph* glyphFor(char c) {
    for (const Glyph& glyph : kGlyphs)
        if (glyph.c == c) return &glyph;
    return nullptr;
}

}  // namespace

// (x, y) is the top-left corner of the first character. Only the set pixels of a glyph are
// written, so the picture shows through between them, and `rgba` replaces what was there, alpha
// included.
void drawLabel(Image& target, const std::string& text, int32_t x, int32_t y, int32_t scale, const uint8_t rgba[4]) {
    int32_t penX = x;
    for (char c : text) {
        const Glyph* glyph = glyphFor(c);
        if (glyph != nullptr) {
            for (int32_t row = 0; row < 7; ++row)
                for (int32_t column = 0; column < 5; ++column) {
                    // Column 0 tests bit 4 and column 4 tests bit 0. Each set bit becomes a square
                    // of `scale` by `scale` pixels.
                    if ((glyph->rows[row] & (0x10 >> column)) == 0) continue;
                    for (int32_t dy = 0; dy < scale; ++dy)
                        for (int32_t dx = 0; dx < scale; ++dx) {
                            const int32_t px = penX + column * scale + dx;
                            const int32_t py = y + row * scale + dy;
                            // Clipping is done pixel by pixel, so a label may hang over any edge.
                            // Negative values have to be refused before the casts to unsigned
                            // below.
                            if (px < 0 || py < 0 || px >= static_cast<int32_t>(target.width) ||
                                py >= static_cast<int32_t>(target.height))
                                continue;
                            uint8_t* to = target.pixel(static_cast<uint32_t>(px), static_cast<uint32_t>(py));
                            for (int ch = 0; ch < 4; ++ch) to[ch] = rgba[ch];
                        }
                }
        }
        // Five columns and one blank one. A character without a glyph moves the pen too and leaves
        // a gap, so five characters at scale 2 take 5 x 12 = 60 pixels whatever they are.
        penX += 6 * scale;
    }
}
