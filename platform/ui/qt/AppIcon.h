#pragma once
// The program's icon, drawn here: a strip of film whose three frames show a
// ball in flight, on a rounded square. The same drawing serves the windows,
// the tray and the icon files installed with the program.
#include <QIcon>
#include <QImage>

class AppIcon {
public:
    // The sizes desktops ask for.
    static constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

    // The icon at size x size pixels.
    static QImage Draw(int size);
    // The icon at every size of kSizes.
    static QIcon Icon();
};
