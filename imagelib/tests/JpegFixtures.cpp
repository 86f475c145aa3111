/*
 * Makes JPEG test files on demand and inspects them byte by byte. MakeJpegFixture writes the
 * source picture as a PPM, runs the fixture's shell command with {in} and {out} filled in, and may
 * rewrite the result through the fixture's derive function. FindJpegMarker follows the chain of
 * segments from just past SOI using each segment's length bytes. FirstScanData and the derivations
 * (APP0 removal, frame marker, precision and Adobe rewrites) use it to find the bytes they touch.
 * DjpegBgr turns djpeg's PNM output into unpadded B, G, R rows to compare against, and Psnr scores
 * two sample arrays.
 */
#include "JpegFixtures.h"

#include <cmath>
#include <cstdio>
#include <random>

namespace pixio::test {
namespace {

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // Each search resumes after the text just inserted, so a replacement that contains from is not
    // replaced again; "{in}" becoming "a{in}" takes one pass and ends.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The offset just past the marker segment at offset at (its 0xFF).
size_t SegmentEnd(const Bytes& file, size_t at)
{
    // The two bytes after the marker code are the big-endian segment length, which counts those
    // two bytes but not the marker itself; FF DB 00 43 at offset 20 ends at 20 + 2 + 67 = 89.
    return at + 2 + ((file[at + 2] << 8) | file[at + 3]);
}

}  // namespace

Bytes JpegSourcePixels(unsigned width, unsigned height)
{
    // The seed depends only on the size, so a given width and height give the same noise in every
    // run.
    std::mt19937 random(width * 7919 + height);
    Bytes pixels(size_t{3} * width * height);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(size_t{y} * width + x) * 3];
            // Cells of 5 x 7 pixels along diagonals; every third one sets green to 230, which
            // gives the sharp edges.
            const bool edge = ((x / 5) + (y / 7)) % 3 == 0;
            // std::max turns a divisor of 0 (width 1) into 1; red runs from 0 at the left to 255
            // at the right.
            p[0] = static_cast<uint8_t>(x * 255 / std::max(1u, width - 1));
            p[1] = static_cast<uint8_t>(edge ? 230 : y * 200 / std::max(1u, height - 1));
            p[2] = static_cast<uint8_t>(((x + y) * 3 + random() % 24) & 0xFF);
        }
    return pixels;
}

std::string WriteJpegSource(unsigned width, unsigned height)
{
    const std::string path = TempPath("source_" + std::to_string(width) + "x" + std::to_string(height) + ".ppm");
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    Bytes file(header.begin(), header.end());
    const Bytes pixels = JpegSourcePixels(width, height);
    file.insert(file.end(), pixels.begin(), pixels.end());
    WriteBytes(path, file);
    return path;
}

std::string MakeJpegFixture(const JpegFixture& fixture)
{
    const std::string path = TempPath(fixture.name + ".jpg");
    // A file already at the path is returned unchanged, without running the command or derive
    // again, so tests that use the same fixture name share one file.
    if (FILE* existing = std::fopen(path.c_str(), "rb")) {
        std::fclose(existing);
        return path;
    }
    const std::string source = WriteJpegSource(fixture.width, fixture.height);
    const std::string command = Replace(Replace(fixture.command, "{in}", source), "{out}", path);
    // Callers test the returned "" with path.empty().
    if (!Run(command))
        return "";
    if (fixture.derive)
        WriteBytes(path, fixture.derive(ReadBytes(path)));
    return path;
}

Bytes DjpegBgr(const std::string& path, unsigned& width, unsigned& height)
{
    int status = 0;
    const Bytes pnm = Capture("djpeg -dct int -pnm '" + path + "'", &status);
    unsigned maxValue = 0;
    int consumed = 0;
    char kind = 0;
    // Only the first 64 bytes are parsed. %n records the offset just past maxValue, and the + 1
    // below skips the single whitespace byte before the samples.
    const std::string head(pnm.begin(), pnm.begin() + std::min<size_t>(pnm.size(), 64));
    if (status != 0 ||
        std::sscanf(head.c_str(), "P%c %u %u %u%n", &kind, &width, &height, &maxValue, &consumed) != 4)
        return {};
    // P5 (grey) has one sample per pixel, copied into all three bytes. For P6, index 2 - c
    // reverses R, G, B into B, G, R.
    const size_t channels = kind == '6' ? 3 : 1;
    const uint8_t* samples = pnm.data() + consumed + 1;
    Bytes bgr(size_t{3} * width * height);
    for (size_t i = 0; i < size_t{width} * height; ++i)
        for (size_t c = 0; c < 3; ++c)
            bgr[3 * i + c] = channels == 3 ? samples[3 * i + 2 - c] : samples[i];
    return bgr;
}

size_t FindJpegMarker(const Bytes& file, uint8_t code)
{
    // Walks the marker segments from SOI up to the first scan.
    for (size_t at = 2; at + 3 < file.size(); at = SegmentEnd(file, at)) {
        // A missing 0xFF, or reaching SOS before the code, ends the walk with 0. Segments after
        // the first scan are never reached, and 0 serves as "none" because offset 0 is SOI.
        if (file[at] != 0xFF)
            return 0;
        if (file[at + 1] == code)
            return at;
        if (file[at + 1] == 0xDA)
            return 0;
    }
    return 0;
}

size_t FirstScanData(const Bytes& file)
{
    const size_t sos = FindJpegMarker(file, 0xDA);
    return sos ? SegmentEnd(file, sos) : 0;
}

Bytes WithoutApp0(const Bytes& file)
{
    // Keeps everything before the APP0 segment and everything after its end.
    const size_t at = FindJpegMarker(file, 0xE0);
    Bytes out(file.begin(), file.begin() + at);
    out.insert(out.end(), file.begin() + SegmentEnd(file, at), file.end());
    return out;
}

Bytes WithExtraSegments(const Bytes& file)
{
    // Each length counts its own two bytes plus the payload: APP1 8 = 2 + 6, APP15 5 = 2 + 3, COM
    // 7 = 2 + 5.
    const Bytes segments = {0xFF, 0xE1, 0x00, 0x08, 'E', 'x', 'i', 'f', 0, 0,        //
                            0xFF, 0xEF, 0x00, 0x05, 1,   2,   3,                     //
                            0xFF, 0xFE, 0x00, 0x07, 'n', 'o', 't', 'e', 0,           //
                            0xFF, 0xFF, 0xFF};  // fill bytes before the next marker
    // The new segments go right after SOI, ahead of the file's own segments.
    Bytes out(file.begin(), file.begin() + 2);
    out.insert(out.end(), segments.begin(), segments.end());
    out.insert(out.end(), file.begin() + 2, file.end());
    return out;
}

namespace {

Bytes WithFrameMarker(const Bytes& file, uint8_t code)
{
    Bytes out = file;
    // Changes only the code byte of the frame marker; the frame's fields and all the data stay as
    // written.
    out[FindJpegMarker(file, 0xC0) + 1] = code;
    return out;
}

}  // namespace

Bytes AsSof1(const Bytes& file)
{
    return WithFrameMarker(file, 0xC1);
}

Bytes AsSof3(const Bytes& file)
{
    return WithFrameMarker(file, 0xC3);
}

Bytes AsPrecision12(const Bytes& file)
{
    Bytes out = file;
    // Offset 4 is the precision byte, the first field after the marker and its length.
    out[FindJpegMarker(file, 0xC0) + 4] = 12;
    return out;
}

Bytes WithAdobeTransform0(const Bytes& file)
{
    Bytes out = file;
    // Within APP14, "Adobe" (5 bytes), version (2), flags0 (2) and flags1 (2) precede the
    // transform byte at field 11.
    out[FindJpegMarker(file, 0xEE) + 4 + 11] = 0;
    return out;
}

double Psnr(const Bytes& a, const Bytes& b)
{
    double sum = 0;
    // Runs over a's length, so b must hold at least as many samples.
    for (size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * double(a[i] - b[i]);
    // Identical arrays would give an infinite ratio; 99 stands in for it.
    if (sum == 0)
        return 99;
    // A mean squared error of 1 gives 10 * log10(65025), about 48.1 dB.
    return 10 * std::log10(255.0 * 255.0 * a.size() / sum);
}

}  // namespace pixio::test
