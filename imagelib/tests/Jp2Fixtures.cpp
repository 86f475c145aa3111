/*
 * Builds the JPEG 2000 test material. Pictures are written as binary PNM, or as raw planes for
 * other channel counts, and opj_compress is run on them. opj_decompress's output is read back
 * through a small PNM header parser, and the decoder's BMP output is read into the same top-first
 * R, G, B layout, so the two can be compared sample by sample. Every picture passes through files
 * named from the target path with suffixes appended.
 */
#include "Jp2Fixtures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace pixio::test {
namespace {

// Header of a binary PNM file: the magic, width, height and largest value,
// with comment lines between them.
bool ParsePnm(const Bytes& bytes, Picture& picture, size_t& offset)
{
    // Each of the four header tokens is collected after skipping whitespace and '#' comments
    // running to the end of their line; a token that is not there stays empty.
    std::string fields[4];
    size_t at = 0;
    for (std::string& field : fields) {
        while (at < bytes.size() && (std::isspace(bytes[at]) || bytes[at] == '#')) {
            if (bytes[at] == '#')
                while (at < bytes.size() && bytes[at] != '\n')
                    ++at;
            else
                ++at;
        }
        while (at < bytes.size() && !std::isspace(bytes[at]))
            field += static_cast<char>(bytes[at++]);
    }
    // Only 8-bit PGM and PPM pass; any other largest value fails the parse, which sends
    // ReferenceDecode on to its next format.
    if ((fields[0] != "P5" && fields[0] != "P6") || fields[3] != "255")
        return false;
    picture.width = static_cast<unsigned>(std::stoul(fields[1]));
    picture.height = static_cast<unsigned>(std::stoul(fields[2]));
    picture.channels = fields[0] == "P6" ? 3 : 1;
    // Skips the single whitespace byte that ends the header; the samples start right after it.
    offset = at + 1;
    return true;
}

std::string PnmPath(const std::string& path, unsigned channels)
{
    return path + (channels == 1 ? ".pgm" : channels == 3 ? ".ppm" : ".raw");
}

void WritePicture(const Picture& picture, const std::string& path)
{
    if (picture.channels == 1 || picture.channels == 3) {
        const std::string header = (picture.channels == 1 ? "P5\n" : "P6\n") +
                                   std::to_string(picture.width) + " " +
                                   std::to_string(picture.height) + "\n255\n";
        Bytes bytes(header.begin(), header.end());
        bytes.insert(bytes.end(), picture.samples.begin(), picture.samples.end());
        WriteBytes(path, bytes);
        return;
    }
    // Other channel counts go in as raw planes.
    Bytes planar;
    // Channel c's samples are every channels-th byte starting at c, so interleaved a0 b0 a1 b1
    // becomes the planes a0 a1 then b0 b1.
    for (unsigned c = 0; c < picture.channels; ++c)
        for (size_t i = c; i < picture.samples.size(); i += picture.channels)
            planar.push_back(picture.samples[i]);
    WriteBytes(path, planar);
}

}  // namespace

Picture SmoothPicture(unsigned width, unsigned height, unsigned channels)
{
    Picture picture{width, height, channels, {}};
    picture.samples.resize(size_t{width} * height * channels);
    size_t i = 0;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            for (unsigned c = 0; c < channels; ++c, ++i) {
                // The wave swings the value up to 100 around 128, the texture adds -4 to 4 and x +
                // y adds a slope of 0.2 a step; clamping keeps the sum in 0..255 before rounding.
                const double wave = std::sin((x + 11.0 * c) / (7.0 + c)) * std::cos(y / (5.0 + 2 * c));
                const double texture = ((x * 31 + y * 17 + c * 7) % 9) - 4.0;
                picture.samples[i] = static_cast<uint8_t>(std::lround(
                    std::clamp(128 + 100 * wave + texture + (x + y) * 0.2, 0.0, 255.0)));
            }
    return picture;
}

Picture BusyPicture(unsigned width, unsigned height, unsigned channels)
{
    return {width, height, channels, Pattern(width, height, channels, 3)};
}

bool Compress(const Picture& picture, const std::string& path, const std::string& options)
{
    const std::string source = PnmPath(path + "-source", picture.channels);
    WritePicture(picture, source);
    std::string raw;
    // A raw file carries no shape, so width, height, channel count, 8 bits and unsigned are passed
    // to opj_compress with -F.
    if (picture.channels != 1 && picture.channels != 3)
        raw = " -F " + std::to_string(picture.width) + "," + std::to_string(picture.height) + "," +
              std::to_string(picture.channels) + ",8,u";
    return Run("opj_compress -i '" + source + "' -o '" + path + "'" + raw + " " + options);
}

Picture ReferenceDecode(const std::string& path)
{
    Picture picture;
    // The output extension picks the format, so a PPM is tried before a PGM; the first output the
    // tool writes that parses as 8-bit PNM is returned, and empty samples mean neither worked.
    for (unsigned channels : {3u, 1u}) {
        const std::string out = PnmPath(path + "-reference", channels);
        if (!Run("opj_decompress -threads 1 -i '" + path + "' -o '" + out + "'"))
            continue;
        const Bytes bytes = ReadBytes(out);
        size_t offset = 0;
        if (!ParsePnm(bytes, picture, offset))
            continue;
        picture.samples.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.end());
        return picture;
    }
    return {};
}

Picture ReadDecoderPicture(const std::string& path)
{
    const Bytes bytes = ReadBytes(path);
    Picture picture;
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return picture;
    auto le32 = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    picture.width = le32(18);
    picture.height = le32(22);
    picture.channels = bytes[28] / 8;
    const size_t offset = le32(10);
    // BMP rows are padded to a multiple of 4 bytes: 37 pixels of 3 bytes take 111 bytes and a
    // stride of 112.
    const size_t stride = (size_t{picture.width} * picture.channels + 3) & ~size_t{3};
    if (bytes.size() < offset + stride * picture.height)
        return {};
    for (unsigned y = 0; y < picture.height; ++y) {
        // Stored rows run bottom-first, so output row y reads stored row height - 1 - y; reversing
        // the samples of a pixel turns B, G, R into R, G, B and leaves grey unchanged.
        const uint8_t* row = &bytes[offset + stride * (picture.height - 1 - y)];
        for (unsigned x = 0; x < picture.width; ++x)
            for (unsigned c = 0; c < picture.channels; ++c)
                picture.samples.push_back(row[x * picture.channels + (picture.channels - 1 - c)]);
    }
    return picture;
}

int LargestDifference(const Picture& a, const Picture& b)
{
    // A size mismatch reports 256, above any 8-bit difference, so it fails every tolerance.
    if (a.samples.size() != b.samples.size())
        return 256;
    int largest = 0;
    for (size_t i = 0; i < a.samples.size(); ++i)
        largest = std::max(largest, std::abs(int{a.samples[i]} - int{b.samples[i]}));
    return largest;
}

double Psnr(const Picture& a, const Picture& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.samples.size(); ++i) {
        const double d = static_cast<double>(a.samples[i]) - static_cast<double>(b.samples[i]);
        sum += d * d;
    }
    // Identical pictures return 99 rather than dividing by zero, which passes the 44 dB threshold
    // used by the tests.
    if (sum == 0)
        return 99;
    // Ten times log10 of 255 squared over the mean squared error: a mean squared error of 2.5
    // gives about 44.2 dB.
    return 10 * std::log10(255.0 * 255.0 * a.samples.size() / sum);
}

}  // namespace pixio::test
