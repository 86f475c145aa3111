/*
 * Returns the library's version record, built on the first call only, whose text is picked from
 * kNames by the integer value of the chosen kernel set.
 */
#include "ImagingVersion.h"

#include "KernelChoice.h"

namespace platform::imaging {

const ImagingVersion& ImagingLibraryVersion()
{
    static const char* const kNames[] = {"strobix imaging 1.0.0 (plain)", "strobix imaging 1.0.0 (sse2)",
                                         "strobix imaging 1.0.0 (avx2)"};
    static const ImagingVersion version = {1, 0, 0, kNames[static_cast<int>(ChosenKernelSet())]};
    return version;
}

}  // namespace platform::imaging
