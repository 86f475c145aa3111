#pragma once
// The about box: the program's version, what it does and where to find help.
#include <string>

class AboutBox {
public:
    static std::string VersionText();
    // The box's texts, top to bottom, one per line.
    static std::string Text();
    // Shows the box modally through the user interface layer.
    static void Show();
};
