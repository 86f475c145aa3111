/*
 * Derives from one font the two base sizes that turn dialog units into pixels, and rounds each
 * conversion to the nearest pixel.
 */
#include "DialogUnits.h"

#include <QFontDatabase>
#include <QFontMetrics>

DialogUnits::DialogUnits(const QFont& font)
{
    // The average width of the 52 Latin letters, rounded, and the font's
    // line height.
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // letters / 26 is twice the average width, so adding 1 and halving rounds it: a 338-pixel
    // string gives 13, then 7.
    baseX = (letters / 26 + 1) / 2;
    baseY = metrics.height();
}

int DialogUnits::X(int units) const
{
    // Adding half the divisor rounds to the nearest pixel: 10 units at baseX 7 give (70 + 2) / 4 =
    // 18.
    return (units * baseX + 2) / 4;
}

int DialogUnits::Y(int units) const
{
    return (units * baseY + 4) / 8;
}

QRect DialogUnits::Rect(int x, int y, int width, int height) const
{
    return QRect(X(x), Y(y), X(width), Y(height));
}

QSize DialogUnits::Size(int width, int height) const
{
    return QSize(X(width), Y(height));
}

QFont DialogUnits::WindowFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}
