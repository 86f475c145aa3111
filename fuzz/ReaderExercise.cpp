#include "ReaderExercise.h"

#include <functional>
#include <memory>
#include <vector>

#include "ImageFactory.h"
#include "PixelMemory.h"
#include "TImage.h"

namespace {

struct Input {
    const std::string& path;
    const std::string& folder;
    const uint8_t* data;
    size_t size;
};

// Lets go of a buffer the object borrowed from memory that is about to be
// freed (a caller's buffer, a block read in place). SetBuffer moves no
// pointer of a packed image (depth 10), so the description is made 8-bit
// first; the object is left without pixels.
void ForgetBorrowed(TImage& image, const std::vector<uint8_t>& memory)
{
    const auto at = reinterpret_cast<uintptr_t>(image.GetImageBuffer());
    const auto begin = reinterpret_cast<uintptr_t>(memory.data());
    if (at < begin || at >= begin + memory.size())
        return;
    TIMAGEINFO description;
    image.GetImageInfo(description);
    description.bitDepth = 8;
    image.SetImageInfo(description);
    image.SetBuffer(nullptr, true);
}

// The pixel operations a caller runs after a read; on a buffer that does
// not fit the description they would read or write past it.
void UsePixels(TImage& image)
{
    if (!image.IsValid())
        return;
    image.Flop();
    image.Resize(image.GetWidth() / 2 + 1, image.GetHeight() / 3 + 1, FILTER_NEAREST);
}

void Peek(TImage& image, const Input& in)
{
    int order = 0;
    image.PeekImageInfo(in.path.c_str(), order);
    UsePixels(image);
}

void DisplayRead(TImage& image, const Input& in)
{
    int order = 0;
    if (image.ReadGraphicCardFriendlyImage(in.path.c_str(), order, 1, nullptr, 0))
        UsePixels(image);
}

void DisplayReadIntoCallerBuffer(TImage& image, const Input& in)
{
    std::vector<uint8_t> buffer(64 * 1024);
    int order = 0;
    image.ReadGraphicCardFriendlyImage(in.path.c_str(), order, 1, buffer.data(),
                                       static_cast<unsigned>(buffer.size()));
    ForgetBorrowed(image, buffer);
}

void WholeRead(TImage& image, const Input& in)
{
    int order = 0;
    if (image.ReadImage(in.path.c_str(), order, nullptr, 0, 1, nullptr, nullptr))
        UsePixels(image);
}

void Thumbnail(TImage& image, const Input& in)
{
    unsigned width = 16, height = 0;
    TIMAGEINFO description{};
    if (image.ReadThumb(in.path.c_str(), width, height, description))
        UsePixels(image);
}

void MemoryRead(TImage& image, const Input& in)
{
    for (int inPlace : {0, 1}) {
        std::vector<uint8_t> block(in.data, in.data + in.size);
        int order = 0;
        if (image.ReadMemFileImage(block.data(), static_cast<unsigned>(block.size()), order, inPlace))
            UsePixels(image);
        ForgetBorrowed(image, block);
    }
}

void Overlay(TImage& image, const Input& in)
{
    for (unsigned side : {3u, 300u}) {
        TIMAGEINFO d = {side, side / 3 + 1, 8, FF_NONE, IM_PIXEL, OR_TOPLEFT, CM_BGRA};
        TImage target(d, 0.0f);
        std::vector<uint8_t> block(in.data, in.data + in.size);
        image.ReadOverlay(block.data(), static_cast<int>(block.size()), &target, in.folder.c_str(), 0);
        ForgetBorrowed(image, block);
    }
}

void Pixels(TImage& image, const Input& in)
{
    int order = 0;
    const bool described = image.PeekImageInfo(in.path.c_str(), order) != 0;
    const int right = described ? static_cast<int>(image.GetWidth()) - 1 : 1;
    const int bottom = described ? static_cast<int>(image.GetHeight()) - 1 : 1;
    for (auto [x, y] : {std::pair{0, 0}, std::pair{right, bottom}}) {
        unsigned values[4];
        int count = 4, depth = 0;
        image.GetPixelValueFromFile(in.path.c_str(), x, y, count, values, depth);
    }
    UsePixels(image);
}

using Step = void (*)(TImage&, const Input&);
constexpr Step kSteps[] = {Peek,       DisplayRead, DisplayReadIntoCallerBuffer, WholeRead,
                           Thumbnail,  MemoryRead,  Overlay,                     Pixels};

}  // namespace

void ExerciseReader(int format, const std::string& path, const std::string& folder,
                    const uint8_t* data, size_t size)
{
    // A frame of a few hundred megabytes is plenty for inputs of a few
    // kilobytes; anything larger is a fault worth a report.
    pixio::SetPixelAllocationLimit(uint64_t{256} << 20);
    const Input in{path, folder, data, size};
    std::unique_ptr<TImage> reused(pixio::CreateImage(format));
    if (!reused)
        return;
    for (Step step : kSteps) {
        std::unique_ptr<TImage> fresh(pixio::CreateImage(format));
        step(*fresh, in);
        step(*reused, in);
    }
    // A second whole read into the object that has held everything above.
    WholeRead(*reused, in);
}
