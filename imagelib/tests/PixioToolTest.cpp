// The pixio tool run as users run it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "FormatFixtures.h"
#include "ImageFactory.h"
#include "ImageTestSupport.h"
#include "TargaFixtures.h"

namespace {

using namespace pixio::test;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome Pixio(const std::string& arguments)
{
    const std::string errPath = TempPath("stderr.txt");
    const std::string command =
        std::string(std::getenv("STROBIX_BIN_DIR")) + "/pixio " + arguments + " 2>'" + errPath + "'";
    int status = 0;
    const Bytes out = Capture(command, &status);
    const Bytes err = ReadBytes(errPath);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(out.begin(), out.end()),
            std::string(err.begin(), err.end())};
}

std::string Fixture(const std::string& name)
{
    for (const ReferenceTarga& file : ReferenceTargas())
        if (file.name == name)
            return MakeReferenceTarga(file);
    return {};
}

size_t Lines(const std::string& text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The word form of the first file reports 70 x 46 and 8 bits, and its numeric line under -n starts
// with 70 46 8. With -n, several files give one line each, in the order they are named.
TEST(PixioTool, InfoDescribesEachFile)
{
    const std::string bottom = Fixture("im_bgr_rle.tga");
    const std::string top = Fixture("ff_bgra.tga");
    const Outcome words = Pixio("info '" + bottom + "'");
    EXPECT_EQ(words.status, 0);
    EXPECT_EQ(words.out, bottom + ": TTGAImage, 70 x 46, 8 bits, CM_BGR, IM_PIXEL, OR_BOTTOMLEFT\n");

    // top is ff_bgra.tga, so this call checks a second file, and a different one, in the same run.
    const Outcome numbers = Pixio("info -n '" + bottom + "' '" + top + "'");
    EXPECT_EQ(numbers.status, 0);
    EXPECT_EQ(numbers.out, "70 46 8 7 2 1 5\n37 21 8 7 2 0 7\n");
}

// The four files cover four outcomes: the header's image type is refused, a good file is read, the
// content is not recognised, and a path does not exist. Only the good file reaches stdout. Each of
// the other three gives exactly one stderr line, and any failure makes the exit status non-zero
// even though the rest are still reported.
TEST(PixioTool, InfoReportsRefusedFilesOnOneLine)
{
    const std::string good = Fixture("im_bgr.tga");
    TargaHeader h{.imageType = 32, .width = 2, .height = 1, .pixelDepth = 24};
    const std::string refused = TempPath("huffman.tga");
    WriteBytes(refused, MakeTarga(h, Bytes(4, 0)));
    const std::string unknown = TempPath("notes.txt");
    WriteBytes(unknown, {'h', 'e', 'l', 'l', 'o'});

    const Outcome outcome =
        Pixio("info -n '" + refused + "' '" + good + "' '" + unknown + "' '" + TempPath("gone.tga") + "'");
    EXPECT_NE(outcome.status, 0);
    EXPECT_EQ(outcome.out, "70 46 8 7 2 1 5\n");
    // The line count comes first, so that a failure that prints one message over several lines is
    // caught even when every expected phrase is present.
    EXPECT_EQ(Lines(outcome.err), 3u) << outcome.err;
    EXPECT_NE(outcome.err.find(refused + ": not a Targa file this program can read: the image type is unknown\n"),
              std::string::npos);
    EXPECT_NE(outcome.err.find(unknown + ": unknown image format"), std::string::npos);
    EXPECT_NE(outcome.err.find(TempPath("gone.tga") + ": no such file"), std::string::npos);
}

// Converted files show other programs the same picture the right way up.
TEST(PixioTool, ConvertKeepsThePictureUpright)
{
    // The three fixtures stored as im_ and ff_ bottom-first data include one top-first file. If a
    // conversion turned rows over or dropped the orientation, the pixels an outside reader sees in
    // the output would no longer match the input's.
    for (const std::string name : {"im_bgr_rle.tga", "ff_bgr_rle.tga", "im_bgra_top_rle.tga"}) {
        const std::string input = Fixture(name);
        const std::string output = TempPath("converted.tga");
        const Outcome outcome = Pixio("convert '" + input + "' '" + output + "'");
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(ReferencePixels(output, "bgr"), ReferencePixels(input, "bgr")) << name;
    }
}

TEST(PixioTool, ConvertToRawGivesTheRenderersRows)
{
    // Probing the factory tells the test whether FF_RAW has a class in this build. A null result
    // skips the test instead of failing it.
    std::unique_ptr<TImage> raw(pixio::CreateImage(FF_RAW));
    if (!raw)
        GTEST_SKIP() << "the raw class is not in the library yet";
    for (const std::string name : {"im_bgra_rle.tga", "ff_bgr_rle.tga"}) {
        const std::string input = Fixture(name);
        const std::string output = TempPath("frame.raw");
        const Outcome outcome = Pixio("convert '" + input + "' '" + output + "'");
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        // Only the im_bgra_rle.tga case passes true as the third argument of
        // FrameMatchesReference.
        EXPECT_TRUE(FrameMatchesReference(ReadBytes(output), input, name == "im_bgra_rle.tga")) << name;
    }
}

TEST(PixioTool, ConvertFailuresExitNonZeroWithOneLine)
{
    const std::string good = Fixture("im_bgr.tga");
    // The six commands are: a missing input, an output in a folder that does not exist, an unknown
    // output extension, convert without OUT, an unknown command, and info without files. Each must
    // exit non-zero and say so in exactly one line.
    const std::string cases[] = {
        "convert '" + TempPath("gone.tga") + "' '" + TempPath("out.tga") + "'",
        "convert '" + good + "' '" + TempPath("no/such/folder/out.tga") + "'",
        "convert '" + good + "' '" + TempPath("out.unknown") + "'",
        "convert '" + good + "'",
        "frobnicate",
        "info",
    };
    for (const std::string& arguments : cases) {
        const Outcome outcome = Pixio(arguments);
        EXPECT_NE(outcome.status, 0) << arguments;
        EXPECT_EQ(Lines(outcome.err), 1u) << arguments << ": " << outcome.err;
    }
}

// Asking for help is not an error: the usage text goes to stdout with status 0.
TEST(PixioTool, Help)
{
    const Outcome outcome = Pixio("--help");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.out.find("pixio info [-n] FILE..."), std::string::npos);
    EXPECT_NE(outcome.out.find("pixio convert IN OUT"), std::string::npos);
}

}  // namespace

namespace {

using namespace pixio::test;

// ffmpeg's testsrc source writes a single frame of the given size and pixel format as headerless
// raw video, and -y lets it overwrite an earlier file. If ffmpeg fails, the result is an empty
// string, which callers assert against before using it.
std::string RawFrame(const std::string& name, const std::string& pixelFormat, const std::string& size)
{
    const std::string path = TempPath(name);
    const bool made = Run("ffmpeg -loglevel error -y -f lavfi -i testsrc=size=" + size +
                          " -frames:v 1 -f rawvideo -pix_fmt " + pixelFormat + " '" + path + "'");
    return made ? path : std::string();
}

TEST(PixioToolFormats, InfoDescribesBmpSgiRawAndYuvFiles)
{
    const std::string files[] = {
        MakeFixture(BmpFixtures(), "im_bgr24.bmp"),
        MakeFixture(BmpFixtures(), "ff_bgra32_top_mb.bmp"),
        MakeFixture(SgiFixtures(), "ff_rgb16_rle.sgi"),
        MakeFixture(SgiFixtures(), "le_rgb8.sgi"),
        RawFrame("frame.raw", "bgra", "640x480"),
        RawFrame("frame.yuy2", "yuyv422", "720x576"),
    };
    std::string arguments = "info -n";
    for (const std::string& file : files) {
        // A fixture that could not be made would turn into an empty '' argument, so the test stops
        // here rather than blaming pixio for it.
        ASSERT_FALSE(file.empty());
        arguments += " '" + file + "'";
    }
    const Outcome numbers = Pixio(arguments);
    EXPECT_EQ(numbers.status, 0) << numbers.err;
    // The lines are in argument order: two BMPs, two SGIs, then the BGRA frame and the yuyv422
    // frame.
    EXPECT_EQ(numbers.out, "67 45 8 4 2 1 5\n"
                           "37 21 8 4 2 0 7\n"
                           "37 21 16 1 1 1 2\n"
                           "67 45 8 1 1 1 2\n"
                           "640 480 8 10 2 0 7\n"
                           "720 576 8 8 2 0 7\n");
    // files[2] is ff_rgb16_rle.sgi, so the word form shows the 16-bit depth and planar layout that
    // the numeric line gives as 16 and 1 1.
    const Outcome words = Pixio("info '" + files[2] + "'");
    EXPECT_EQ(words.out, files[2] + ": TSGIImage, 37 x 21, 16 bits, CM_RGB, IM_PLANAR, OR_BOTTOMLEFT\n");
}

// Every conversion keeps the picture as other programs show it.
TEST(PixioToolFormats, ConvertKeepsThePictureAcrossFormats)
{
    // ImageMagick's built-in rose: image, cropped to 68 x 45 with +repage so that no canvas offset
    // is kept, is written run-length encoded. It serves as both input and reference in the last
    // case.
    const std::string wideSgi = TempPath("wide.sgi");
    ASSERT_TRUE(pixio::test::Run("convert rose: -crop 68x45+0+0 +repage -compress RLE sgi:'" + wideSgi + "'"));
    const std::string raw = RawFrame("card.raw", "bgra", "720x576");
    ASSERT_FALSE(raw.empty());
    // The written files hold 8-bit B, G, R: one off where ImageMagick rounds
    // a 16-bit original that pixio cuts to its high byte.
    struct Case {
        std::string input, output, reference;
        int tolerance;
    };
    // Each case pairs an input with an output name whose extension chooses the written format, and
    // with the file whose pixels the output must match. In the last case that file is the input
    // itself.
    const Case cases[] = {
        {MakeFixture(BmpFixtures(), "im_bgr24_top.bmp"), "from_bmp.tga",
         ReferenceOf(BmpFixtures(), "im_bgr24_top.bmp"), 0},
        {MakeFixture(BmpFixtures(), "ff_bgra32_top_mb.bmp"), "from_bmp.sgi",
         ReferenceOf(BmpFixtures(), "ff_bgra32_top_mb.bmp"), 0},
        {MakeFixture(SgiFixtures(), "le_rgb16_rle.sgi"), "from_sgi.sgi",
         ReferenceOf(SgiFixtures(), "le_rgb16_rle.sgi"), 1},
        {wideSgi, "from_sgi.bmp", wideSgi, 0},
    };
    for (const Case& c : cases) {
        const std::string output = TempPath(c.output);
        const Outcome outcome = Pixio("convert '" + c.input + "' '" + output + "'");
        ASSERT_EQ(outcome.status, 0) << c.output << ": " << outcome.err;
        // The output is read back through ImageMagick as BGRA and compared with the reference,
        // allowing each case's tolerance.
        EXPECT_TRUE(FrameMatchesReference(ReferencePixels(output, "bgra"), c.reference, false,
                                          c.tolerance))
            << c.output;
    }

    // Raw frames go through other formats unchanged, and come out as the
    // renderer's rows.
    const std::string sgi = TempPath("from_raw.sgi");
    // raw -> SGI -> raw: the SGI must show the raw bytes as ImageMagick's BGRA rows, and
    // converting it back must give a byte-identical raw file.
    ASSERT_EQ(Pixio("convert '" + raw + "' '" + sgi + "'").status, 0);
    EXPECT_EQ(ReferencePixels(sgi, "bgra"), ReadBytes(raw));
    const std::string back = TempPath("from_sgi.raw");
    ASSERT_EQ(Pixio("convert '" + sgi + "' '" + back + "'").status, 0);
    EXPECT_EQ(ReadBytes(back), ReadBytes(raw));
}

// YUV frames come out as the renderer reads them; a frame written as YUV
// is a 4:2:2 frame of its size.
TEST(PixioToolFormats, YuvFramesInAndOut)
{
    // The frame is uyvy422 but saved as .yuv. Converting it both to BMP and to raw gives the same
    // BGRA pixels, so the two paths decode the YUV alike.
    const std::string yuv = RawFrame("card.yuv", "uyvy422", "720x576");
    ASSERT_FALSE(yuv.empty());
    const std::string bmp = TempPath("from_yuv.bmp"), raw = TempPath("from_yuv.raw");
    ASSERT_EQ(Pixio("convert '" + yuv + "' '" + bmp + "'").status, 0);
    ASSERT_EQ(Pixio("convert '" + yuv + "' '" + raw + "'").status, 0);
    EXPECT_EQ(ReferencePixels(bmp, "bgra"), ReadBytes(raw));

    const std::string out = TempPath("from_bmp.yuy2");
    ASSERT_EQ(Pixio("convert '" + bmp + "' '" + out + "'").status, 0);
    // A 4:2:2 frame has two bytes per pixel: 720 x 576 x 2 = 829,440 bytes, with no header.
    EXPECT_EQ(ReadBytes(out).size(), 720u * 576 * 2);
    // The written .yuy2 file reports the same numeric line as the yuyv422 frame from ffmpeg in the
    // info test.
    EXPECT_EQ(Pixio("info -n '" + out + "'").out, "720 576 8 8 2 0 7\n");
}

// Frames of every width become BMP files: rows not a multiple of 4 bytes
// long are padded, and ImageMagick reads back the frame pixio converts to
// raw.
TEST(PixioToolFormats, BmpOfAnOddWidthHoldsTheFrame)
{
    const std::string input = MakeFixture(SgiFixtures(), "im_rgb8.sgi");
    const std::string bmp = TempPath("odd.bmp");
    const std::string frame = TempPath("odd.raw");
    const Outcome outcome = Pixio("convert '" + input + "' '" + bmp + "'");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    ASSERT_EQ(Pixio("convert '" + input + "' '" + frame + "'").status, 0);
    // The raw frame gives the expected BGRA bytes. From index 3, every fourth byte (the alpha) is
    // set to 255, so the comparison expects opaque pixels from the BMP, whatever the raw frame
    // holds there.
    Bytes expected = ReadBytes(frame);
    for (size_t i = 3; i < expected.size(); i += 4)
        expected[i] = 255;
    EXPECT_EQ(ReferencePixels(bmp, "bgra"), expected);
}

}  // namespace
