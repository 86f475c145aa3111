/*
 * Accepts only the 8.0 and 9.0 system profile versions, after the fault hook; it stores nothing.
 */
#include "ProfileManager2.h"

#include "Faults.h"

namespace platform::mediawriter {

HResult ProfileManager2::SetSystemProfileVersion(uint32_t version)
{
    if (FaultInjected(Operation::SetSystemProfileVersion))
        return E_FAIL;
    if (version != WMT_VER_8_0 && version != WMT_VER_9_0)
        return E_INVALIDARG;
    return S_OK;
}

}  // namespace platform::mediawriter
