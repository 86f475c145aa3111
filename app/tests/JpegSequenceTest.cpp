// A sequence of JPEG frames (written by ImageMagick and cjpeg: baseline
// 4:2:0, 4:4:4, progressive, restart intervals) renders end to end, through
// the program in batch mode, into a QuickTime and a Windows Media movie
// whose decoded frames are the sources, upright.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "FrameFiles.h"
#include "MovieProbe.h"
#include "ProgramRun.h"

namespace {

constexpr unsigned kWidth = 64;
constexpr unsigned kHeight = 48;

uint32_t Top(int frame)
{
    return 0x2080F0 ^ (static_cast<uint32_t>(frame * 40 % 256) << 16);
}

uint32_t Bottom(int frame)
{
    return 0xF0E010 ^ static_cast<uint32_t>(frame * 40 % 256);
}

TEST(JpegSequence, RendersToBothMovieFormats)
{
    const std::string folder = framefiles::Folder("jpeg_sequence");
    // Each frame as a PPM picture first, then turned into JPEG another way.
    const char* const writers[] = {
        "convert %1$s.ppm -quality 92 %1$s.jpg",
        "convert %1$s.ppm -quality 92 -sampling-factor 1x1 %1$s.jpg",
        "convert %1$s.ppm -quality 92 -interlace JPEG %1$s.jpg",
        "cjpeg -quality 92 -restart 1B -outfile %1$s.jpg %1$s.ppm",
    };
    const int count = 4;
    for (int frame = 1; frame <= count; ++frame) {
        char base[512];
        std::snprintf(base, sizeof base, "%sshot.%04d", folder.c_str(), frame);
        const std::string ppm = std::string(base) + ".ppm";
        FILE* picture = std::fopen(ppm.c_str(), "wb");
        std::fprintf(picture, "P6\n%u %u\n255\n", kWidth, kHeight);
        const auto rgb = framefiles::TwoTone(kWidth, kHeight, Top(frame), Bottom(frame));
        std::fwrite(rgb.data(), 1, rgb.size(), picture);
        std::fclose(picture);
        char command[2048];
        std::snprintf(command, sizeof command, writers[frame - 1], base);
        ASSERT_EQ(std::system(command), 0) << command;
        std::remove(ppm.c_str());
    }
    const std::string script = folder + "script.txt";
    FILE* out = std::fopen(script.c_str(), "w");
    std::fprintf(out, "\"%sshot.####.jpg\"\t1\t%d\n", folder.c_str(), count);
    std::fclose(out);

    for (const std::string& movie : {folder + "jpeg.mov", folder + "jpeg.wmv"}) {
        const ProgramRun run = RunStrobix("--batch -s " + Quote(script) + " -o " + Quote(movie) + " --quality high");
        ASSERT_EQ(run.status, 0) << run.err;
        const auto frames = movieprobe::DecodeFrames(movie, kWidth, kHeight);
        ASSERT_EQ(frames.size(), size_t{count}) << movie;
        for (int frame = 1; frame <= count; ++frame) {
            const auto source = framefiles::ToBgra(framefiles::TwoTone(kWidth, kHeight, Top(frame), Bottom(frame)));
            EXPECT_GT(movieprobe::Psnr(frames[frame - 1], source), 30.0) << movie << " frame " << frame;
        }
    }
}

}  // namespace
