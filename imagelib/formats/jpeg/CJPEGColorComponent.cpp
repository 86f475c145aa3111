/*
 * Derives a component's sample size, block grid and up-sampling ratios from the frame's sampling
 * factors.
 */
#include "CJPEGColorComponent.h"

namespace {

int CeilDiv(int64_t value, int64_t divisor)
{
    return static_cast<int>((value + divisor - 1) / divisor);
}

}  // namespace

void CJPEGColorComponent::SetGeometry(int imageWidth, int imageHeight, int maxH, int maxV,
                                      int mcuColumns, int mcuRows)
{
    // For a 101-pixel-wide image with maxH 2 and hSampling 1, width is ceil(101 / 2) = 51 and
    // ratioH is 2.
    width = CeilDiv(int64_t{imageWidth} * hSampling, maxH);
    height = CeilDiv(int64_t{imageHeight} * vSampling, maxV);
    blocksPerRow = mcuColumns * hSampling;
    blockRows = mcuRows * vSampling;
    ratioH = maxH / hSampling;
    ratioV = maxV / vSampling;
    sampleStride = static_cast<size_t>(blocksPerRow) * 8;
}
