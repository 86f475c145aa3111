/*
 * Maps a path to a TFILEFORMAT code. The text after the last dot is checked against a fixed table,
 * case aside, either whole or by its first three letters. Only when no rule fits does DetectFormat
 * open the file and compare its first four bytes. FormatName turns a code back into text by
 * indexing an array in code order.
 */
#include "FormatDetection.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "ImageTypes.h"
#include "InputFile.h"

namespace pixio {
namespace {

struct ExtensionRule {
    std::string_view text;  // lower case
    bool exactLength;       // else the first three characters decide
    int code;
    int yuvFlag;
};

// Rules are tried in order and the first match wins. For example, "TIFF" matches the tif rule by
// its first three letters. "targa" matches nothing, since targ needs exactly four letters and no
// rule text is "tar".
constexpr ExtensionRule kExtensionRules[] = {
    {"bw", true, FF_SGI, 0},       {"rgb", false, FF_SGI, 0},      {"sgi", false, FF_SGI, 0},
    {"cin", false, FF_CINEON, 0},  {"dpx", false, FF_DPX, 0},      {"bmp", false, FF_BMP, 0},
    {"dib", false, FF_BMP, 0},     {"tif", false, FF_TIFF, 0},     {"g3n", false, FF_TIFF, 0},
    {"g3f", false, FF_TIFF, 0},    {"jpg", false, FF_JPEG, 0},     {"jpe", false, FF_JPEG, 0},
    {"tga", false, FF_TARGA, 0},   {"vda", false, FF_TARGA, 0},    {"vst", false, FF_TARGA, 0},
    {"win", false, FF_TARGA, 0},   {"targ", true, FF_TARGA, 0},    {"yuv", false, FF_YUV, 0},
    {"pal", false, FF_YUV, 0},     {"yuy2", true, FF_YUV, 1},      {"jp2", false, FF_JPEG2000, 0},
    {"jpc", false, FF_JPEG2000, 0}, {"j2c", false, FF_JPEG2000, 0}, {"j2k", false, FF_JPEG2000, 0},
    {"raw", false, FF_RAW, 0},
};

bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only a is lowered, so b must already be lower case, as every rule text is.
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i])
            return false;
    }
    return true;
}

bool Matches(std::string_view extension, const ExtensionRule& rule)
{
    if (rule.exactLength)
        return SameLetters(extension, rule.text);
    // Prefix rules need at least three characters, so "rgba" gives SGI and "jp" matches nothing.
    return extension.size() >= 3 && SameLetters(extension.substr(0, 3), rule.text);
}

}  // namespace

int DetectFormatByExtension(const char* path, int& yuvFlag)
{
    yuvFlag = 0;
    if (!path)
        return FF_NONE;
    const char* dot = std::strrchr(path, '.');
    if (!dot || dot[1] == '\0')
        return FF_NONE;
    const std::string_view extension(dot + 1);
    for (const ExtensionRule& rule : kExtensionRules) {
        if (Matches(extension, rule)) {
            yuvFlag = rule.yuvFlag;
            return rule.code;
        }
    }
    return FF_NONE;
}

int DetectFormatByMagic(const uint8_t b[4])
{
    auto starts = [b](uint8_t first, uint8_t second) { return b[0] == first && b[1] == second; };
    auto four = [b](const char* text) { return std::memcmp(b, text, 4) == 0; };
    // Two-byte checks run before four-byte ones. SGI, Cineon and DPX are each accepted with their
    // bytes in either order.
    if (starts(0xFF, 0xD8))
        return FF_JPEG;
    if (starts(0xDA, 0x01) || starts(0x01, 0xDA))
        return FF_SGI;
    if (starts('B', 'M'))
        return FF_BMP;
    if (four("\xD7\x5F\x2A\x80") || four("\x80\x2A\x5F\xD7"))
        return FF_CINEON;
    if (four("XPDS") || four("SDPX"))
        return FF_DPX;
    if (starts('M', 'M') || starts('I', 'I'))
        return FF_TIFF;
    if (starts('M', 'B'))
        return FF_BMP;
    return FF_NONE;
}

int DetectFormat(const char* path, int& yuvFlag)
{
    yuvFlag = 0;
    if (!path || !*path)
        return FF_NONE;
    const int byExtension = DetectFormatByExtension(path, yuvFlag);
    // A matched extension wins even when the file's bytes say otherwise; the file is opened only
    // when no rule fits.
    if (byExtension != FF_NONE)
        return byExtension;
    InputFile file;
    uint8_t magic[4];
    // A file that cannot be opened or is shorter than four bytes gives FF_NONE.
    if (!file.Open(path) || !file.Read(magic, sizeof magic))
        return FF_NONE;
    return DetectFormatByMagic(magic);
}

const char* FormatName(int code)
{
    static constexpr const char* kNames[] = {"unknown", "SGI",  "Cineon", "DPX",       "BMP", "TIFF",
                                             "JPEG",    "Targa", "YUV",   "JPEG 2000", "raw"};
    constexpr int kCount = sizeof kNames / sizeof kNames[0];
    // Negative and too-large codes fall back to "unknown".
    return code >= 0 && code < kCount ? kNames[code] : kNames[0];
}

}  // namespace pixio
