#pragma once
// A frame rate as the exact fraction the user meant. Rates are taken to three
// decimals; the broadcast rates just below a whole number (23.976, 29.97,
// 59.94, ...) are that number times 1000/1001. The QuickTime writer gets a
// time scale and frame duration that hold the rate exactly (600 whenever 600
// units make a whole number of frames), the Windows Media writer the
// fraction itself.
#include <cstdint>
#include <string>

class FrameRate {
public:
    explicit FrameRate(float rate);

    // Frames per second = Numerator() / Denominator(), in lowest terms.
    uint32_t Numerator() const { return numerator; }
    uint32_t Denominator() const { return denominator; }

    // The QuickTime track's time scale and the duration of one frame in it.
    int32_t TimeScale() const;
    int32_t FrameDuration() const;

    // The rate as written, up to three decimals ("23.976", "25", "12.5").
    std::string Text() const;
    // The length of frames frames in seconds.
    double Seconds(int64_t frames) const;

private:
    uint32_t numerator = 1;
    uint32_t denominator = 1;
    uint32_t thousandths = 1000;
};
