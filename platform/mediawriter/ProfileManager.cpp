/*
 * Each call consults the fault hook before doing its work, then hands a newly made object to the
 * caller's pointer, which keeps its old value on failure.
 */
#include "ProfileManager.h"

#include "Faults.h"

namespace platform::mediawriter {

HResult WMCreateProfileManager(std::unique_ptr<ProfileManager>& manager)
{
    if (FaultInjected(Operation::CreateProfileManager))
        return E_FAIL;
    manager = std::make_unique<ProfileManager>();
    return S_OK;
}

HResult ProfileManager::QueryProfileManager2(std::unique_ptr<ProfileManager2>& manager2) const
{
    if (FaultInjected(Operation::QueryProfileManager2))
        return E_FAIL;
    manager2 = std::make_unique<ProfileManager2>();
    return S_OK;
}

HResult ProfileManager::LoadProfileByID(const Guid& id, std::unique_ptr<Profile>& profile) const
{
    if (FaultInjected(Operation::LoadProfileByID))
        return E_FAIL;
    // An identifier with no matching system profile yields E_INVALIDARG; the profile refers to the
    // description found rather than a copy.
    const SystemProfile* description = FindSystemProfile(id);
    if (!description)
        return E_INVALIDARG;
    profile = std::make_unique<Profile>(*description);
    return S_OK;
}

}  // namespace platform::mediawriter
