/*
 * Holds a small software canvas: packed colours, a character palette, an image with drawing
 * operations, and writers for PNG and BMP. A colour is one number, 0xRRGGBBAA, with alpha not
 * multiplied into the channels. Drawing ends in one of two pixel writes, set, which replaces, or
 * blend, which lays a colour over what is there; both ignore positions outside the image, so
 * shapes may hang over its edges. The writers turn the finished picture into bytes in memory
 * before they open the file, and report success only once closing it has worked too.
 */
#include "tools/content/canvas.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

Colour rgba(int r, int g, int b, int a) {
    // Clamping comes before the shifts, since a value such as 300 would otherwise spill into the
    // neighbouring channel.
    auto clamp = [](int v) { return static_cast<Colour>(std::clamp(v, 0, 255)); };
    return clamp(r) << 24 | clamp(g) << 16 | clamp(b) << 8 | clamp(a);
}

Colour with_alpha(Colour c, int a) {
    return (c & 0xffffff00u) | static_cast<Colour>(std::clamp(a, 0, 255));
}

Colour mix(Colour a, Colour b, double t) {
    // Outside 0 to 1 the result is simply a or b, so callers may pass a ramp that overshoots.
    t = std::clamp(t, 0.0, 1.0);
    auto channel = [&](int shift) {
        const double ca = (a >> shift) & 0xff;
        const double cb = (b >> shift) & 0xff;
        return static_cast<int>(std::lround(ca + (cb - ca) * t));
    };
    // Alpha is mixed like the other channels, so mixing with a clear colour also fades the result.
    // Halfway between 0 and 255 is 127.5, which rounds to 128.
    return rgba(channel(24), channel(16), channel(8), channel(0));
}

// Starts from the default palette and sets the entries in order, so a repeated key keeps its last
// colour.
Palette::Palette(std::initializer_list<std::pair<char, Colour>> entries) : Palette() {
    for (const auto& entry : entries) {
        set(entry.first, entry.second);
    }
}

Palette& Palette::set(char key, Colour c) {
    // Seven bits keep the index within 0 to 127 even where char is signed. Keys that differ only
    // in the top bit share an entry.
    const auto index = static_cast<unsigned char>(key) & 127u;
    colours[index] = c;
    used[index] = true;
    return *this;
}

bool Palette::has(char key) const {
    // Kept apart from the colour because a key may be set to a clear colour on purpose; get alone
    // can't tell that from a key that was not set.
    return used[static_cast<unsigned char>(key) & 127u];
}

Colour Palette::get(char key) const {
    return colours[static_cast<unsigned char>(key) & 127u];
}

// Both sizes must not be negative. They are widened before the multiplication, so the pixel count
// is not worked out in int.
Image::Image(int width, int height, Colour fill)
    : w(width), h(height), data(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

Colour Image::get(int x, int y) const {
    // Pixels are stored row by row from the top. A position outside reads as clear, which lets
    // crop and outline look past the edge without tests of their own.
    return inside(x, y)
               ? data[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]
               : pal::clear;
}

void Image::set(int x, int y, Colour c) {
    if (inside(x, y)) {
        data[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = c;
    }
}

void Image::blend(int x, int y, Colour c) {
    if (!inside(x, y)) {
        return;
    }
    // The two shortcuts give the same result as the full formula, and the second also ensures that
    // ao is above zero when it divides below.
    const int sa = c & 0xff;
    if (sa == 255) {
        set(x, y, c);
        return;
    }
    if (sa == 0) {
        return;
    }
    const Colour d = get(x, y);
    const double as = sa / 255.0;
    const double ad = (d & 0xff) / 255.0;
    // Source over destination: the old pixel counts for what the new one lets through. The
    // channels are weighted by alpha and divided by the total again because stored colours are not
    // premultiplied. Over a clear pixel this leaves c unchanged; white at alpha 128 over opaque
    // black gives grey 128 at full alpha.
    const double ao = as + ad * (1.0 - as);
    auto channel = [&](int shift) {
        const double cs = (c >> shift) & 0xff;
        const double cd = (d >> shift) & 0xff;
        return static_cast<int>(std::lround((cs * as + cd * ad * (1.0 - as)) / ao));
    };
    set(x, y,
        rgba(channel(24), channel(16), channel(8), static_cast<int>(std::lround(ao * 255.0))));
}

void Image::fill(Colour c) {
    std::fill(data.begin(), data.end(), c);
}

// Replaces pixels, alpha included, so a translucent colour here cuts through to that alpha. Use
// blend_rect to lay a tint over a picture.
void Image::fill_rect(int x, int y, int width, int height, Colour c) {
    for (int j = y; j < y + height; ++j) {
        for (int i = x; i < x + width; ++i) {
            set(i, j, c);
        }
    }
}

void Image::blend_rect(int x, int y, int width, int height, Colour c) {
    for (int j = y; j < y + height; ++j) {
        for (int i = x; i < x + width; ++i) {
            blend(i, j, c);
        }
    }
}

void Image::frame_rect(int x, int y, int width, int height, Colour c) {
    // Width and height include the border itself, hence the - 1 for the far sides.
    hline(x, x + width - 1, y, c);
    hline(x, x + width - 1, y + height - 1, c);
    vline(x, y, y + height - 1, c);
    vline(x + width - 1, y, y + height - 1, c);
}

void Image::hline(int x0, int x1, int y, Colour c) {
    // Both ends are drawn and may come in either order; equal ends give one pixel.
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
        blend(x, y, c);
    }
}

void Image::vline(int x, int y0, int y1, Colour c) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
        blend(x, y, c);
    }
}

void Image::line(int x0, int y0, int x1, int y1, Colour c) {
    // Bresenham's line with whole numbers. dy is kept negative so that one error term serves steep
    // and flat lines in all directions. From (0, 0) to (3, 1) it draws (0, 0), (1, 0), (2, 1) and
    // (3, 1).
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (true) {
        blend(x0, y0, c);
        if (x0 == x1 && y0 == y1) {
            break;
        }
        // Taken once for both tests, so that a diagonal step judges x and y by the same error.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Image::fill_ellipse(double cx, double cy, double rx, double ry, Colour c) {
    // Also keeps the divisions by the radii below from dividing by zero.
    if (rx <= 0 || ry <= 0) {
        return;
    }
    const int y0 = static_cast<int>(std::floor(cy - ry));
    const int y1 = static_cast<int>(std::ceil(cy + ry));
    const int x0 = static_cast<int>(std::floor(cx - rx));
    const int x1 = static_cast<int>(std::ceil(cx + rx));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Coordinates are continuous and pixels are tested at their centres, so a centre of 8
            // lies on the border between pixels 7 and 8, and 8.5 is the middle of pixel 8.
            const double u = (x + 0.5 - cx) / rx;
            const double v = (y + 0.5 - cy) / ry;
            if (u * u + v * v <= 1.0) {
                blend(x, y, c);
            }
        }
    }
}

void Image::fill_polygon(const std::vector<std::pair<double, double>>& points, Colour c) {
    if (points.size() < 3) {
        return;
    }
    double top = points[0].second;
    double bottom = top;
    for (const auto& p : points) {
        top = std::min(top, p.second);
        bottom = std::max(bottom, p.second);
    }
    // Even-odd filling by rows: find where the edges cross the row's centre line, sort the
    // crossings and fill between pairs. The outline closes itself from the last point to the
    // first.
    for (int y = static_cast<int>(std::floor(top)); y <= static_cast<int>(std::ceil(bottom)); ++y) {
        const double sy = y + 0.5;
        std::vector<double> xs;
        for (size_t i = 0; i < points.size(); ++i) {
            const auto& a = points[i];
            const auto& b = points[(i + 1) % points.size()];
            // One end counts and the other does not, so a corner exactly on the line is not
            // counted twice by an edge passing through it. A horizontal edge never matches, which
            // also keeps the division below from meeting zero.
            if ((a.second <= sy && b.second > sy) || (b.second <= sy && a.second > sy)) {
                xs.push_back(a.first +
                             (sy - a.second) / (b.second - a.second) * (b.first - a.first));
            }
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Takes the pixels whose centres lie in the span: crossings at 2.3 and 5.6 fill pixels
            // 2 to 5.
            for (int x = static_cast<int>(std::ceil(xs[i] - 0.5)); x + 0.5 <= xs[i + 1]; ++x) {
                blend(x, y, c);
            }
        }
    }
}

void Image::draw_rows(int x, int y, const std::vector<std::string>& rows, const Palette& palette,
                      bool mirror) {
    for (size_t j = 0; j < rows.size(); ++j) {
        const std::string& row = rows[j];
        const int n = static_cast<int>(row.size());
        for (int i = 0; i < n; ++i) {
            const char key = row[static_cast<size_t>(i)];
            // Characters without a palette entry are skipped and leave the picture below
            // untouched, which is how '.' works as a gap in the drawings.
            if (palette.has(key)) {
                // Mirroring turns each row round within its own length, so rows of one drawing
                // should be equally long to stay aligned.
                blend(mirror ? x + n - 1 - i : x + i, y + static_cast<int>(j), palette.get(key));
            }
        }
    }
}

// Blends, so clear parts of the other image leave the target as it was; copy replaces them
// instead, clear pixels included.
void Image::paste(const Image& other, int x, int y, bool mirror) {
    for (int j = 0; j < other.h; ++j) {
        for (int i = 0; i < other.w; ++i) {
            blend(mirror ? x + other.w - 1 - i : x + i, y + j, other.get(i, j));
        }
    }
}

void Image::copy(const Image& other, int x, int y) {
    for (int j = 0; j < other.h; ++j) {
        for (int i = 0; i < other.w; ++i) {
            set(x + i, y + j, other.get(i, j));
        }
    }
}

Image Image::crop(int x, int y, int width, int height) const {
    Image out(width, height);
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            out.set(i, j, get(x + i, y + j));
        }
    }
    return out;
}

Image Image::scaled(int factor) const {
    Image out(w * factor, h * factor);
    for (int j = 0; j < out.h; ++j) {
        for (int i = 0; i < out.w; ++i) {
            // Whole-number division repeats each pixel without smoothing: with factor 3, columns 0
            // to 2 all read source column 0.
            out.set(i, j, get(i / factor, j / factor));
        }
    }
    return out;
}

void Image::outline(Colour c) {
    // Tests run against a snapshot; otherwise pixels just coloured would count as part of the
    // shape and the outline would spread along the scan.
    const Image before = *this;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((before.get(x, y) & 0xff) != 0) {
                continue;
            }
            // Only the four direct neighbours count, so an empty pixel that touches the shape just
            // diagonally stays empty.
            const bool touches = (before.get(x - 1, y) & 0xff) || (before.get(x + 1, y) & 0xff) ||
                                 (before.get(x, y - 1) & 0xff) || (before.get(x, y + 1) & 0xff);
            if (touches) {
                set(x, y, c);
            }
        }
    }
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool opaque(const Image& image) {
    const auto& pixels = image.pixels();
    return std::all_of(pixels.begin(), pixels.end(), [](Colour c) { return (c & 0xff) == 0xff; });
}

// The picture as PNG rows: RGB when every pixel is opaque, else RGBA with every fully
// transparent pixel stored as 0, so that equal pictures give equal bytes.
std::vector<png_byte> rows_of(const Image& image, int channels) {
    std::vector<png_byte> bytes;
    bytes.reserve(static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()) *
                  static_cast<size_t>(channels));
    for (const Colour c : image.pixels()) {
        const Colour stored = (c & 0xff) ? c : 0u;
        for (int k = 0; k < channels; ++k) {
            // The shift brings the wanted channel to the low byte and the cast drops the rest:
            // 0x11223344 gives 11, 22, 33 and, with four channels, 44.
            bytes.push_back(static_cast<png_byte>(stored >> (24 - 8 * k)));
        }
    }
    return bytes;
}

void report_png_error(png_structp png, png_const_charp message) {
    std::fprintf(stderr, "libpng: %s\n", message);
    // libpng does not allow an error handler to return, so this jumps to the setjmp in write_rows,
    // which then sees 1.
    png_longjmp(png, 1);
}

void report_png_warning(png_structp, png_const_charp message) {
    std::fprintf(stderr, "libpng warning: %s\n", message);
}

// libpng reports an error by jumping back to the setjmp here; nothing in this function's frame
// has a destructor that the jump would skip.
bool write_rows(std::FILE* file, const Image& image, int channels, std::vector<png_bytep>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, report_png_error,
                                              report_png_warning);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Serves two cases: no info struct, or an error raised by a later call. It must stand before
    // the calls below, since an error there needs a place to land. The rows belong to the caller,
    // so their destructors still run.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()),
                 static_cast<png_uint_32>(image.height()), 8,
                 channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Unfiltered rows cost the reader nothing to unfilter; the game decodes every picture at
    // start or on entering a screen, so decoding speed counts and file size hardly does.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    // Reads one pointer per image row, so rows must hold as many as the height given in the
    // header.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool save_png(const Image& image, const std::string& path) {
    const int channels = opaque(image) ? 3 : 4;
    std::vector<png_byte> bytes = rows_of(image, channels);
    std::vector<png_bytep> rows(static_cast<size_t>(image.height()));
    const size_t stride = static_cast<size_t>(image.width()) * static_cast<size_t>(channels);
    for (size_t y = 0; y < rows.size(); ++y) {
        // These point into bytes, which therefore must not grow or go away before write_rows
        // returns. A 24 pixel wide RGBA picture has a stride of 96, so row 2 starts at byte 192.
        rows[y] = bytes.data() + y * stride;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        std::fprintf(stderr, "Cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = write_rows(file.get(), image, channels, rows);
    // Closing flushes buffered data and can fail, so its result counts. It stands before the && so
    // that it also runs after a failed write, and release stops the pointer from closing the file
    // a second time.
    ok = std::fclose(file.release()) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "Cannot write %s\n", path.c_str());
    }
    return ok;
}

bool save_bmp(const Image& image, const std::string& path) {
    // A BITMAPV4HEADER, whose colour masks carry the alpha channel.
    constexpr std::uint32_t kFileHeader = 14;
    constexpr std::uint32_t kInfoHeader = 108;
    const auto w = static_cast<std::uint32_t>(image.width());
    const auto h = static_cast<std::uint32_t>(image.height());
    // Four bytes a pixel, so rows need no padding to a multiple of four. The size has to fit in 32
    // bits, as the file's own fields do.
    const std::uint32_t data = w * h * 4;
    std::vector<unsigned char> bytes;
    // Numbers are written low byte first whatever the machine's own order, as BMP requires.
    const auto u16 = [&bytes](std::uint32_t v) {
        bytes.push_back(static_cast<unsigned char>(v));
        bytes.push_back(static_cast<unsigned char>(v >> 8));
    };
    const auto u32 = [&u16](std::uint32_t v) {
        u16(v & 0xffff);
        u16(v >> 16);
    };
    bytes.push_back('B');
    bytes.push_back('M');
    u32(kFileHeader + kInfoHeader + data);
    // Two reserved 16-bit fields; the next value is the offset of the pixels, 14 + 108 = 122.
    u32(0);
    u32(kFileHeader + kInfoHeader);
    u32(kInfoHeader);
    u32(w);
    u32(static_cast<std::uint32_t>(-static_cast<std::int32_t>(h)));  // negative: top row first
    u16(1);                                                          // planes
    u16(32);                                                         // bits per pixel
    u32(3);                                                          // BI_BITFIELDS
    u32(data);
    u32(2835);  // 72 dots per inch, in dots per metre
    u32(2835);
    u32(0);           // colours used
    u32(0);           // important colours
    u32(0x00ff0000);  // red mask
    u32(0x0000ff00);  // green
    u32(0x000000ff);  // blue
    u32(0xff000000);  // alpha
    u32(0x73524742);  // colour space "sRGB"
    // These 48 bytes follow 60 already written and bring the info header to its declared 108.
    for (int i = 0; i < 12; ++i) {
        u32(0);  // end points and gamma, unused with sRGB
    }
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const Colour c = image.get(x, y);  // 0xRRGGBBAA
            // 0x11223344 becomes 0x44112233, whose bytes go out as 33, 22, 11, 44, matching the
            // masks above.
            u32((c >> 8) | (c << 24));         // stored as B, G, R, A
        }
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        std::fprintf(stderr, "Cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    // A full count means only that the buffer took the bytes, so the close below still has a say
    // in the result.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    ok = std::fclose(file.release()) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "Cannot write %s\n", path.c_str());
    }
    return ok;
}
