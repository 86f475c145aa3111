#pragma once
// What the windows' run-time module and the program that loads it agree on:
// the module's file name and its one entry, which makes the windows' backend
// (owned by the caller).
#include "UserInterface.h"

namespace platform::ui {

inline constexpr const char* kWindowsModuleFileName = "strobix-windows.so";
inline constexpr const char* kWindowsModuleEntry = "StrobixCreateWindowsBackend";
using WindowsModuleFactory = Backend* (*)(const AboutContent* about);

}  // namespace platform::ui
