#pragma once
// The profile manager's second interface: chooses which set of system
// profiles the manager offers.
#include <cstdint>

#include "MediaWriterTypes.h"

namespace platform::mediawriter {

class ProfileManager2 {
public:
    // Accepts WMT_VER_8_0 and WMT_VER_9_0. The profiles of the capability
    // table belong to both sets, so the choice changes nothing else here.
    HResult SetSystemProfileVersion(uint32_t version);
};

}  // namespace platform::mediawriter
