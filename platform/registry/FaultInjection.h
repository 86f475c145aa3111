#pragma once
// Test hook: makes registry operations fail on demand, so that every failure
// a caller reports can be shown to appear.
#include "RegistryStatus.h"

namespace platform::registry {

enum class FaultPoint {
    Open,   // RegistryKey::Create and RegistryKey::Open
    Read,   // QueryValueSize and QueryValue
    Write,  // SetString, DeleteValue and DeleteSubKey
};

// The next count operations at point return status without touching a hive.
void FailNext(FaultPoint point, int count, Status status);

// Drops every pending fault.
void ClearFaults();

// Used by the layer: the status of a pending fault at point (consuming it),
// or Success when none is pending.
Status TakeFault(FaultPoint point);

}  // namespace platform::registry
