/*
 * Each accessor first asks the fault hook, then copies the media type out or in.
 */
#include "InputMediaProps.h"

#include "Faults.h"

namespace platform::mediawriter {

HResult InputMediaProps::GetType(Guid& type) const
{
    if (FaultInjected(Operation::GetType))
        return E_FAIL;
    type = mediaType.majortype;
    return S_OK;
}

HResult InputMediaProps::GetMediaType(MediaType& type) const
{
    if (FaultInjected(Operation::GetMediaType))
        return E_FAIL;
    type = mediaType;
    return S_OK;
}

HResult InputMediaProps::SetMediaType(const MediaType& type)
{
    if (FaultInjected(Operation::SetMediaType))
        return E_FAIL;
    // The stated format size must match its kind exactly; a rejected type returns E_INVALIDARG and
    // leaves the stored type unchanged.
    const bool videoInfo = type.formattype == WMFORMAT_VideoInfo && type.formatSize == kVideoInfoHeaderSize;
    const bool noFormat = type.formattype == kNullGuid && type.formatSize == 0;
    if (!videoInfo && !noFormat)
        return E_INVALIDARG;
    mediaType = type;
    return S_OK;
}

}  // namespace platform::mediawriter
