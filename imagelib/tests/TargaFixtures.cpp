#include "TargaFixtures.h"

#include <filesystem>
#include <set>

#include "ImageTestSupport.h"

namespace pixio::test {
namespace {

// ImageMagick's built-in 70 x 46 picture, and the same with a gradient as
// alpha so that every alpha value differs along the rows.
constexpr const char* kRose = "convert rose: -type TrueColor";
constexpr const char* kRoseAlpha =
    "convert rose: \\( -size 70x46 gradient:white-black \\) -alpha off -compose CopyOpacity "
    "-composite -type TrueColorAlpha";
// ffmpeg's test card at an odd size; its Targa files are top-origin
// (descriptor bit 5), run-length-encoded unless told otherwise or unless
// packets would not pay (the noisy B, G, R, A card).
constexpr const char* kCard = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=37x21 -frames:v 1";
// Frames of more pixels than the display-ready read takes from the file at
// once (16384), in no whole number of those blocks.
constexpr const char* kLargeRose = "convert rose: -resize 301x203! -type TrueColor";
constexpr const char* kLargeCard = "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=301x203 -frames:v 1";

std::string Command(const std::string& tool, const std::string& options)
{
    return tool + " " + options + " '%s'";
}

}  // namespace

const std::vector<ReferenceTarga>& ReferenceTargas()
{
    static const std::vector<ReferenceTarga> files = {
        {"im_bgr.tga", Command(kRose, ""), CM_BGR, OR_BOTTOMLEFT, false},
        {"im_bgra.tga", Command(kRoseAlpha, ""), CM_BGRA, OR_BOTTOMLEFT, false},
        {"im_bgr_rle.tga", Command(kRose, "-compress RLE"), CM_BGR, OR_BOTTOMLEFT, true},
        {"im_bgra_rle.tga", Command(kRoseAlpha, "-compress RLE"), CM_BGRA, OR_BOTTOMLEFT, true},
        {"im_bgr_top.tga", Command(kRose, "-orient topleft"), CM_BGR, OR_TOPLEFT, false},
        {"im_bgra_top_rle.tga", Command(kRoseAlpha, "-orient topleft -compress RLE"), CM_BGRA,
         OR_TOPLEFT, true},
        {"ff_bgr_rle.tga", Command(kCard, "-pix_fmt bgr24"), CM_BGR, OR_TOPLEFT, true},
        {"ff_bgr.tga", Command(kCard, "-pix_fmt bgr24 -rle 0"), CM_BGR, OR_TOPLEFT, false},
        {"ff_bgra.tga", Command(kCard, "-vf format=bgra,geq=b='X*6':g='Y*12':r=128:a='X*5+Y'"),
         CM_BGRA, OR_TOPLEFT, false},
        {"im_grey.tga", Command(kRose, "-colorspace Gray -type Grayscale"), CM_GRAY, OR_BOTTOMLEFT,
         false},
        {"im_grey_rle.tga", Command(kRose, "-colorspace Gray -type Grayscale -compress RLE"), CM_GRAY,
         OR_BOTTOMLEFT, true},
        {"ff_grey_rle.tga", Command(kCard, "-pix_fmt gray"), CM_GRAY, OR_TOPLEFT, true},
        {"ff_grey.tga", Command(kCard, "-pix_fmt gray -rle 0"), CM_GRAY, OR_TOPLEFT, false},
        {"im_bgr_large.tga", Command(kLargeRose, ""), CM_BGR, OR_BOTTOMLEFT, false},
        {"ff_bgr_large.tga", Command(kLargeCard, "-pix_fmt bgr24 -rle 0"), CM_BGR, OR_TOPLEFT, false},
        {"im_mapped.tga", Command(kRose, "-type Palette -colors 100"), CM_BGRA, OR_BOTTOMLEFT, false,
         true},
        {"im_mapped_rle.tga", Command(kRose, "-type Palette -colors 100 -compress RLE"), CM_BGRA,
         OR_BOTTOMLEFT, true, true},
        {"ff_mapped_rle.tga", Command(kCard, "-pix_fmt pal8"), CM_BGRA, OR_TOPLEFT, true, true},
        {"ff_mapped.tga", Command(kCard, "-pix_fmt pal8 -rle 0"), CM_BGRA, OR_TOPLEFT, false, true},
        {"ff_555_rle.tga", Command(kCard, "-pix_fmt rgb555le"), CM_BGRA, OR_TOPLEFT, true, false,
         true},
        {"ff_555.tga", Command(kCard, "-pix_fmt rgb555le -rle 0"), CM_BGRA, OR_TOPLEFT, false, false,
         true},
    };
    return files;
}

std::string MakeReferenceTarga(const ReferenceTarga& file)
{
    // Made afresh once per test program, so that a changed command never
    // leaves a stale file behind.
    static std::set<std::string> made;
    const std::string path = TempPath(file.name);
    if (made.count(file.name))
        return path;
    std::string command = file.command;
    command.replace(command.find("%s"), 2, path);
    std::filesystem::remove(path);
    if (!Run(command))
        return {};
    made.insert(file.name);
    return path;
}

}  // namespace pixio::test
