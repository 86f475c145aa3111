/*
 * Scales the Annex K table for the quality in zig-zag order, then scatters it into natural order.
 */
#include "CJPEGEncoderQuantTable.h"

#include "imaging/JpegBlock.h"
#include "imaging/JpegStandardTables.h"

void CJPEGEncoderQuantTable::Init(int index, int quality)
{
    platform::imaging::ScaledJpegQuantTable(index, quality, zigzag);
    for (int k = 0; k < 64; ++k)
        steps[platform::imaging::kJpegNaturalOrder[k]] = zigzag[k];
}
