#pragma once
// A loaded system profile: which inputs a writer given this profile offers
// and the video stream's target bit rate.
#include "SystemProfiles.h"

namespace platform::mediawriter {

class Profile {
public:
    explicit Profile(const SystemProfile& description) : description(&description) {}
    const SystemProfile& Description() const { return *description; }

private:
    const SystemProfile* description;
};

}  // namespace platform::mediawriter
