/*
 * Drives ModalAnswerer from a 5 ms timer. Each Tick first checks the deadline, reporting a missed
 * one once. It then answers an open message box through Answer; failing that, it closes the modal
 * window past the deadline, or else queues the test's step. Answer records the box's text and
 * clicks the button the rule names, or the default button once the deadline has passed.
 */
#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

ModalAnswerer::ModalAnswerer(Rule rule, std::chrono::seconds limit)
    : rule(std::move(rule)), deadline(std::chrono::steady_clock::now() + limit)
{
    QObject::connect(&timer, &QTimer::timeout, [this] { Tick(); });
    timer.start(5);
}

void ModalAnswerer::Tick()
{
    const bool expired = std::chrono::steady_clock::now() > deadline;
    if (expired && !reported) {
        ADD_FAILURE() << "a window was still open at the deadline";
        reported = true;
    }
    QWidget* modal = QApplication::activeModalWidget();
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box && box->isVisible()) {
        Answer(*box, expired);
        return;
    }
    // Past the deadline every window is closed, and every question gets
    // its default answer, until the test can end.
    if (expired) {
        if (modal)
            modal->close();
        return;
    }
    if (step)
        QTimer::singleShot(0, &timer, step);
}

void ModalAnswerer::Answer(QMessageBox& box, bool expired)
{
    seen.push_back(box.text());
    QAbstractButton* button = box.button(rule(box.text()));
    if (expired)
        button = box.defaultButton();
    if (!button) {
        ADD_FAILURE() << "no such button on: " << box.text().toStdString();
        // When the box lacks the rule's button, the first button is clicked instead so that the
        // box closes and the test can go on.
        button = box.buttons().value(0);
    }
    button->click();
}
