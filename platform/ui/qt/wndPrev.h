#pragma once
// The render window's preview: the current frame fitted into the control,
// centred, its aspect ratio that of the render's frame bitmap, drawn with
// smooth scaling.
#include "UserInterface.h"

#include <QFrame>
#include <QRect>
#include <QSize>

class wndPrev : public QFrame {
    Q_OBJECT

public:
    explicit wndPrev(QWidget* parent = nullptr);

    // The frame to show from now on; its pixels must stay valid until the
    // next call.
    void SetFrame(const platform::ui::PreviewFrame& frame);

    // Where the frame goes in a client area of size client: the full height
    // (or width) with bars on the other sides, and a frame with fewer rows
    // than the bitmap shrunk in proportion from the top. Empty when there is
    // nothing to draw.
    static QRect FitRect(QSize client, const platform::ui::PreviewFrame& frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The image's rows that the buffer holds, at most the bitmap's rows.
    static int RowsShown(const platform::ui::PreviewFrame& frame);

    platform::ui::PreviewFrame frame;
};
