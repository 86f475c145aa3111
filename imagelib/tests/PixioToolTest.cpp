// The pixio tool run as users run it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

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

TEST(PixioTool, InfoDescribesEachFile)
{
    const std::string bottom = Fixture("im_bgr_rle.tga");
    const std::string top = Fixture("ff_bgra.tga");
    const Outcome words = Pixio("info '" + bottom + "'");
    EXPECT_EQ(words.status, 0);
    EXPECT_EQ(words.out, bottom + ": TTGAImage, 70 x 46, 8 bits, CM_BGR, IM_PIXEL, OR_BOTTOMLEFT\n");

    const Outcome numbers = Pixio("info -n '" + bottom + "' '" + top + "'");
    EXPECT_EQ(numbers.status, 0);
    EXPECT_EQ(numbers.out, "70 46 8 7 2 1 5\n37 21 8 7 2 0 7\n");
}

TEST(PixioTool, InfoReportsRefusedFilesOnOneLine)
{
    const std::string good = Fixture("im_bgr.tga");
    TargaHeader h{.imageType = 2, .width = 2, .height = 1, .pixelDepth = 16};
    const std::string refused = TempPath("sixteen.tga");
    WriteBytes(refused, MakeTarga(h, Bytes(4, 0)));
    const std::string unknown = TempPath("notes.txt");
    WriteBytes(unknown, {'h', 'e', 'l', 'l', 'o'});

    const Outcome outcome =
        Pixio("info -n '" + refused + "' '" + good + "' '" + unknown + "' '" + TempPath("gone.tga") + "'");
    EXPECT_NE(outcome.status, 0);
    EXPECT_EQ(outcome.out, "70 46 8 7 2 1 5\n");
    EXPECT_EQ(Lines(outcome.err), 3u) << outcome.err;
    EXPECT_NE(outcome.err.find(refused + ": not a readable TTGAImage file"), std::string::npos);
    EXPECT_NE(outcome.err.find(unknown + ": unknown image format"), std::string::npos);
}

// Converted files show other programs the same picture the right way up.
TEST(PixioTool, ConvertKeepsThePictureUpright)
{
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
    std::unique_ptr<TImage> raw(pixio::CreateImage(FF_RAW));
    if (!raw)
        GTEST_SKIP() << "the raw class is not in the library yet";
    for (const std::string name : {"im_bgra_rle.tga", "ff_bgr_rle.tga"}) {
        const std::string input = Fixture(name);
        const std::string output = TempPath("frame.raw");
        const Outcome outcome = Pixio("convert '" + input + "' '" + output + "'");
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_TRUE(FrameMatchesReference(ReadBytes(output), input, name == "im_bgra_rle.tga")) << name;
    }
}

TEST(PixioTool, ConvertFailuresExitNonZeroWithOneLine)
{
    const std::string good = Fixture("im_bgr.tga");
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

TEST(PixioTool, Help)
{
    const Outcome outcome = Pixio("--help");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.out.find("pixio info [-n] FILE..."), std::string::npos);
    EXPECT_NE(outcome.out.find("pixio convert IN OUT"), std::string::npos);
}

}  // namespace
