#pragma once
// Stands in for the desktop shell around the menu extension: loads the
// library and calls its entry points in the shell's order.
#include "Exports.h"

#include <string>
#include <vector>

namespace seqmenuhost {

class SeqmenuHost {
public:
    SeqmenuHost() = default;
    ~SeqmenuHost();
    SeqmenuHost(const SeqmenuHost&) = delete;
    SeqmenuHost& operator=(const SeqmenuHost&) = delete;

    // Loads the library beside the program (../lib), else from the library
    // search path. False, with the reason printed, when it cannot be used.
    bool Load();

    // Initialize with the selection, QueryContextMenu, then InvokeCommand of
    // the menu's command when it offered one. False when it offered none or
    // an entry point failed.
    bool RunCommand(const std::vector<std::string>& paths);

    bool Register();
    bool Unregister();

private:
    bool Succeeded(const char* entryPoint, platform::objects::HRESULT result) const;

    void* library = nullptr;
    seqmenu::DllRegisterServerFn registerServer = nullptr;
    seqmenu::DllUnregisterServerFn unregisterServer = nullptr;
    seqmenu::DllGetClassObjectFn getClassObject = nullptr;
    seqmenu::DllCanUnloadNowFn canUnloadNow = nullptr;
};

}  // namespace seqmenuhost
