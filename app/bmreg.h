#pragma once
// The settings record, read from the key "SOFTWARE\Quorvella\Strobix" of the
// current user's hive. The program only reads these values.
#include <string>

class bmreg {
public:
    bmreg();

    // Reads every value; an absent or unreadable value keeps its default.
    // Always true.
    bool Load();

    std::string lastdir;
    int bgdcolor;
    int txtcolor;
    float framerate;
    int savelastscript;
    std::string lastscript;
    int proxywidth;
};
