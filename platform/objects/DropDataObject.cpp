/*
 * Serves a fixed list of paths as a data object. GetData builds a fresh DropList copy for each
 * request, and the receiver frees it with ReleaseStgMedium. The reference count starts at 1 and
 * deletes the object when it reaches zero.
 */
#include "DropDataObject.h"

#include <new>

namespace platform::objects {

void ReleaseStgMedium(STGMEDIUM& medium)
{
    delete medium.hGlobal;
    // Resets tymed and hGlobal, so releasing the same medium again deletes nothing.
    medium = STGMEDIUM{};
}

HRESULT DropDataObject::QueryInterface(const IID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!(iid == IID_IUnknown))
        return E_NOINTERFACE;
    *object = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
}

ULONG DropDataObject::Release()
{
    const ULONG left = --references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT DropDataObject::GetData(const FORMATETC& format, STGMEDIUM& medium)
{
    medium = STGMEDIUM{};
    if (format.cfFormat != CF_HDROP || format.dwAspect != DVASPECT_CONTENT || !(format.tymed & TYMED_HGLOBAL))
        return E_FAIL;
    medium.hGlobal = new (std::nothrow) DropList(paths);
    if (!medium.hGlobal)
        return E_OUTOFMEMORY;
    medium.tymed = TYMED_HGLOBAL;
    return S_OK;
}

}  // namespace platform::objects
