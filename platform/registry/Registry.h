#pragma once
// The registry layer: the current user's and the machine's settings hives,
// kept as text files in the registry editor's export syntax (see
// HiveParser.h), with keys opened, read and written through RegistryKey.
//
// Writes are serialised by a lock beside each hive and replace the file in
// one rename, so that two processes writing at once both keep their changes
// and a reader never sees half a file. A corrupt hive reads as
// UnreadableHive (callers fall back to their defaults) and is never
// rewritten: every write to it fails until a person mends or removes it.
#include "FaultInjection.h"
#include "HivePaths.h"
#include "Registrar.h"
#include "RegistryKey.h"
#include "RegistryStatus.h"
