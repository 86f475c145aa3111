#pragma once
// The version of the imaging primitives, which the JPEG encoder names in the
// comment of every file it writes.
namespace platform::imaging {

struct ImagingVersion {
    int major;
    int minor;
    int build;
    const char* text;  // names the kernel set in use
};

const ImagingVersion& ImagingLibraryVersion();

}  // namespace platform::imaging
