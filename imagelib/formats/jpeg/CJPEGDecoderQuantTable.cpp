/*
 * Stores a segment's 64 zig-zag steps at their natural positions and marks the table defined.
 */
#include "CJPEGDecoderQuantTable.h"

#include "ByteOrder.h"
#include "imaging/JpegBlock.h"

void CJPEGDecoderQuantTable::Init(const uint8_t* data, int precision)
{
    for (int k = 0; k < 64; ++k)
        steps[platform::imaging::kJpegNaturalOrder[k]] =
            precision ? pixio::LoadBE16(data + 2 * k) : data[k];
    defined = true;
}
