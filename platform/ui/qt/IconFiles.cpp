// Writes the program's icon as the PNG files a desktop looks for, one per
// size: FOLDER/hicolor/NxN/apps/strobix.png. The build runs it, and the files
// are installed with the program.
#include "AppIcon.h"

#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: strobix-icon-files FOLDER\n");
        return 2;
    }
    for (int size : AppIcon::kSizes) {
        const QString folder = QString("%1/hicolor/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        if (!QDir().mkpath(folder) || !AppIcon::Draw(size).save(folder + "/strobix.png", "PNG")) {
            std::fprintf(stderr, "strobix-icon-files: could not write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
