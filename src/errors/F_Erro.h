#pragma once
// The module's error dialog and error handler: database messages are
// reworded by the database for the user, the original text stays available
// for support; online-accounting failures list their inconsistencies.
#include <QDialog>
#include <QString>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class QAction;

namespace novra::errors {

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget *parent = nullptr);

    // The application error handler: only the message of the error is used.
    void Translate(QObject *Sender, const QString &message);

    QString sMensagemTecnica;

    QPlainTextEdit *Memo1 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Copiarinformaestcnicas1 = nullptr;
    QAction *Fechar1 = nullptr;

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

    // The text that "Copiar informações técnicas" puts on the clipboard.
    QString technicalClipboardText() const;

private:
    void showTranslated(const QString &message);
    void showInconsistencies();
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
};

extern TF_Erro *F_Erro;

} // namespace novra::errors
