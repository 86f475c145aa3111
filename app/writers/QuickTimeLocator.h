#pragma once
// Where the client layer looks for the movie engine module "QuickTime.qts".
// Every folder returned ends with '/'.
#include <string>

namespace quicktime {

// The folder of the program's own libraries, which stands in for the
// system folder: "../lib/" beside the executable's folder.
std::string SystemFolder();

// The first folder to load from: that of a module of the name already
// loaded in the process; else the machine's values "QTSysDir", then
// "QuickTime.qts folder" of the key "Software\Apple Computer, Inc.\QuickTime",
// each only if the folder exists; else the system folder.
std::string FirstFolder();

// The folder tried when loading from first fails: the machine's value
// "QTExtDir" of the same key; without it, first itself, or its subfolder
// "QuickTime/" when first is the system folder.
std::string SecondFolder(const std::string& first);

}  // namespace quicktime
