#pragma once
// Answers modal windows that appear while a test drives a nested loop: each
// time one is active, the callback sees it and decides what to do (it must
// close it, or the test ends on its ctest timeout).
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(QWidget *)> onModal, int intervalMs = 30)
    {
        timer_.setInterval(intervalMs);
        QObject::connect(&timer_, &QTimer::timeout, [this, onModal = std::move(onModal)] {
            // The same dialog may come back at once (a reused singleton), so
            // every tick that finds a modal window hands it over.
            if (QWidget *w = QApplication::activeModalWidget()) {
                ++seen_;
                onModal(w);
            }
        });
        timer_.start();
    }
    int seen() const { return seen_; }

private:
    QTimer timer_;
    int seen_ = 0;
};
