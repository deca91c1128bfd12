#pragma once
// Test helpers that answer the modal windows opened by the code under test.
// Nothing here waits forever: an unanswered window makes the ctest timeout
// fail the test.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace novra::testing {

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// While alive, hands every modal window that becomes active (up to `times`)
// to `action`. The polling timer only fires inside event loops, i.e. while
// the modal window runs.
class ModalAnswerer {
public:
    explicit ModalAnswerer(std::function<void(QWidget *)> action, int times = 1)
        : action_(std::move(action)), remaining_(times)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(5);
    }
    int answered() const { return answered_; }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || remaining_ == 0)
            return;
        --remaining_;
        ++answered_;
        action_(modal);
        if (remaining_ == 0)
            timer_.stop();
    }
    QTimer timer_;
    std::function<void(QWidget *)> action_;
    int remaining_;
    int answered_ = 0;
};

// Answers message boxes with `button` and records what each showed.
class BoxAnswerer {
public:
    explicit BoxAnswerer(QMessageBox::StandardButton button = QMessageBox::Ok, int times = 1)
        : answerer_([this, button](QWidget *w) { answer(w, button); }, times)
    {
    }
    const std::vector<SeenBox> &seen() const { return seen_; }
    bool any() const { return !seen_.empty(); }
    const SeenBox &last() const { return seen_.back(); }

private:
    void answer(QWidget *w, QMessageBox::StandardButton button)
    {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box) {
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->reject();
            return;
        }
        SeenBox s;
        s.title = box->windowTitle();
        s.text = box->text();
        s.icon = box->icon();
        for (QAbstractButton *b : box->buttons())
            s.buttons << b->text();
        seen_.push_back(s);
        if (QAbstractButton *b = box->button(button))
            b->click();
        else
            box->reject();
    }
    std::vector<SeenBox> seen_;
    ModalAnswerer answerer_;
};

} // namespace novra::testing
