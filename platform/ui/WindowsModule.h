#pragma once
// Loads the windows' backend from its run-time module, in the lib folder
// beside the program's bin folder. The toolkit and its dozens of libraries come in
// only with it, so a run without windows starts without them.
#include "UserInterface.h"

#include <memory>
#include <string>

namespace platform::ui {

class WindowsModule {
public:
    // The windows' backend; null when the module or its entry cannot be
    // loaded, with the loader's reason in failure.
    static std::unique_ptr<Backend> Load(const AboutContent& about, std::string& failure);
};

}  // namespace platform::ui
