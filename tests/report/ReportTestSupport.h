#pragma once
// Helpers for the report engine tests: a sink that keeps pages, the texts
// of pages in reading order, and a small sales fixture.
#include "platform/report/MemoryPipeline.h"
#include "platform/report/PageSink.h"
#include "platform/report/Report.h"
#include <QStringList>
#include <vector>

namespace reporttest {

struct KeepPages : novra::report::PageSink {
    std::vector<novra::report::Page> pages;
    void addPage(novra::report::Page &&p) override { pages.push_back(std::move(p)); }
};

struct PlacedText {
    int page;
    QRectF rect;
    QString text;
};

// Every text item, in reading order (page, top, left). Page-count texts are
// resolved with `pageCount`.
std::vector<PlacedText> textsOf(const std::vector<novra::report::Page> &pages, int pageCount = 0);
QStringList textList(const std::vector<novra::report::Page> &pages, int pageCount = 0);
// Texts of one visual line per entry, joined by single spaces.
QStringList lineList(const std::vector<novra::report::Page> &pages, int pageCount = 0);

// True when `wanted` occurs in `all` in this order (not necessarily adjacent);
// `missing` names the first one not found.
bool inOrder(const QStringList &all, const QStringList &wanted, QString *missing = nullptr);

std::vector<novra::report::Page> generate(novra::report::Report &report);

novra::db::Variant num(double v);
novra::db::Variant txt(const char *s);

} // namespace reporttest
