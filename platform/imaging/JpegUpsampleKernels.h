#pragma once
// The versions of the up-sampling rows (JpegUpsample.h). The horizontal
// rows' two edge columns are the same in every version; the columns between
// them are the kernel's work.
#include <cstdint>

namespace platform::imaging {

// Output columns 2 x and 2 x + 1 for input columns from <= x < to; reads
// input columns from - 1 to to.
using H2V2Columns = void (*)(const uint8_t* near, const uint8_t* far, int from, int to, uint8_t* out);
void SampleUpH2V2Columns(const uint8_t* near, const uint8_t* far, int from, int to, uint8_t* out);
void SampleUpH2V2ColumnsSse2(const uint8_t* near, const uint8_t* far, int from, int to, uint8_t* out);
void SampleUpH2V2ColumnsAvx2(const uint8_t* near, const uint8_t* far, int from, int to, uint8_t* out);

// Output columns 2 x and 2 x + 1 of the horizontal row for input columns
// from <= x < to; reads input columns from - 1 to to.
using H2V1Columns = void (*)(const uint8_t* in, int from, int to, uint8_t* out);
void SampleUpH2V1Columns(const uint8_t* in, int from, int to, uint8_t* out);
void SampleUpH2V1ColumnsSse2(const uint8_t* in, int from, int to, uint8_t* out);
void SampleUpH2V1ColumnsAvx2(const uint8_t* in, int from, int to, uint8_t* out);
void SampleUpH2V1RowWith(const uint8_t* in, int width, uint8_t* out, H2V1Columns middle);
void SampleUpH2V1RowScalar(const uint8_t* in, int width, uint8_t* out);

void SampleUpH1V2RowScalar(const uint8_t* near, const uint8_t* far, int width, bool farAbove, uint8_t* out);
void SampleUpH1V2RowSse2(const uint8_t* near, const uint8_t* far, int width, bool farAbove, uint8_t* out);
void SampleUpH1V2RowAvx2(const uint8_t* near, const uint8_t* far, int width, bool farAbove, uint8_t* out);

// The whole 2 x 2 row with the middle columns of the given version.
void SampleUpH2V2RowWith(const uint8_t* near, const uint8_t* far, int width, uint8_t* out, H2V2Columns middle);
void SampleUpH2V2RowScalar(const uint8_t* near, const uint8_t* far, int width, uint8_t* out);

}  // namespace platform::imaging
