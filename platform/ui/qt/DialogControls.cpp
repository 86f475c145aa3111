/*
 * Creates each control as a child of the given window and converts its dialog-unit rectangle to
 * pixels. The conversion uses a DialogUnits built from the window's font when DialogControls is
 * constructed, and the window is sized at that moment too. Every factory goes through Placed,
 * which sets the geometry and, only when a name is given, the object name. The window owns the
 * controls through Qt parenting, while DialogControls holds just a reference, so it can be a
 * short-lived local during construction.
 */
#include "DialogControls.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

template <typename Control>
Control* Placed(Control* control, QRect at, const char* name)
{
    control->setGeometry(at);
    if (name)
        control->setObjectName(name);
    return control;
}

}  // namespace

// The units come from window.font() here, so the font must already be set on the window; pixel
// sizes already placed are not recomputed if the font changes later.
DialogControls::DialogControls(QWidget& window, int width, int height) : window(window), units(window.font())
{
    window.setFixedSize(units.Size(width, height));
}

QLabel* DialogControls::Label(int x, int y, int width, int height, const QString& text, const char* name)
{
    return Placed(new QLabel(text, &window), units.Rect(x, y, width, height), name);
}

QLabel* DialogControls::BoxLabel(int x, int y, int width, int height, const QString& text)
{
    QLabel* label = Label(x, y, width, height, text);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit* DialogControls::Edit(int x, int y, int width, int height, const char* name, bool readOnly)
{
    QLineEdit* edit = Placed(new QLineEdit(&window), units.Rect(x, y, width, height), name);
    edit->setReadOnly(readOnly);
    return edit;
}

QPushButton* DialogControls::Button(int x, int y, int width, int height, const QString& text, const char* name)
{
    return Placed(new QPushButton(text, &window), units.Rect(x, y, width, height), name);
}

QRadioButton* DialogControls::Radio(int x, int y, int width, int height, const QString& text, const char* name)
{
    return Placed(new QRadioButton(text, &window), units.Rect(x, y, width, height), name);
}

void DialogControls::Group(int x, int y, int width, int height, const QString& title)
{
    // The group box is not returned; callers only need its frame and title.
    Placed(new QGroupBox(title, &window), units.Rect(x, y, width, height), nullptr);
}
