#pragma once
// The class factory of one creatable class (IClassFactory): creates
// ComObject<Object> instances and locks the module on request. One factory
// per class lives as long as the module; its own references are counted
// atomically, as the factory may be reached from any thread.
#include "ComObject.h"

#include <atomic>
#include <new>

namespace platform::objects {

class IClassFactory : public IUnknown {
public:
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

template <typename Object>
class ClassFactory final : public IClassFactory {
public:
    explicit ClassFactory(ModuleLock& module) : module(module) {}

    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (!(iid == IID_IUnknown) && !(iid == IID_IClassFactory))
            return E_NOINTERFACE;
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }

    // A reference to the factory keeps the module loaded, as its code runs.
    ULONG AddRef() override
    {
        module.Lock();
        return ++references;
    }
    ULONG Release() override
    {
        module.Unlock();
        return --references;
    }

    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* created = new (std::nothrow) ComObject<Object>(module);
        if (!created)
            return E_OUTOFMEMORY;
        created->AddRef();
        const HRESULT result = created->QueryInterface(iid, object);
        created->Release();
        return result;
    }

    HRESULT LockServer(bool lock) override
    {
        if (lock)
            module.Lock();
        else
            module.Unlock();
        return S_OK;
    }

private:
    ModuleLock& module;
    std::atomic<ULONG> references{0};
};

}  // namespace platform::objects
