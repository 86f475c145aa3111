#pragma once
// A data object that offers a list of file paths under CF_HDROP, as the
// desktop shell hands a selection to a menu extension.
#include "ShellInterfaces.h"

#include <string>
#include <vector>

namespace platform::objects {

class DropDataObject : public IDataObject {
public:
    explicit DropDataObject(std::vector<std::string> paths) : paths(std::move(paths)) {}
    virtual ~DropDataObject() = default;

    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override { return ++references; }
    ULONG Release() override;

    // CF_HDROP with DVASPECT_CONTENT and TYMED_HGLOBAL: a medium holding a
    // new drop list. Any other format: E_FAIL (no such format).
    HRESULT GetData(const FORMATETC& format, STGMEDIUM& medium) override;

private:
    std::vector<std::string> paths;
    ULONG references = 1;
};

}  // namespace platform::objects
