#pragma once
// A hyperlink label: blue and underlined, purple once it has been followed,
// with the hand cursor. A click opens its target through the shell layer;
// when that fails it tries its own text, then its fallback address, and
// beeps when none can be opened.
#include <QLabel>

class StaticLink : public QLabel {
    Q_OBJECT

public:
    static const QColor kUnvisited;
    static const QColor kVisited;

    StaticLink(const QString& text, QWidget* parent = nullptr);

    void SetTarget(const QString& address) { target = address; }
    void SetFallback(const QString& address) { fallback = address; }
    bool IsVisited() const { return visited; }
    // Opens the first address of the chain that can be opened; false, after
    // a beep, when none can.
    bool Follow();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetColor(const QColor& color);

    QString target;
    QString fallback;
    bool visited = false;
};
