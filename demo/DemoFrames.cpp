// Writes the frames of the bundled demo as Targa files through pixio: a
// countdown of numbered frames over a moving colour gradient, and a title
// card. Usage: strobix-demo-frames FOLDER [WIDTH HEIGHT FRAMES]
#include "TTGAImage.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Digits 0-9 as 3x5 dot patterns, one row per 3 bits, top row first.
constexpr unsigned short kDigits[10] = {075557, 022222, 071747, 071717, 055711,
                                        074717, 074757, 071111, 075757, 075717};

// An RGB image stored row by row from the top, three bytes per pixel in red, green, blue order,
// all starting at zero (black).
struct Canvas {
    unsigned width;
    unsigned height;
    std::vector<unsigned char> rgb;

    Canvas(unsigned w, unsigned h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3) {}

    void Set(unsigned x, unsigned y, unsigned char r, unsigned char g, unsigned char b)
    {
        // Points off the canvas are dropped silently, so Block and DrawNumber may draw partly past
        // the edges.
        if (x >= width || y >= height)
            return;
        unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }

    void Block(unsigned x0, unsigned y0, unsigned w, unsigned h, unsigned char shade)
    {
        for (unsigned y = y0; y < y0 + h; ++y)
            for (unsigned x = x0; x < x0 + w; ++x)
                Set(x, y, shade, shade, shade);
    }
};

void DrawGradient(Canvas& canvas, int frame)
{
    // Red is the horizontal ramp shifted by 5 per frame and wrapped to 0 to 255. With width 640
    // and frame 1, x 639 gives 639 * 255 / 640 = 254, and (254 + 5) & 255 = 3. Green ramps down
    // the rows, and blue is the reverse of the horizontal ramp.
    for (unsigned y = 0; y < canvas.height; ++y)
        for (unsigned x = 0; x < canvas.width; ++x)
            canvas.Set(x, y, static_cast<unsigned char>((x * 255 / canvas.width + frame * 5) & 255),
                       static_cast<unsigned char>(y * 255 / canvas.height),
                       static_cast<unsigned char>(255 - (x * 255 / canvas.width)));
}

void DrawNumber(Canvas& canvas, int number, unsigned dot)
{
    const std::string text = std::to_string(number);
    // Each digit takes 4 dots across: 3 drawn plus a gap. For 48 on 640x360, dot = 37 gives
    // textWidth 296, left 172 and top (360 - 185) / 2 = 87.
    const unsigned textWidth = static_cast<unsigned>(text.size()) * 4 * dot;
    const unsigned left = canvas.width > textWidth ? (canvas.width - textWidth) / 2 : 0;
    const unsigned top = canvas.height > 5 * dot ? (canvas.height - 5 * dot) / 2 : 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned short pattern = kDigits[text[i] - '0'];
        for (unsigned row = 0; row < 5; ++row)
            for (unsigned column = 0; column < 3; ++column)
                if (pattern & (1u << ((4 - row) * 3 + (2 - column))))
                    canvas.Block(left + static_cast<unsigned>(i) * 4 * dot + column * dot, top + row * dot, dot, dot, 255);
    }
}

void DrawProgressBar(Canvas& canvas, int frame, int frames)
{
    const unsigned barHeight = canvas.height / 20 + 1;
    // The product is taken in unsigned long long so width * frame does not overflow. On 640x360,
    // frame 24 of 48 fills 320 pixels of a bar 360 / 20 + 1 = 19 rows tall, and the last frame
    // fills the whole width.
    const unsigned filled = static_cast<unsigned>(static_cast<unsigned long long>(canvas.width) * frame / frames);
    canvas.Block(0, canvas.height - barHeight, filled, barHeight, 255);
}

bool Write(const Canvas& canvas, const std::string& path)
{
    TIMAGEINFO info{};
    info.width = canvas.width;
    info.height = canvas.height;
    info.bitDepth = 8;
    info.fileFormat = FF_TARGA;
    info.intlMode = IM_PIXEL;
    info.orientation = OR_TOPLEFT;
    info.colorModel = CM_RGB;
    // The image takes a non-const pointer while the canvas is const, so the pixels are copied into
    // a local vector first.
    std::vector<unsigned char> pixels = canvas.rgb;
    TTGAImage image(info, static_cast<void*>(pixels.data()));
    if (image.WriteImage(path.c_str(), 0))
        return true;
    std::fprintf(stderr, "strobix-demo-frames: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 5) {
        std::fprintf(stderr, "Usage: strobix-demo-frames FOLDER [WIDTH HEIGHT FRAMES]\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const unsigned width = argc == 5 ? static_cast<unsigned>(std::atoi(argv[2])) : 640;
    const unsigned height = argc == 5 ? static_cast<unsigned>(std::atoi(argv[3])) : 360;
    const int frames = argc == 5 ? std::atoi(argv[4]) : 48;
    // A non-numeric argument parses as 0 and is rejected here.
    if (width == 0 || height == 0 || frames <= 0) {
        std::fprintf(stderr, "strobix-demo-frames: sizes and count must be positive\n");
        return 2;
    }
    for (int frame = 1; frame <= frames; ++frame) {
        Canvas canvas(width, height);
        DrawGradient(canvas, frame);
        // Frame 1 shows the frame count and the last frame shows 1. The files are numbered
        // countdown.0001.tga onward.
        DrawNumber(canvas, frames - frame + 1, height / 10 + 1);
        DrawProgressBar(canvas, frame, frames);
        char name[32];
        std::snprintf(name, sizeof name, "countdown.%04d.tga", frame);
        if (!Write(canvas, folder + name))
            return 1;
    }
    Canvas title(width, height);
    title.Block(0, 0, width, height, 32);
    // A single 0 on a grey background, with larger dots: 61 for a height of 360.
    DrawNumber(title, 0, height / 6 + 1);
    return Write(title, folder + "title.tga") ? 0 : 1;
}
