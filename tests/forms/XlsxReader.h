#pragma once
// Reads a workbook back through openpyxl (read_xlsx.py), a reader that
// shares nothing with the module's writer.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <vector>

struct XlsxCell {
    QString type;      // "n", "s", "d", "b"; empty for an empty cell
    QJsonValue value;
    double serial = 0; // dates: the spreadsheet's day count
    QString format;
};

struct XlsxSheet {
    QString name;
    QJsonArray rows;
    QJsonObject widths;   // column letter -> width, for columns given one

    XlsxCell cell(int row, int column) const
    {
        XlsxCell c;
        const QJsonArray r = rows.at(row).toArray();
        const QJsonObject o = r.at(column).toObject();
        c.type = o.value(QStringLiteral("t")).toString();
        c.value = o.value(QStringLiteral("v"));
        c.serial = o.value(QStringLiteral("serial")).toDouble();
        c.format = o.value(QStringLiteral("f")).toString();
        return c;
    }
    int rowCount() const { return int(rows.size()); }
    // Index of the first-row cell holding that text; -1 when none.
    int column(const QString &heading) const
    {
        const QJsonArray first = rows.at(0).toArray();
        for (int c = 0; c < first.size(); ++c)
            if (first.at(c).toObject().value(QStringLiteral("v")).toString() == heading)
                return c;
        return -1;
    }
};

struct XlsxBook {
    QString error;   // the reader's complaint; empty when it read the file
    std::vector<XlsxSheet> sheets;

    QStringList names() const
    {
        QStringList n;
        for (const XlsxSheet &s : sheets)
            n << s.name;
        return n;
    }
};

inline XlsxBook readXlsx(const QString &path)
{
    XlsxBook book;
    QProcess p;
    // Debian's interpreter, which has python3-openpyxl.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    p.start(python, {QStringLiteral(NOVRA_READ_XLSX), path});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        book.error = QStringLiteral("reader failed: ") + QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        return book;
    }
    const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    for (const QJsonValue &s : root.value(QStringLiteral("sheets")).toArray()) {
        const QJsonObject o = s.toObject();
        book.sheets.push_back({o.value(QStringLiteral("name")).toString(), o.value(QStringLiteral("rows")).toArray(),
                               o.value(QStringLiteral("widths")).toObject()});
    }
    return book;
}
