#pragma once
// A creatable object: Base implements the interfaces, this adds the
// reference count and holds a lock on the module while the object lives.
// Objects are used on one thread (apartment model), so the count is plain.
#include "ComTypes.h"
#include "ModuleLock.h"

#include <utility>

namespace platform::objects {

template <typename Base>
class ComObject final : public Base {
public:
    template <typename... Args>
    explicit ComObject(ModuleLock& module, Args&&... args) : Base(std::forward<Args>(args)...), module(module)
    {
        module.Lock();
    }
    ~ComObject() { module.Unlock(); }

    ULONG AddRef() override { return ++references; }
    ULONG Release() override
    {
        const ULONG left = --references;
        if (left == 0)
            delete this;
        return left;
    }

private:
    ModuleLock& module;
    ULONG references = 0;
};

}  // namespace platform::objects
