#pragma once
// Makes the controls of a window from its layout in dialog units: each a
// child of the window at its place, named (where given) so that tests can
// find it.
#include "DialogUnits.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

class DialogControls {
public:
    // Sizes the window to width x height dialog units of its font.
    DialogControls(QWidget& window, int width, int height);

    const DialogUnits& Units() const { return units; }
    QLabel* Label(int x, int y, int width, int height, const QString& text, const char* name = nullptr);
    // "Current:" and "Total:" of the render window: bordered, right-aligned.
    QLabel* BoxLabel(int x, int y, int width, int height, const QString& text);
    QLineEdit* Edit(int x, int y, int width, int height, const char* name, bool readOnly = false);
    QPushButton* Button(int x, int y, int width, int height, const QString& text, const char* name);
    QRadioButton* Radio(int x, int y, int width, int height, const QString& text, const char* name);
    void Group(int x, int y, int width, int height, const QString& title);

private:
    QWidget& window;
    DialogUnits units;
};
