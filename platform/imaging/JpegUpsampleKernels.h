#pragma once
// The versions of the 2 x 2 up-sampling row (JpegUpsample.h). The row's two
// edge columns are the same in every version; the columns between them are
// the kernel's work.
#include <cstdint>

namespace platform::imaging {

// Output columns 2 x and 2 x + 1 for input columns from <= x < to; reads
// input columns from - 1 to to.
using H2V2Columns = void (*)(const uint8_t* near, const uint8_t* far, int from, int to, uint8_t* out);
void SampleUpH2V2Columns(const uint8_t* near, const uint8_t* far, int from, int to, uint8_t* out);
void SampleUpH2V2ColumnsSse2(const uint8_t* near, const uint8_t* far, int from, int to, uint8_t* out);
void SampleUpH2V2ColumnsAvx2(const uint8_t* near, const uint8_t* far, int from, int to, uint8_t* out);

// The whole row with the middle columns of the given version.
void SampleUpH2V2RowWith(const uint8_t* near, const uint8_t* far, int width, uint8_t* out, H2V2Columns middle);
void SampleUpH2V2RowScalar(const uint8_t* near, const uint8_t* far, int width, uint8_t* out);

}  // namespace platform::imaging
