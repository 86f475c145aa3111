// Opaque widening: every version copies each pixel's three bytes in order and
// adds 0xFF, for any pixel count, reading no byte past the input (the input
// blocks are sized exactly, which the sanitizer build checks) and writing no
// byte past the output.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "imaging/WidenToOpaque.h"

namespace im = platform::imaging;

namespace {

constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardBytes = 32;

std::vector<uint8_t> RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

// Four bytes per pixel, the guard after them.
std::vector<uint8_t> Reference(const std::vector<uint8_t>& in)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < in.size(); i += 3)
        out.insert(out.end(), {in[i], in[i + 1], in[i + 2], 0xFF});
    out.insert(out.end(), kGuardBytes, kGuard);
    return out;
}

struct Version {
    std::string name;
    im::OpaqueWideningKernel kernel;
};

std::vector<Version> Versions()
{
    std::vector<Version> versions = {{"chosen", im::WidenToOpaque}};
    for (im::KernelSet set : im::AvailableKernelSets())
        versions.push_back({im::KernelSetName(set), im::WidenToOpaqueKernel(set)});
    return versions;
}

TEST(WidenToOpaque, EveryVersionGivesTheReferenceBytesForAnyCount)
{
    // Counts around the vector step of 16 pixels, and a whole 1920-wide row.
    const size_t counts[] = {0, 1, 2, 5, 7, 8, 9, 15, 16, 17, 23, 31, 32, 33, 47, 1000, 1920};
    for (const Version& version : Versions())
        for (size_t count : counts) {
            const std::vector<uint8_t> in = RandomBytes(3 * count, static_cast<unsigned>(count) + 1);
            std::vector<uint8_t> out(4 * count + kGuardBytes, kGuard);
            version.kernel(in.data(), out.data(), count);
            EXPECT_EQ(out, Reference(in)) << version.name << ", " << count << " pixels";
        }
}

TEST(WidenToOpaque, UnalignedBlocks)
{
    // Rows of a picture start at any byte of a 24-bit buffer and at any
    // four-byte step of a 32-bit one; nothing is written before the output.
    const std::vector<uint8_t> whole = RandomBytes(3 * 100 + 7, 99);
    for (const Version& version : Versions())
        for (size_t offset : {1, 2, 5}) {
            const std::vector<uint8_t> in(whole.begin() + static_cast<ptrdiff_t>(offset),
                                          whole.begin() + static_cast<ptrdiff_t>(offset + 3 * 97));
            std::vector<uint8_t> out(4 + 4 * 97 + kGuardBytes, kGuard);
            version.kernel(whole.data() + offset, out.data() + 4, 97);
            std::vector<uint8_t> expected(4, kGuard);
            const std::vector<uint8_t> widened = Reference(in);
            expected.insert(expected.end(), widened.begin(), widened.end());
            EXPECT_EQ(out, expected) << version.name << ", offset " << offset;
        }
}

}  // namespace
