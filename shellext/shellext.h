#pragma once
// The menu extension's one class: the file manager hands it the selection
// (Initialize), asks for its menu items (QueryContextMenu), their help texts
// (GetCommandString) and runs the chosen command (InvokeCommand).
#include "ShellInterfaces.h"

#include <string>
#include <vector>

namespace seqmenu {

class shellext : public platform::objects::IShellExtInit, public platform::objects::IContextMenu {
public:
    using HRESULT = platform::objects::HRESULT;

    HRESULT QueryInterface(const platform::objects::IID& iid, void** object) override;

    HRESULT Initialize(const void* folder, platform::objects::IDataObject* data, const void* programKey) override;

    HRESULT QueryContextMenu(platform::objects::MenuModel* menu, uint32_t index, uint32_t firstCommand,
                             uint32_t lastCommand, uint32_t flags) override;
    HRESULT InvokeCommand(const platform::objects::CMINVOKECOMMANDINFO* info) override;
    HRESULT GetCommandString(uintptr_t command, uint32_t kind, uint32_t* reserved, char* name,
                             uint32_t size) override;

    const std::vector<std::string>& SelectedPaths() const { return selectedPaths; }
    // The number of selected paths, or -1 when one of them is a folder (or
    // cannot be looked at); set by QueryContextMenu.
    int SelectionKind() const { return selectionKind; }

protected:
    ~shellext() = default;

private:
    std::vector<std::string> selectedPaths;
    int selectionKind = 0;
};

}  // namespace seqmenu
