// The pixio tool on Cineon and DPX files: described, and converted to the
// renderer's frame and to each other.
#include <gtest/gtest.h>

#include <cstdlib>

#include "PackedFixtures.h"
#include "PackedTestSupport.h"

namespace {

using namespace pixio::test;

// Runs the pixio binary from the directory named by STROBIX_BIN_DIR and folds its error output
// into the returned text. Capture sets status to the exit status.
std::string Pixio(const std::string& arguments, int* status)
{
    const Bytes out = Capture(
        std::string(std::getenv("STROBIX_BIN_DIR")) + "/pixio " + arguments + " 2>&1", status);
    return std::string(out.begin(), out.end());
}

// Writes the named fixture from its PackedFixtures entry and returns the path of the written file.
std::string Fixture(const std::string& name)
{
    return MakeFixture(PackedFixtures(name), name);
}

TEST(PackedTool, InfoDescribesThePackedState)
{
    int status = -1;
    // Each path is single-quoted for the shell.
    const std::string out =
        Pixio("info -n '" + Fixture("im_rose.dpx") + "' '" + Fixture("im_bottom.dpx") + "' '" +
                  Fixture("bgr_rose.cin") + "' '" + Fixture("ff_card_le.dpx") + "'",
              &status);
    EXPECT_EQ(status, 0);
    // The tool prints one line per file, in argument order. im_rose.dpx and im_bottom.dpx differ
    // only in the sixth number.
    EXPECT_EQ(out, "70 46 10 3 2 0 2\n70 46 10 3 2 1 2\n70 46 10 2 2 0 5\n64 48 10 3 2 0 2\n");
}

// A refused file is told with the reader's reason.
TEST(PackedTool, RefusalsGiveTheReason)
{
    // A 2 x 2 DPX with 32-bit samples and twelve zero data words, which the reader refuses as
    // floating point.
    PackedPlan plan{.width = 2, .height = 2, .bitSize = 32};
    const std::string path = TempPath("float.dpx");
    WriteBytes(path, MakeDpx(plan, std::vector<uint32_t>(12, 0)));
    int status = -1;
    const std::string out = Pixio("convert '" + path + "' '" + TempPath("out.tga") + "'", &status);
    // Any nonzero exit status passes here. The exact message, which names the path, is checked
    // next.
    EXPECT_NE(status, 0);
    EXPECT_EQ(out, "pixio: " + path +
                       ": not a DPX file this program can read: floating-point samples are not "
                       "supported\n");
}

// The .raw output is the renderer's frame: the reference picture, top row
// first.
TEST(PackedTool, ConvertToRawGivesTheRenderersFrame)
{
    for (const std::string name : {"ff_card_be.dpx", "im_bottom.dpx", "le_right_rose.cin"}) {
        const std::string input = Fixture(name);
        const std::string output = TempPath("frame.raw");
        int status = -1;
        const std::string messages = Pixio("convert '" + input + "' '" + output + "'", &status);
        ASSERT_EQ(status, 0) << messages;
        // The reference decode of the fixture, reduced to the renderer's 8-bit B, G, R, A frame.
        Bytes expected = FrameOf(ReferenceSamples(ReferenceOf(PackedFixtures(name), name)));
        // The .raw output is top row first, so for im_bottom.dpx the expected frame's rows are
        // taken last to first before comparing.
        if (name == "im_bottom.dpx") {
            // One row is 70 pixels at 4 bytes each, so 280 bytes.
            const size_t row = 4 * 70;
            Bytes flipped;
            // The r-- > 0 form visits the last row down to row 0 without unsigned wrap-around.
            for (size_t r = expected.size() / row; r-- > 0;)
                flipped.insert(flipped.end(), expected.begin() + r * row,
                               expected.begin() + (r + 1) * row);
            expected = flipped;
        }
        EXPECT_TRUE(SamePixels(ReadBytes(output), expected, 4)) << name;
    }
}

// Converted files are standard big-endian files the reference tools read,
// holding the frame's 8-bit samples widened to 10 bits.
TEST(PackedTool, ConvertBetweenCineonAndDpx)
{
    struct Case {
        const char* input;
        const char* output;
    };
    for (const Case& c : {Case{"im_rose.cin", "out.dpx"}, Case{"ff_card_le.dpx", "out.cin"}}) {
        const std::string input = Fixture(c.input);
        const std::string output = TempPath(c.output);
        int status = -1;
        const std::string messages = Pixio("convert '" + input + "' '" + output + "'", &status);
        ASSERT_EQ(status, 0) << messages;
        // The output must be big-endian whatever byte order the input had.
        EXPECT_FALSE(IsLittleEndianFile(ReadBytes(output)));
        std::vector<uint16_t> expected = ReferenceSamples(input);
        for (uint16_t& s : expected)
            s = static_cast<uint16_t>(((s >> 2) << 2) | (s >> 8));
        EXPECT_EQ(ReferenceSamples(output), expected) << c.input;
    }
}

}  // namespace
