// The entry of the windows' run-time module: the program loads the module,
// and with it the toolkit, only when it shows windows.
#include "QtBackend.h"
#include "WindowsModuleEntry.h"

extern "C" __attribute__((visibility("default"))) platform::ui::Backend* StrobixCreateWindowsBackend(
    const platform::ui::AboutContent* about)
{
    return new platform::ui::QtBackend(about ? *about : platform::ui::AboutContent{});
}
