#pragma once
// The interfaces and records through which the desktop shell talks to a
// context-menu extension: the data object holding the selection, the
// extension's initialisation and its menu.
#include "ComTypes.h"
#include "DropList.h"

#include <cstdint>

namespace platform::objects {

class MenuModel;

inline constexpr uint16_t CF_HDROP = 15;
inline constexpr uint32_t DVASPECT_CONTENT = 1;
inline constexpr uint32_t TYMED_HGLOBAL = 1;

struct FORMATETC {
    uint16_t cfFormat = 0;
    const void* ptd = nullptr;
    uint32_t dwAspect = 0;
    int32_t lindex = 0;
    uint32_t tymed = 0;
};

// A medium handed out by a data object; the receiver gives it back with
// ReleaseStgMedium.
struct STGMEDIUM {
    uint32_t tymed = 0;
    DropList* hGlobal = nullptr;
};

void ReleaseStgMedium(STGMEDIUM& medium);

class IDataObject : public IUnknown {
public:
    virtual HRESULT GetData(const FORMATETC& format, STGMEDIUM& medium) = 0;

protected:
    ~IDataObject() = default;
};

class IShellExtInit : public IUnknown {
public:
    // folder and programKey stand for the shell's folder and registry key.
    virtual HRESULT Initialize(const void* folder, IDataObject* data, const void* programKey) = 0;

protected:
    ~IShellExtInit() = default;
};

// lpVerb is either a command offset (high bits zero, as MAKEINTRESOURCE
// makes it) or a verb string.
struct CMINVOKECOMMANDINFO {
    uint32_t cbSize = sizeof(CMINVOKECOMMANDINFO);
    uint32_t fMask = 0;
    void* hwnd = nullptr;
    const char* lpVerb = nullptr;
    const char* lpParameters = nullptr;
    const char* lpDirectory = nullptr;
    int nShow = 0;
};

inline const char* MakeIntResource(uint16_t offset)
{
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(offset));
}

inline constexpr uint32_t GCS_VERBA = 0;
inline constexpr uint32_t GCS_HELPTEXTA = 1;
inline constexpr uint32_t GCS_VALIDATEA = 2;
inline constexpr uint32_t GCS_VERBW = 4;
inline constexpr uint32_t GCS_HELPTEXTW = 5;
inline constexpr uint32_t GCS_VALIDATEW = 6;

class IContextMenu : public IUnknown {
public:
    virtual HRESULT QueryContextMenu(MenuModel* menu, uint32_t index, uint32_t firstCommand, uint32_t lastCommand,
                                     uint32_t flags) = 0;
    virtual HRESULT InvokeCommand(const CMINVOKECOMMANDINFO* info) = 0;
    // For the wide kinds, name points at char16_t characters and size counts
    // them.
    virtual HRESULT GetCommandString(uintptr_t command, uint32_t kind, uint32_t* reserved, char* name,
                                     uint32_t size) = 0;

protected:
    ~IContextMenu() = default;
};

inline constexpr IID IID_IShellExtInit = {0x000214E8, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IContextMenu = {0x000214E4, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

}  // namespace platform::objects
