// Damaged Targa files: cut at every header field and inside the pixels,
// header fields set to hostile values, and garbage run-length data. Every
// read must end in a clean result, never a crash or an access outside its
// buffers (the sanitizer build checks the latter); a file cut inside its
// pixels must fail.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ImageTestSupport.h"
#include "TTGAImage.h"

namespace {

using namespace pixio::test;

constexpr unsigned kWidth = 13, kHeight = 7;

Bytes ValidFile(bool runLength, uint8_t depth)
{
    const Bytes pixels = Pattern(kWidth, kHeight, depth / 8, runLength ? 3 : 1);
    TargaHeader h{.imageType = uint8_t(runLength ? 10 : 2), .width = kWidth, .height = kHeight,
                  .pixelDepth = depth};
    return MakeTarga(h, runLength ? EncodeTargaRle(pixels, depth / 8) : pixels);
}

struct Damage {
    std::string name;
    Bytes file;
    bool mustFail;

    friend void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }
};

// Pseudo-random bytes from a fixed seed, so that every run sees the same
// garbage.
Bytes Garbage(size_t count, uint32_t seed)
{
    Bytes out(count);
    for (uint8_t& b : out) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        b = static_cast<uint8_t>(seed);
    }
    return out;
}

std::vector<Damage> Damages()
{
    std::vector<Damage> damages;
    const std::pair<const char*, Bytes> sources[] = {
        {"raw24", ValidFile(false, 24)},
        {"rle32", ValidFile(true, 32)},
    };
    // Cut at the start of every header field, inside the pixels, one short.
    const size_t headerCuts[] = {0, 1, 2, 3, 5, 7, 8, 10, 12, 14, 16, 17, 18};
    for (const auto& [name, file] : sources) {
        std::vector<size_t> cuts(std::begin(headerCuts), std::end(headerCuts));
        cuts.insert(cuts.end(), {19, file.size() / 2, file.size() - 1});
        for (size_t cut : cuts)
            damages.push_back({std::string(name) + " cut at " + std::to_string(cut),
                               Bytes(file.begin(), file.begin() + cut), true});
    }
    // Header fields set to hostile values.
    struct Poke {
        const char* name;
        size_t offset;
        Bytes bytes;
    };
    const Poke pokes[] = {
        {"width 0", 12, {0, 0}},
        {"height 0", 14, {0, 0}},
        {"width 65535", 12, {0xFF, 0xFF}},
        {"height 65535", 14, {0xFF, 0xFF}},
        {"ID length 255", 0, {0xFF}},
        {"colour map of 65535 entries", 1, {1, 2, 0, 0, 0xFF, 0xFF, 32}},
        {"colour map entry size 255", 1, {1, 2, 0, 0, 4, 0, 0xFF}},
        {"descriptor all bits", 17, {0xFF}},
    };
    for (const auto& [name, file] : sources) {
        for (const Poke& poke : pokes) {
            Bytes damaged = file;
            std::copy(poke.bytes.begin(), poke.bytes.end(), damaged.begin() + poke.offset);
            damages.push_back({std::string(name) + " " + poke.name, damaged, false});
        }
    }
    // Garbage run-length data behind a valid header.
    const Bytes header(sources[1].second.begin(), sources[1].second.begin() + 18);
    for (uint32_t seed : {1u, 2u, 3u, 77u, 1234u}) {
        for (size_t length : {1u, 40u, 400u, 4000u}) {
            Bytes file = header;
            const Bytes noise = Garbage(length, seed);
            file.insert(file.end(), noise.begin(), noise.end());
            damages.push_back({"garbage packets seed " + std::to_string(seed) + " length " +
                                   std::to_string(length),
                               file, false});
        }
    }
    Bytes runs = header, literals = header;
    runs.insert(runs.end(), 3, 0xFF);  // a run packet whose pixel is cut
    literals.insert(literals.end(), 9, 0x7F);
    damages.push_back({"run packet without its pixel", runs, true});
    damages.push_back({"long literal packets without their pixels", literals, true});
    return damages;
}

// Reads every byte of the image buffer the description promises, so that
// a buffer shorter than its description shows under the sanitizer.
unsigned Touch(const TImage& image)
{
    const auto* data = static_cast<const uint8_t*>(image.GetImageBuffer());
    unsigned sum = 0;
    if (data)
        for (unsigned i = 0; i < image.GetBufferByteSize(); ++i)
            sum += data[i];
    return sum;
}

class DamagedTarga : public testing::TestWithParam<Damage> {};

TEST_P(DamagedTarga, EveryReadEndsCleanly)
{
    const Damage& damage = GetParam();
    const std::string path = TempPath("damaged.tga");
    WriteBytes(path, damage.file);
    int order = 0;

    TTGAImage peek;
    peek.PeekImageInfo(path.c_str(), order);

    TTGAImage whole;
    const int read = whole.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr);
    if (damage.mustFail) {
        EXPECT_EQ(read, 0);
    }
    if (!read) {
        EXPECT_EQ(whole.GetImageBuffer(), nullptr);
    }
    Touch(whole);

    // An exactly sized block, so that reading past its end is caught.
    for (int inPlace : {0, 1}) {
        auto block = std::make_unique<uint8_t[]>(damage.file.size() + 1);
        std::copy(damage.file.begin(), damage.file.end(), block.get());
        TTGAImage memory;
        const int fromMemory = memory.ReadMemFileImage(
            damage.file.empty() ? nullptr : block.get(), static_cast<unsigned>(damage.file.size()),
            order, inPlace);
        if (damage.mustFail) {
            EXPECT_EQ(fromMemory, 0);
        }
        Touch(memory);
    }

    TTGAImage frame;
    if (frame.ReadGraphicCardFriendlyImage(path.c_str(), order, 1, nullptr, 0)) {
        frame.Resize(8u, 0u, FILTER_NEAREST);
        frame.Flop();
        Touch(frame);
    }

    TTGAImage thumb;
    unsigned width = 4, height = 0;
    TIMAGEINFO description = {};
    if (thumb.ReadThumb(path.c_str(), width, height, description))
        Touch(thumb);

    TTGAImage probe;
    for (auto [x, y] : {std::pair{0, 0}, std::pair{int(kWidth) - 1, int(kHeight) - 1}}) {
        unsigned values[4];
        int count = 4, depth = 0;
        probe.GetPixelValueFromFile(path.c_str(), x, y, count, values, depth);
    }

    TIMAGEINFO target = {kWidth, kHeight, 8, FF_NONE, IM_PIXEL, OR_TOPLEFT, CM_BGRA};
    TImage overlayTarget(target, 0.0f);
    TTGAImage overlay;
    Bytes block = damage.file;
    overlay.ReadOverlay(block.data(), static_cast<int>(block.size()), &overlayTarget, nullptr, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedTarga, testing::ValuesIn(Damages()),
                         [](const testing::TestParamInfo<Damage>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

}  // namespace
