/*
 * Helpers shared by the image-format tests: per-process temporary paths, shell commands run
 * silently or with their output captured, whole-file byte I/O, and ImageMagick reference decodes
 * with a per-pixel comparison against them. Also here are a frame read that always yields the top
 * row first, and Targa files and run-length packets built by hand. TempPath creates its folder on
 * the first call, and every later path lies inside that folder. ReferencePixels goes through
 * Capture. FrameMatchesReference compares pixio's 4-byte pixels with ImageMagick's 3- or 4-byte
 * ones.
 */
#include "ImageTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace pixio::test {

namespace {

// A folder of this process's own under $TMPDIR: CTest runs the cases of one
// program as parallel processes that share the sandbox, so each keeps its
// files apart. Removed when the process ends.
class ProcessFolder {
public:
    ProcessFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base ? base : "/tmp") + "/pixio-XXXXXX";
        // mkdtemp rewrites the XXXXXX in the buffer in place; if it fails, path_ stays empty and
        // the destructor removes nothing.
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~ProcessFolder()
    {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

std::string TempPath(const std::string& name)
{
    // A function-local static is built on the first call and destroyed at normal exit; a process
    // ended by a signal leaves the folder behind.
    static const ProcessFolder folder;
    return folder.Path() + "/" + name;
}

bool Run(const std::string& command)
{
    // All output is discarded; the result is true only when the shell reports status 0.
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

Bytes Capture(const std::string& command, int* status)
{
    Bytes output;
    // If popen fails, the result is empty and *status is left untouched.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        output.insert(output.end(), chunk, chunk + got);
    // pclose gives the raw wait status, which callers decode with WIFEXITED and WEXITSTATUS.
    const int rc = pclose(pipe);
    if (status)
        *status = rc;
    return output;
}

Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The map, such as bgr or bgra, makes ImageMagick write raw interleaved 8-bit samples to stdout;
// its errors are discarded, so a failed decode yields no bytes.
Bytes ReferencePixels(const std::string& path, const std::string& map)
{
    // ImageMagick keeps a file's row order as stored and records the origin
    // as the orientation; -auto-orient applies it.
    return Capture("convert '" + path + "' -auto-orient -depth 8 " + map + ":- 2>/dev/null");
}

testing::AssertionResult KeepsOnlyFittingPixels(const TImage& image, const HeldImage& before)
{
    TIMAGEINFO now;
    image.GetImageInfo(now);
    // A read that ends with no buffer passes, and so does one that keeps both the earlier buffer
    // and its earlier description; any other buffer means its description changed under it.
    if (image.GetImageBuffer() == nullptr)
        return testing::AssertionSuccess();
    if (image.GetImageBuffer() == before.buffer && now == before.info)
        return testing::AssertionSuccess() << "the previous image is kept";
    return testing::AssertionFailure() << "a buffer is kept under a description it was not made for ("
                                       << now.width << " x " << now.height << ")";
}

testing::AssertionResult FrameMatchesReference(const Bytes& frame, const std::string& path,
                                               bool hasAlpha, int tolerance)
{
    const unsigned channels = hasAlpha ? 4 : 3;
    const Bytes reference = ReferencePixels(path, hasAlpha ? "bgra" : "bgr");
    // The counts are compared in pixels. A 2 × 2 picture without alpha is 12 reference bytes and
    // 16 frame bytes, and both are 4 pixels.
    if (reference.size() / channels != frame.size() / 4)
        return testing::AssertionFailure() << "ImageMagick decodes " << reference.size() / channels
                                           << " pixels, pixio " << frame.size() / 4;
    for (size_t i = 0; i < frame.size() / 4; ++i) {
        for (unsigned c = 0; c < 4; ++c) {
            // Without reference alpha, channel 3 must be opaque 255; every channel may differ by
            // at most tolerance.
            const unsigned expected = c < channels ? reference[i * channels + c] : 255;
            if (std::abs(int(frame[i * 4 + c]) - int(expected)) > tolerance)
                return testing::AssertionFailure()
                       << "pixel " << i << " channel " << c << ": pixio " << int(frame[i * 4 + c])
                       << ", ImageMagick " << expected;
        }
    }
    return testing::AssertionSuccess();
}

bool ReadFrameTopFirst(TImage& image, const std::string& path, Bytes& pixels)
{
    int nativeOrder = 0;
    if (!image.ReadGraphicCardFriendlyImage(path.c_str(), nativeOrder, 1, nullptr, 0))
        return false;
    const TORIENTATION orientation = image.GetOrientation();
    // Flop reverses the rows but leaves the orientation as it was, so the copy below starts at the
    // top row.
    if ((orientation == OR_BOTTOMLEFT || orientation == OR_BOTTOMRIGHT) && !image.Flop())
        return false;
    const auto* data = static_cast<const uint8_t*>(image.GetImageBuffer());
    pixels.assign(data, data + image.GetBufferByteSize());
    return true;
}

Bytes MakeTarga(const TargaHeader& h, const Bytes& payload)
{
    // An 18-byte little-endian header; the four zero bytes are the x and y origin.
    Bytes file = {
        h.idLength,
        h.colorMapType,
        h.imageType,
        static_cast<uint8_t>(h.colorMapFirst),
        static_cast<uint8_t>(h.colorMapFirst >> 8),
        static_cast<uint8_t>(h.colorMapLength),
        static_cast<uint8_t>(h.colorMapLength >> 8),
        h.colorMapEntrySize,
        0,
        0,
        0,
        0,
        static_cast<uint8_t>(h.width),
        static_cast<uint8_t>(h.width >> 8),
        static_cast<uint8_t>(h.height),
        static_cast<uint8_t>(h.height >> 8),
        h.pixelDepth,
        h.descriptor,
    };
    // The ID field is filled with 'I'. With a colour map present, it takes length × ceil(entry
    // bits / 8) zero bytes; 256 entries of 24 bits take 768.
    file.insert(file.end(), h.idLength, 'I');
    if (h.colorMapType == 1)
        file.insert(file.end(), size_t{h.colorMapLength} * ((h.colorMapEntrySize + 7u) / 8u), 0);
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

Bytes EncodeTargaRle(const Bytes& pixels, unsigned channels)
{
    const size_t count = pixels.size() / channels;
    auto same = [&](size_t a, size_t b) {
        return std::equal(pixels.begin() + a * channels, pixels.begin() + (a + 1) * channels,
                          pixels.begin() + b * channels);
    };
    Bytes out;
    size_t i = 0;
    while (i < count) {
        size_t run = 1;
        // A run is up to 128 equal pixels, written as 0x80 | (n − 1) followed by a single pixel.
        while (i + run < count && run < 128 && same(i, i + run))
            ++run;
        if (run > 1) {
            out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            out.insert(out.end(), pixels.begin() + i * channels, pixels.begin() + (i + 1) * channels);
            i += run;
            continue;
        }
        size_t literal = 1;
        // A literal is up to 128 pixels and stops before a pixel that begins an equal pair. With
        // one channel, A A A B C C becomes 0x82 A, then 0x00 B, then 0x81 C.
        while (i + literal < count && literal < 128 &&
               !(i + literal + 1 < count && same(i + literal, i + literal + 1)))
            ++literal;
        out.push_back(static_cast<uint8_t>(literal - 1));
        out.insert(out.end(), pixels.begin() + i * channels,
                   pixels.begin() + (i + literal) * channels);
        i += literal;
    }
    return out;
}

Bytes Pattern(unsigned width, unsigned height, unsigned channels, unsigned seed)
{
    Bytes pixels(size_t{width} * height * channels);
    // Byte i is (7i + 13 × pixel index + 31 × seed) mod 256, so the output is repeatable, and each
    // seed shifts every byte by the same amount.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>((i * 7 + (i / channels) * 13 + seed * 31) & 0xFF);
    return pixels;
}

}  // namespace pixio::test
