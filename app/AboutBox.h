#pragma once
// The about box: the program's version, what it does and where to find help.
#include "UserInterface.h"

class AboutBox {
public:
    // The box's texts and links.
    static platform::ui::AboutContent Content();
    // Shows the box modally through the user interface layer.
    static void Show();
};
