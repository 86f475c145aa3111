/*
 * Builds damaged image files and runs a freshly made reader object through each read the TImage
 * interface offers on such a file. The reads cover a path, an exactly sized memory block in two
 * modes, a renderer frame, a thumbnail, single pixels, a band into a caller buffer and an overlay.
 * Garbage, Cut and Poke produce the damaged bytes, either from a fixed seed or from a good file.
 * ReadEveryWay writes them to the path, peeks once for the order that every later read is given,
 * and runs each read on its own object. Touch reads each buffer a read produces from end to end.
 */
#include "DamagedFiles.h"

#include <algorithm>
#include <memory>

namespace pixio::test {
namespace {

// Reads every byte of the buffer the description promises, so that a
// buffer shorter than its description shows under the sanitizer.
unsigned Touch(const TImage& image)
{
    const auto* data = static_cast<const uint8_t*>(image.GetImageBuffer());
    unsigned sum = 0;
    // A null buffer counts as empty, so a failed read that leaves no buffer reads nothing here.
    if (data)
        for (unsigned i = 0; i < image.GetBufferByteSize(); ++i)
            sum += data[i];
    return sum;
}

// A heap block of exactly the file's bytes, so that reading past its end
// is caught.
std::unique_ptr<uint8_t[]> ExactBlock(const Bytes& file)
{
    // An empty file still gets a one-byte block, but ReadEveryWay does not pass that block to the
    // memory read: it hands the reader null instead.
    auto block = std::make_unique<uint8_t[]>(std::max<size_t>(file.size(), 1));
    std::copy(file.begin(), file.end(), block.get());
    return block;
}

// The band read of the formats that offer it, into a buffer sized for the
// described image when it is of a sane size.
void ReadBand(TImage& image, const std::string& path)
{
    int order = 0;
    if (!image.PeekImageInfo(path.c_str(), order))
        return;
    const uint64_t width = image.GetWidth(), height = image.GetHeight();
    // The product is taken in 64 bits, and any image above 4194304 pixels (2 to the 22nd) is
    // skipped, so a damaged header claiming a huge size never sizes the buffer.
    if (width == 0 || height == 0 || width * height > (1u << 22))
        return;
    // The buffer holds four bytes per pixel plus four spare: a 67 by 45 image gets 67 * 4 * 45 + 4
    // = 12064 bytes, enough for both the 24- and the 32-bit pass into the same buffer.
    std::vector<uint8_t> dest(width * 4 * height + 4);
    TIMAGEINFO description = {};
    for (int bits : {24, 32})
        image.ReadImageToRectBuffer(path.c_str(), order, description, static_cast<int>(width),
                                    static_cast<int>(height), 0, bits, dest.data());
}

}  // namespace

Bytes Garbage(size_t count, uint32_t seed)
{
    Bytes out(count);
    for (uint8_t& b : out) {
        // These are xorshift steps on a 32-bit state, and the low byte of each state becomes the
        // next byte. A zero seed stays zero and gives all-zero bytes.
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        b = static_cast<uint8_t>(seed);
    }
    return out;
}

Bytes Cut(const Bytes& file, size_t length)
{
    return Bytes(file.begin(), file.begin() + std::min(length, file.size()));
}

Bytes Poke(const Bytes& file, size_t offset, const Bytes& bytes)
{
    Bytes out = file;
    // Writing past the end first grows the copy with zero bytes: poking 2 bytes at offset 12 of a
    // 10-byte file gives 14 bytes, with bytes 10 and 11 zero.
    if (out.size() < offset + bytes.size())
        out.resize(offset + bytes.size());
    std::copy(bytes.begin(), bytes.end(), out.begin() + offset);
    return out;
}

void ReadEveryWay(TImage* (*create)(), const Damage& damage, const std::string& path)
{
    WriteBytes(path, damage.file);
    int order = 0;
    std::unique_ptr<TImage> peek(create());
    // The order the peek reports, or 0 when the peek fails, is handed to every read below.
    peek->PeekImageInfo(path.c_str(), order);

    std::unique_ptr<TImage> whole(create());
    const int read = whole->ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr);
    if (damage.mustFail) {
        EXPECT_EQ(read, 0);
    }
    // Whether or not failure was required, a refused read must leave no buffer behind.
    if (!read) {
        EXPECT_EQ(whole->GetImageBuffer(), nullptr);
    }
    Touch(*whole);

    for (int inPlace : {0, 1}) {
        // Each pass gets a fresh exact block, so neither mode sees what the other left in its
        // block.
        auto block = ExactBlock(damage.file);
        std::unique_ptr<TImage> memory(create());
        const int fromMemory = memory->ReadMemFileImage(
            damage.file.empty() ? nullptr : block.get(), static_cast<unsigned>(damage.file.size()),
            order, inPlace);
        if (damage.mustFail) {
            EXPECT_EQ(fromMemory, 0);
        }
        Touch(*memory);
    }

    std::unique_ptr<TImage> frame(create());
    if (frame->ReadGraphicCardFriendlyImage(path.c_str(), order, 1, nullptr, 0)) {
        frame->Resize(8u, 0u, FILTER_NEAREST);
        frame->Flop();
        Touch(*frame);
    }

    std::unique_ptr<TImage> thumb(create());
    unsigned width = 4, height = 0;
    TIMAGEINFO description = {};
    if (thumb->ReadThumb(path.c_str(), width, height, description))
        Touch(*thumb);

    std::unique_ptr<TImage> probe(create());
    // The points are the origin, an inner pixel, and the bottom-right corner of a 67 by 45
    // picture, which lies outside smaller files.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{5, 3}, std::pair{66, 44}}) {
        unsigned values[4];
        int count = 4, depth = 0;
        probe->GetPixelValueFromFile(path.c_str(), x, y, count, values, depth);
    }

    std::unique_ptr<TImage> band(create());
    ReadBand(*band, path);

    TIMAGEINFO target = {67, 45, 8, FF_NONE, IM_PIXEL, OR_TOPLEFT, CM_BGRA};
    TImage overlayTarget(target, 0.0f);
    std::unique_ptr<TImage> overlay(create());
    auto block = ExactBlock(damage.file);
    // The overlay is read from a memory block into a separate 67 by 45, 8-bit BGRA image, which is
    // touched only when the read reports success.
    if (overlay->ReadOverlay(block.get(), static_cast<int>(damage.file.size()), &overlayTarget,
                             nullptr, 0))
        Touch(overlayTarget);
}

}  // namespace pixio::test
