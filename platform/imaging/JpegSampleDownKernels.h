/*
 * Declares the scalar, SSE2 and AVX2 versions of the two down-sampling rows, which
 * JpegSampleDown.cpp lists for each kernel set; the vector versions finish each row's remainder
 * with the scalar one.
 */
#pragma once
// The versions of the down-sampling rows (JpegSampleDown.h).
#include <cstdint>

namespace platform::imaging {

void SampleDownH2V1RowScalar(const uint8_t* in, int width, uint8_t* out);
void SampleDownH2V1RowSse2(const uint8_t* in, int width, uint8_t* out);
void SampleDownH2V1RowAvx2(const uint8_t* in, int width, uint8_t* out);
void SampleDownH2V2RowScalar(const uint8_t* upper, const uint8_t* lower, int width, uint8_t* out);
void SampleDownH2V2RowSse2(const uint8_t* upper, const uint8_t* lower, int width, uint8_t* out);
void SampleDownH2V2RowAvx2(const uint8_t* upper, const uint8_t* lower, int width, uint8_t* out);

}  // namespace platform::imaging
