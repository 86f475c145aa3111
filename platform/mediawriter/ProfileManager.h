#pragma once
// The profile manager: loads system profiles by their identifiers.
#include <memory>

#include "MediaWriterTypes.h"
#include "Profile.h"
#include "ProfileManager2.h"

namespace platform::mediawriter {

class ProfileManager {
public:
    // The manager's second interface, owned by the caller.
    HResult QueryProfileManager2(std::unique_ptr<ProfileManager2>& manager2) const;
    // E_INVALIDARG for an identifier of no system profile.
    HResult LoadProfileByID(const Guid& id, std::unique_ptr<Profile>& profile) const;
};

HResult WMCreateProfileManager(std::unique_ptr<ProfileManager>& manager);

}  // namespace platform::mediawriter
