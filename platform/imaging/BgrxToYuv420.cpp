/*
 * Walks a BGRX picture two rows at a time and hands each row pair to a kernel chosen from three
 * versions by KernelSet. The default overload looks up the kernel for ChosenKernelSet() once and
 * reuses it, while the third overload lets a caller pass a specific kernel.
 */
#include "BgrxToYuv420.h"

#include "BgrxToYuv420Kernels.h"

namespace platform::imaging {
namespace {

constexpr KernelVersions<BgrxRowPairKernel> kVersions =
    STROBIX_KERNEL_VERSIONS(BgrxRowPairScalar, BgrxRowPairSse2, BgrxRowPairAvx2);

}  // namespace

BgrxRowPairKernel BgrxToYuv420Kernel(KernelSet set)
{
    return kVersions.For(set);
}

void BgrxToYuv420(const BgrxPicture& picture, const Yuv420Planes& planes)
{
    // Initialised on the first call only; later calls reuse this kernel.
    static const BgrxRowPairKernel chosen = BgrxToYuv420Kernel(ChosenKernelSet());
    BgrxToYuv420(picture, planes, chosen);
}

void BgrxToYuv420(const BgrxPicture& picture, const Yuv420Planes& planes, BgrxRowPairKernel kernel)
{
    for (int row = 0; row < picture.height; row += 2) {
        // The lone last row of an odd height pairs with itself.
        const int below = row + 1 < picture.height ? row + 1 : row;
        // Rows are addressed from topRow, so a negative rowStep walks a bottom-up buffer upward.
        const uint8_t* top = picture.topRow + picture.rowStep * row;
        const uint8_t* bottom = picture.topRow + picture.rowStep * below;
        // Row r writes chroma row r / 2. For example, a height of 5 visits rows 0, 2 and 4, and
        // row 4 pairs with itself for chroma row 2.
        kernel(top, bottom, picture.width, planes.y + planes.yStride * row, planes.y + planes.yStride * below,
               planes.u + planes.uStride * (row / 2), planes.v + planes.vStride * (row / 2));
    }
}

}  // namespace platform::imaging
