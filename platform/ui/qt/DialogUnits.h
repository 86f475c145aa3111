#pragma once
// Dialog units: window layouts are given in units of a quarter of the font's
// average character width and an eighth of its height, so that they scale
// with the font. This converts them to pixels for one font.
#include <QFont>
#include <QRect>
#include <QSize>

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    QRect Rect(int x, int y, int width, int height) const;
    QSize Size(int width, int height) const;
    int X(int units) const;
    int Y(int units) const;

    // The 8-point sans-serif font of the system that all windows use.
    static QFont WindowFont();

private:
    int baseX;
    int baseY;
};
