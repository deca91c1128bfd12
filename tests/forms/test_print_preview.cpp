/*
 * Checks that Preview opens a TF_Preview modally and leaves no preview window behind.
 */
#include "ModalHelper.h"
#include "forms/F_Preview.h"
#include "forms/F_Print_Form5.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

using novra::forms::TF_Print_Form5;
using novra::testing::ModalAnswerer;

namespace {
// Counts the top-level TF_Preview windows still alive.
int previewWindows()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<novra::forms::TF_Preview *>(w) != nullptr;
    return n;
}
} // namespace

TEST(PrintFormPreview, RunsModallyAndIsReleased)
{
    TF_Print_Form5 form;
    novra::report::Report report(QStringLiteral("ppReport"));
    bool sawPreview = false;
    // Rejects the modal window so Preview can return.
    ModalAnswerer answer([&](QWidget *w) {
        sawPreview = qobject_cast<novra::forms::TF_Preview *>(w) != nullptr;
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
    });
    form.Preview(report);
    EXPECT_TRUE(sawPreview);
    // Pending events are processed before counting, so a preview released after Preview returns is
    // gone by then.
    QApplication::processEvents();
    EXPECT_EQ(previewWindows(), 0);
}
