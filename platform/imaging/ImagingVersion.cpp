#include "ImagingVersion.h"

#include "KernelChoice.h"

namespace platform::imaging {

const ImagingVersion& ImagingLibraryVersion()
{
    static const ImagingVersion version = {
        1, 0, 0,
        ChosenKernelSet() == KernelSet::Vector ? "strobix imaging 1.0.0 (vector)" : "strobix imaging 1.0.0 (plain)"};
    return version;
}

}  // namespace platform::imaging
