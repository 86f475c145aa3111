/*
 * Implements the context-menu object. Initialize reads the selected paths from the data object's
 * drop list, and QueryContextMenu sorts them into selectionKind, adding the command only for one
 * or more plain files. InvokeCommand and GetCommandString act on that stored kind, so
 * QueryContextMenu must run first; until it does, selectionKind keeps its earlier value, 0 on a
 * new object. The command hands the paths to Handoff: one file to SingleFile, several to
 * MultiFile.
 */
#include "shellext.h"

#include "Files.h"
#include "Handoff.h"
#include "Messages.h"
#include "Resources.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace seqmenu {
using namespace platform::objects;

namespace {

// Paths longer than this are skipped, never cut short.
constexpr uint32_t kPathBuffer = PATH_MAX;

void CopyNarrow(const std::string& text, char* buffer, uint32_t size)
{
    if (size == 0)
        return;
    // At most size - 1 characters are copied and a terminator is always added, so a 26-character
    // text in a 10-character buffer keeps 9 and a NUL; size 0 writes nothing.
    const size_t copied = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
}

void CopyWide(const std::string& text, char16_t* buffer, uint32_t size)
{
    if (size == 0)
        return;
    const size_t copied = std::min<size_t>(text.size(), size - 1);
    // Each byte is widened by value, which leaves ASCII text such as these messages unchanged.
    for (size_t i = 0; i < copied; ++i)
        buffer[i] = static_cast<unsigned char>(text[i]);
    buffer[copied] = u'\0';
}

}  // namespace

HRESULT shellext::QueryInterface(const IID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // IUnknown is answered through the IShellExtInit base, so every query for it returns the same
    // pointer; the reference is added through that same base.
    if (iid == IID_IUnknown || iid == IID_IShellExtInit)
        *object = static_cast<IShellExtInit*>(this);
    else if (iid == IID_IContextMenu)
        *object = static_cast<IContextMenu*>(this);
    else
        return E_NOINTERFACE;
    static_cast<IShellExtInit*>(this)->AddRef();
    return S_OK;
}

HRESULT shellext::Initialize(const void*, IDataObject* data, const void*)
{
    selectedPaths.clear();
    // A null data object leaves an empty selection and still succeeds, and QueryContextMenu then
    // offers no command.
    if (!data)
        return S_OK;
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium;
    if (FAILED(data->GetData(format, medium)))
        return E_FAIL;
    const uint32_t count = DragQueryFile(medium.hGlobal, DropList::kCount, nullptr, 0);
    std::vector<char> buffer(kPathBuffer);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t length = DragQueryFile(medium.hGlobal, i, nullptr, 0);
        // A path of length 0, or one needing PATH_MAX or more characters with its terminator, is
        // skipped, not cut; the rest are stored with the queried length.
        if (length == 0 || length >= kPathBuffer)
            continue;
        DragQueryFile(medium.hGlobal, i, buffer.data(), kPathBuffer);
        selectedPaths.emplace_back(buffer.data(), length);
    }
    ReleaseStgMedium(medium);
    return S_OK;
}

HRESULT shellext::QueryContextMenu(MenuModel* menu, uint32_t index, uint32_t firstCommand, uint32_t, uint32_t)
{
    if (!menu)
        return E_INVALIDARG;
    // Three image files give 3 and an empty selection gives 0; any folder, or a path IsFolder
    // cannot answer, gives -1.
    selectionKind = static_cast<int>(std::min<size_t>(selectedPaths.size(), INT_MAX));
    for (const std::string& path : selectedPaths) {
        const std::optional<bool> folder = platform::files::IsFolder(path);
        if (!folder || *folder) {
            selectionKind = -1;
            break;
        }
    }
    const MenuBitmap& bitmap = MenuBitmapResource();
    menu->InsertMenu(index, MF_SEPARATOR, 0, "");
    uint16_t inserted = 0;
    if (selectionKind >= 1) {
        menu->InsertMenu(index + 1, MF_BYPOSITION | MF_STRING, firstCommand, messages::kMenuItem);
        menu->SetMenuItemBitmaps(index + 1, MF_BYPOSITION | MF_BITMAP, &bitmap, &bitmap);
        inserted = 1;
    }
    menu->InsertMenu(index + 1 + inserted, MF_SEPARATOR, 0, "");
    // This is the count of items added: two separators plus the command when it was inserted, so 3
    // or 2.
    return MakeSuccess(2 + inserted);
}

HRESULT shellext::InvokeCommand(const CMINVOKECOMMANDINFO* info)
{
    if (!info)
        return E_INVALIDARG;
    // A verb with bits above the low 16 is a string, not a command offset, and is refused; any
    // integer verb runs the command.
    if (reinterpret_cast<uintptr_t>(info->lpVerb) >> 16 != 0)
        return E_INVALIDARG;
    // A kind of 0 or -1 runs nothing but still succeeds.
    if (selectionKind == 1)
        Handoff::SingleFile(selectedPaths.front());
    else if (selectionKind > 1)
        Handoff::MultiFile(selectedPaths);
    return S_OK;
}

HRESULT shellext::GetCommandString(uintptr_t command, uint32_t kind, uint32_t*, char* name, uint32_t size)
{
    const bool narrow = kind == GCS_VERBA || kind == GCS_HELPTEXTA;
    const bool wide = kind == GCS_VERBW || kind == GCS_HELPTEXTW;
    // Kinds other than verb and help text, and a null buffer, return S_OK with nothing written.
    if ((!narrow && !wide) || !name)
        return S_OK;
    std::string text;
    // Only command 0 has text, and any other gets just a terminator. One selected file gets the
    // longer help text; every other kind gets the menu item's name.
    if (command == 0)
        text = selectionKind == 1 ? messages::kHelpOneFile : messages::kMenuItem;
    if (narrow)
        CopyNarrow(text, name, size);
    else
        CopyWide(text, reinterpret_cast<char16_t*>(name), size);
    return S_OK;
}

}  // namespace seqmenu
