#pragma once
// One colour component of a JPEG frame, for the decoder and the encoder: its
// frame parameters, its geometry, and its buffers (the coefficients of a
// buffered decode, the sample rows of the MCU rows in work, the rows the
// up-sampler or down-sampler fills).
#include <cstddef>
#include <cstdint>

#include "PixelMemory.h"

class CJPEGColorComponent {
public:
    // Frame parameters.
    int id = 0;
    int hSampling = 1;
    int vSampling = 1;
    int quantIndex = 0;
    int dcIndex = 0;
    int acIndex = 0;

    // Geometry: the component's own samples (the image's size scaled by its
    // sampling factors, rounded up), its blocks over whole MCUs, and the
    // factors by which the image's largest sampling exceeds its own (1 or 2).
    int width = 0;
    int height = 0;
    int blocksPerRow = 0;
    int blockRows = 0;
    int ratioH = 1;
    int ratioV = 1;

    // Running state of a scan, and the quantisation steps (natural order)
    // taken when the component's first scan begins.
    int dcPredictor = 0;
    uint16_t quant[64] = {};
    bool quantTaken = false;

    // The coefficients of every block, row by row, 64 a block (buffered
    // decoding only).
    pixio::ScratchBlock coefficients;
    // Sample rows: two slots of one MCU row each (8 x vSampling rows of
    // sampleStride bytes), so that one MCU row can be filtered with the next
    // at hand; the last row of the slot before; one full-width work row.
    pixio::ScratchBlock samples;
    size_t sampleStride = 0;
    pixio::ScratchBlock above;
    pixio::ScratchBlock work;

    // Sets the geometry for an image of width x height whose largest
    // sampling factors are maxH and maxV, MCUs mcuColumns x mcuRows.
    void SetGeometry(int imageWidth, int imageHeight, int maxH, int maxV, int mcuColumns, int mcuRows);
    int SlotRows() const { return 8 * vSampling; }
    uint8_t* SlotRow(int slot, int row) const
    {
        return samples.get() + (static_cast<size_t>(slot) * SlotRows() + row) * sampleStride;
    }
    int16_t* Block(int row, int column) const
    {
        return reinterpret_cast<int16_t*>(coefficients.get()) +
               (static_cast<size_t>(row) * blocksPerRow + column) * 64;
    }
};
