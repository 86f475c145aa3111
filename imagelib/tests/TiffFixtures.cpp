/*
 * Builds the static table of reference TIFF files: each entry holds a shell command and the header
 * description and comparison settings the tests expect. Commands come from ImageMagick's convert,
 * and some are passed on through libtiff's tiffcp; each command leaves "%s" where the output path
 * goes. MakeReferenceTiff puts the temporary path in place of every "%s", runs the command and
 * remembers the names it has made, so each file is written at most once per program.
 * ReferenceSamples16 captures ImageMagick's own decode of a file as 16-bit samples to compare
 * against.
 */
#include "TiffFixtures.h"

#include <cstring>
#include <filesystem>
#include <set>

#include "ImageTestSupport.h"

namespace pixio::test {
namespace {

// ImageMagick's built-in 70 x 46 picture; at 16 bits scaled so that samples
// are no multiples of 257 and their low bytes matter; with a gradient as
// alpha so that every alpha value differs along the rows.
constexpr const char* kRose = "convert rose: -type TrueColor";
constexpr const char* kRose16 = "convert rose: -evaluate multiply 0.93 -depth 16 -type TrueColor";
// The gradient, with its own alpha off, is copied in as opacity, so the alpha falls from opaque at
// the top to transparent at the bottom.
constexpr const char* kRoseAlpha =
    "convert rose: \\( -size 70x46 gradient:white-black \\) -alpha off -compose CopyOpacity "
    "-composite -type TrueColorAlpha";
constexpr const char* kGrey = "convert rose: -type Grayscale";
constexpr const char* kGrey16 =
    "convert rose: -colorspace Gray -evaluate multiply 0.93 -depth 16 -type Grayscale";
// The same gradient alpha as kRoseAlpha, on a grey picture.
constexpr const char* kGreyAlpha =
    "convert rose: \\( -size 70x46 gradient:white-black \\) -alpha off -compose CopyOpacity "
    "-composite -type GrayscaleAlpha";
// Floating-point samples; ImageMagick's writer fails on the predictor tag
// of uncompressed floating-point files, so they are compressed.
constexpr const char* kFloat = "-define quantum:format=floating-point -compress Zip";

// Example: Convert(kRose, "-compress LZW") gives "convert rose: -type TrueColor -compress LZW
// '%s'".
std::string Convert(const std::string& source, const std::string& options)
{
    return source + " " + options + " '%s'";
}

// A file made by ImageMagick, then copied by tiffcp with options.
std::string Tiffcp(const std::string& source, const std::string& options)
{
    // Example: Tiffcp("convert rose: -type TrueColor", "-c lzw") writes '%s.src.tif' first, then
    // has tiffcp copy it to '%s'. All three placeholders become the same path, so the intermediate
    // file sits beside the output.
    return source + " '%s.src.tif' && tiffcp " + options + " '%s.src.tif' '%s'";
}

// The header fields shared by many entries. Entries that give only five values get columns =
// false, meaning the picture is stored as rows.
struct Layout {
    unsigned bitDepth;
    TCOLORMODEL model;
    TINTLMODE mode;
    TORIENTATION orientation;
    // The msb and tiffcp -B entries carry 0 here and the rest 1, matching the 'I' (little-endian)
    // files this machine writes.
    int nativeOrder;
    bool columns = false;
};

constexpr Layout kRgb8{8, CM_RGB, IM_PIXEL, OR_TOPLEFT, 1};
constexpr Layout kRgb16{16, CM_RGB, IM_PIXEL, OR_TOPLEFT, 1};
constexpr Layout kRgba8{8, CM_RGBA, IM_PIXEL, OR_TOPLEFT, 1};
constexpr Layout kGrey8{8, CM_GRAY, IM_PIXEL, OR_TOPLEFT, 1};

// The braces follow ReferenceTiff's field order, so adding or reordering fields there must be
// matched here. By default samples must match exactly, the fourth channel is alpha, and the read
// goes by scanline.
ReferenceTiff Entry(const std::string& name, const std::string& command, Layout layout,
                    unsigned tolerance = 0, bool separated = false, bool raster = false)
{
    return {name,
            command,
            layout.bitDepth,
            layout.model,
            layout.mode,
            layout.orientation,
            layout.nativeOrder,
            tolerance,
            separated,
            raster,
            layout.columns};
}

// Copies the layout with only the orientation changed; columns keeps its value.
Layout With(Layout layout, TORIENTATION orientation)
{
    layout.orientation = orientation;
    return layout;
}

// A layout whose picture is stored as columns, read upright with the
// orientation it then has.
Layout Turned(Layout layout, TORIENTATION orientation)
{
    layout.orientation = orientation;
    layout.columns = true;
    return layout;
}

}  // namespace

// The static vector is built on the first call and lives until the program ends, so references and
// pointers into it stay valid. Every test that loops over the table visits the entries in this
// order.
const std::vector<ReferenceTiff>& ReferenceTiffs()
{
    // CMYK: pixio's ((255 - ink) * (255 - K) + 1) / 256 differs from
    // ImageMagick's division by 255 by up to 2; JPEG data goes through the
    // same codec in both, a level apart at most when their set-ups differ;
    // libtiff's raster rounds 16-bit samples to 8 bits where pixio takes
    // the high byte.
    constexpr unsigned kCmykTolerance = 2;
    constexpr unsigned kJpegTolerance = 1;
    // The optional arguments after the layout are, in order, tolerance, separated and raster.
    static const std::vector<ReferenceTiff> files = {
        Entry("im_rgb8.tif", Convert(kRose, ""), kRgb8),
        Entry("im_rgb16.tif", Convert(kRose16, ""), kRgb16),
        Entry("im_rgba8.tif", Convert(kRoseAlpha, ""), kRgba8),
        Entry("im_rgba16.tif", Convert(kRoseAlpha, "-evaluate multiply 0.93 -depth 16"),
              {16, CM_RGBA, IM_PIXEL, OR_TOPLEFT, 1}),
        Entry("im_grey8.tif", Convert(kGrey, ""), kGrey8),
        Entry("im_grey16.tif", Convert(kGrey16, ""), {16, CM_GRAY, IM_PIXEL, OR_TOPLEFT, 1}),
        Entry("im_palette.tif", Convert(kRose, "-type Palette"), kRgb8),
        Entry("im_cmyk8.tif", Convert("convert rose:", "-colorspace CMYK"), kRgba8, kCmykTolerance,
              true),
        Entry("im_cmyk16.tif",
              Convert("convert rose: -evaluate multiply 0.93", "-colorspace CMYK -depth 16"),
              {16, CM_RGBA, IM_PIXEL, OR_TOPLEFT, 1}, kCmykTolerance, true),
        Entry("im_planar.tif", Convert(kRose, "-interlace plane"),
              {8, CM_RGB, IM_PLANAR, OR_TOPLEFT, 1}),
        Entry("im_planar_rgba16.tif",
              Convert(kRoseAlpha, "-evaluate multiply 0.93 -depth 16 -interlace plane"),
              {16, CM_RGBA, IM_PLANAR, OR_TOPLEFT, 1}),
        Entry("tc_separate_cmyk.tif", Tiffcp("convert rose: -colorspace CMYK", "-p separate"),
              {8, CM_RGBA, IM_PLANAR, OR_TOPLEFT, 1}, kCmykTolerance, true),
        Entry("im_lzw.tif", Convert(kRose, "-compress LZW"), kRgb8),
        Entry("im_zip16.tif", Convert(kRose16, "-compress Zip -define tiff:predictor=2"), kRgb16),
        Entry("im_jpeg.tif", Convert(kRose, "-compress JPEG"), kRgb8, kJpegTolerance),
        Entry("im_grey_jpeg.tif", Convert(kGrey, "-compress JPEG"), kGrey8, kJpegTolerance),
        Entry("im_msb16.tif", Convert(kRose16, "-define tiff:endian=msb"),
              {16, CM_RGB, IM_PIXEL, OR_TOPLEFT, 0}),
        Entry("im_lsb8.tif", Convert(kRose, "-endian LSB"), kRgb8),
        Entry("im_bottomleft.tif", Convert(kRose, "-orient bottomleft"),
              With(kRgb8, OR_BOTTOMLEFT)),
        Entry("im_topright.tif", Convert(kRose, "-orient topright"), With(kRgb8, OR_TOPRIGHT)),
        Entry("im_bottomright.tif", Convert(kRoseAlpha, "-orient bottomright"),
              With(kRgba8, OR_BOTTOMRIGHT)),
        // Pictures stored as columns, one for each of orientations 5 to 8.
        Entry("im_lefttop.tif", Convert(kRose, "-orient LeftTop"), Turned(kRgb8, OR_TOPLEFT)),
        Entry("im_righttop16.tif", Convert(kRose16, "-orient RightTop"),
              Turned(kRgb16, OR_TOPRIGHT)),
        Entry("im_rightbottom_planar.tif", Convert(kRose, "-interlace plane -orient RightBottom"),
              Turned({8, CM_RGB, IM_PLANAR, OR_TOPLEFT, 1}, OR_BOTTOMRIGHT)),
        Entry("im_leftbottom_palette.tif", Convert(kRose, "-type Palette -orient LeftBottom"),
              Turned(kRgb8, OR_BOTTOMLEFT)),
        Entry("im_righttop_grey_alpha.tif", Convert(kGreyAlpha, "-orient RightTop"),
              Turned(kRgba8, OR_TOPRIGHT)),
        Entry("im_lefttop_grey16.tif", Convert(kGrey16, "-orient LeftTop"),
              Turned({16, CM_GRAY, IM_PIXEL, OR_TOPLEFT, 1}, OR_TOPLEFT)),
        Entry("tc_tiled_leftbottom.tif",
              Tiffcp(kRose + std::string(" -orient LeftBottom"), "-c lzw -t -w 32 -l 16"),
              Turned(kRgb8, OR_BOTTOMLEFT), 0, false, true),
        Entry("tc_tiled_righttop.tif",
              Tiffcp(kRose + std::string(" -orient RightTop"), "-t -w 16 -l 16"),
              Turned(kRgb8, OR_TOPRIGHT), 0, false, true),
        Entry("tc_none.tif", Tiffcp(kRoseAlpha, "-c none"), kRgba8),
        Entry("tc_lzw.tif", Tiffcp(kRose, "-c lzw"), kRgb8),
        Entry("tc_lzw_separate16.tif",
              Tiffcp(kRose16 + std::string(" -interlace plane"), "-c lzw:2"),
              {16, CM_RGB, IM_PLANAR, OR_TOPLEFT, 1}),
        Entry("tc_zip.tif", Tiffcp(kGrey16, "-c zip"), {16, CM_GRAY, IM_PIXEL, OR_TOPLEFT, 1}),
        Entry("tc_packbits.tif", Tiffcp(kRose, "-c packbits -r 5"), kRgb8),
        Entry("tc_jpeg_ycbcr.tif", Tiffcp(kRose, "-c jpeg -r 16"), kRgb8, kJpegTolerance),
        Entry("tc_separate.tif", Tiffcp(kRoseAlpha, "-p separate"),
              {8, CM_RGBA, IM_PLANAR, OR_TOPLEFT, 1}),
        Entry("tc_big16.tif", Tiffcp(kRose16, "-B"), {16, CM_RGB, IM_PIXEL, OR_TOPLEFT, 0}),
        Entry("tc_big_palette.tif", Tiffcp(std::string(kRose) + " -type Palette", "-B"),
              {8, CM_RGB, IM_PIXEL, OR_TOPLEFT, 0}),
        Entry("tc_little16.tif", Tiffcp(kRose16 + std::string(" -define tiff:endian=msb"), "-L"),
              kRgb16),
        Entry("tc_bigtiff.tif", Tiffcp(kRoseAlpha, "-8 -c zip"), kRgba8),
        Entry("tc_tiled.tif", Tiffcp(kRose, "-c lzw -t -w 32 -l 16"), kRgb8, 0, false, true),
        Entry("tc_tiled16.tif", Tiffcp(kRose16, "-t -w 16 -l 16"), kRgb16, 1, false, true),
        // Samples narrower than a byte: 8-bit grey or palette colours,
        // through libtiff's raster.
        Entry("im_bilevel.tif", Convert("convert rose:", "-monochrome -depth 1"), kGrey8, 0, false,
              true),
        Entry("im_fax_white.tif", Convert("convert rose:", "-monochrome -compress Group4"), kGrey8,
              0, false, true),
        Entry("im_grey2.tif", Convert(kGrey, "-depth 2"), kGrey8, 0, false, true),
        Entry("im_grey4.tif", Convert(kGrey, "-depth 4 -compress Zip"), kGrey8, 0, false, true),
        Entry("im_palette1.tif", Convert(kRose, "-type Palette -colors 2 -depth 1"), kRgb8, 0,
              false, true),
        Entry("im_palette2.tif", Convert(kRose, "-type Palette -colors 4 -depth 2"), kRgb8, 0,
              false, true),
        Entry("im_palette4.tif", Convert(kRose, "-type Palette -colors 12 -depth 4 -compress LZW"),
              kRgb8, 0, false, true),
        // Grey plus alpha, widened to R, G, B, A.
        Entry("im_grey_alpha.tif", Convert(kGreyAlpha, ""), kRgba8),
        Entry("im_grey_alpha16.tif", Convert(kGreyAlpha, "-evaluate multiply 0.93 -depth 16"),
              {16, CM_RGBA, IM_PIXEL, OR_TOPLEFT, 1}),
        Entry("tc_grey_alpha_msb.tif", Tiffcp(kGreyAlpha, "-B"),
              {8, CM_RGBA, IM_PIXEL, OR_TOPLEFT, 0}),
        // Floating-point samples, held as 16-bit ones.
        Entry("im_float.tif", Convert(kRose16, std::string(kFloat) + " -depth 32"), kRgb16),
        Entry("im_half.tif", Convert(kRose16, std::string(kFloat) + " -depth 16"), kRgb16),
        Entry("im_float_rgba.tif", Convert(kRoseAlpha, std::string(kFloat) + " -depth 32"),
              {16, CM_RGBA, IM_PIXEL, OR_TOPLEFT, 1}),
        Entry("im_float_grey.tif", Convert(kGrey16, std::string(kFloat) + " -depth 32"),
              {16, CM_GRAY, IM_PIXEL, OR_TOPLEFT, 1}),
        // ImageMagick rounds some halves a 16-bit step apart.
        Entry("im_half_grey_alpha.tif", Convert(kGreyAlpha, std::string(kFloat) + " -depth 16"),
              {16, CM_RGBA, IM_PIXEL, OR_TOPLEFT, 1}, 1),
        Entry("im_float_planar_msb.tif",
              Convert(kRose16, std::string(kFloat) +
                                   " -depth 32 -interlace plane -define tiff:endian=msb"),
              {16, CM_RGB, IM_PLANAR, OR_TOPLEFT, 0}),
    };
    return files;
}

// Linear search by file name. Returns a pointer into the static table, or nullptr for a name that
// is not in it.
const ReferenceTiff* FindReferenceTiff(const std::string& name)
{
    for (const ReferenceTiff& file : ReferenceTiffs())
        if (file.name == name)
            return &file;
    return nullptr;
}

std::string MakeReferenceTiff(const ReferenceTiff& file)
{
    // Made afresh once per test program, so that a changed command never
    // leaves a stale file behind.
    static std::set<std::string> made;
    // The path is computed first so that a cached entry can return it without running anything.
    const std::string path = TempPath(file.name);
    // Later calls for a name already made return at once, even if the file has since changed on
    // disk.
    if (made.count(file.name))
        return path;
    std::string command = file.command;
    // The search resumes at the replaced position, so every "%s" is replaced, including all three
    // in a Tiffcp command.
    for (size_t at = command.find("%s"); at != std::string::npos; at = command.find("%s", at))
        command.replace(at, 2, path);
    // Any file from an earlier program run is removed first, so the path holds only what this
    // command writes.
    std::filesystem::remove(path);
    // A failed command records nothing, so the next call for this name runs it again.
    if (!Run(command))
        return {};
    made.insert(file.name);
    return path;
}

std::string ReferenceTiffPath(const std::string& name)
{
    const ReferenceTiff* file = FindReferenceTiff(name);
    // Empty both for an unknown name and when the tool fails.
    return file ? MakeReferenceTiff(*file) : std::string();
}

std::vector<uint16_t> ReferenceSamples16(const std::string& path, const std::string& map,
                                         const std::string& options)
{
    // convert writes the raw samples to standard output in the map's channel order, 16 bits each
    // with the low byte first. Its diagnostics are discarded.
    const Bytes bytes = Capture("convert '" + path + "' " + options + " -depth 16 -endian LSB " +
                                map + ":- 2>/dev/null");
    // An odd trailing byte is dropped, and an empty capture, as when convert fails, gives an empty
    // vector.
    std::vector<uint16_t> samples(bytes.size() / 2);
    // The bytes are copied unchanged, so the values come out right on a little-endian machine,
    // matching the LSB order asked of convert.
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

}  // namespace pixio::test
