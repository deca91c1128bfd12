// Opens the preview on the sample report, waits until every page exists and
// saves a picture of the whole window: a visual check of the viewer. With a
// text to find, types it in the find bar (Ctrl+F) from the page given, so
// the picture shows the marked matches.
#include "forms/F_Preview.h"
#include "forms/NumEdit.h"
#include "forms/preview/FindBar.h"
#include "forms/preview/PageViewer.h"
#include "platform/report/ScreenDevice.h"

#include "SampleReport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s out.png [zoom item] [page] [text to find]\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString zoom = argc > 2 ? QString::fromUtf8(argv[2]) : QString();
    const int page = argc > 3 ? std::atoi(argv[3]) : 1;
    const QString find = argc > 4 ? QString::fromUtf8(argv[4]) : QString();
    preview_test::SampleReport sample(150);
    novra::forms::TF_Preview preview;
    bool saved = false;
    QTimer::singleShot(0, &preview, [&] {
        const bool done = QTest::qWaitFor([&] { return preview.screenDevice() && preview.Executed && !preview.screenDevice()->running(); },
                        60000);
        if (!done)
            std::fprintf(stderr, "the report did not finish generating\n");
        if (!zoom.isEmpty())
            preview.AdrockComboBox1->setCurrentIndex(preview.AdrockComboBox1->findText(zoom));
        preview.ppViewer1->gotoPage(page);
        if (!find.isEmpty()) {
            QTest::keyClick(preview.NumEdit1, Qt::Key_F, Qt::ControlModifier);
            preview.Pnl_Localiza->edtLocaliza->setText(find);
            if (!QTest::qWaitFor([&] { return preview.Pnl_Localiza->search().complete(); }, 60000))
                std::fprintf(stderr, "the search did not complete in a minute\n");
        }
        QTest::qWait(300);
        saved = preview.grab().save(out);
        preview.close();
    });
    preview.Execute(sample.report);
    return saved ? 0 : 1;
}
