#pragma once
// Plays the person in front of the windows: every few milliseconds it
// answers the message box that is open (recording its text) with the button
// the test's rule gives, or else runs the test's scripted step. A window
// still open after the deadline is a failure: the answerer closes it so that
// the test ends.
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>

class ModalAnswerer {
public:
    using Rule = std::function<QMessageBox::StandardButton(const QString& text)>;

    explicit ModalAnswerer(Rule rule, std::chrono::seconds deadline = std::chrono::seconds(30));

    // Called after every tick without an open message box, outside the tick
    // (a timer does not fire again while it is handled), so that the windows
    // a step opens are answered too; steps may nest.
    std::function<void()> step;
    // The texts of the message boxes answered, in order.
    QStringList seen;

private:
    void Tick();
    void Answer(QMessageBox& box, bool expired);

    Rule rule;
    QTimer timer;
    std::chrono::steady_clock::time_point deadline;
    bool reported = false;
};
