#pragma once
// The preview's find bar, at the bottom of the window: a text box, "Anterior",
// "Próximo" and the count of matches ("3 de 41"; "12 de 40+" while pages are
// still to be searched). Typing searches the pages from the one shown; Enter
// goes to the next match and Shift+Enter to the previous one, turning the
// viewer's page as its own buttons would. While the bar is open, Esc anywhere
// in the window closes the bar and nothing else.
#include "forms/preview/PageSearch.h"

#include <QFrame>

class QLabel;
class QLineEdit;
class QToolButton;

namespace novra::report {
class ScreenDevice;
}

namespace novra::forms {

class PageViewer;

class FindBar : public QFrame {
    Q_OBJECT
public:
    // Hidden until opened.
    FindBar(PageViewer *viewer, QWidget *window);
    ~FindBar() override;

    void setDevice(report::ScreenDevice *device);   // not owned
    PageSearch &search() { return search_; }

    void openBar();    // shows the bar and puts the focus in the text box
    void closeBar();   // hides it and takes the marks off the page

    // Components, named as their objectName.
    QLabel *lblLocaliza = nullptr;
    QLineEdit *edtLocaliza = nullptr;
    QToolButton *btnAnterior = nullptr;
    QToolButton *btnProximo = nullptr;
    QLabel *lblOcorrencias = nullptr;
    QToolButton *btnFecharLocaliza = nullptr;

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void queryEdited();
    void showCurrent();
    void refreshHighlights();
    void updateCount();

    PageViewer *viewer_;
    PageSearch search_;
};

} // namespace novra::forms
