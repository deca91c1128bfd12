#pragma once
// Drives the built module through its four exports, as the host does, on a
// fresh demo plant database.
#include "HostSession.h"
#include "ModuleLoader.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class ModuleHarness {
public:
    ModuleHarness();
    ~ModuleHarness();

    static QString modulePath();
    // A demo plant shared by the tests of this process, copied per harness.
    static QString templatePlant();

    novra::host::HostSession session;
    novra::host::ModuleLoader module;
    novra::host::SessionOptions options;

    void writeRows(const std::vector<std::pair<QString, QString>> &rows);   // names without "*BDE*"
    void writeRawRow(const QString &name, int order, const QString &value);  // name as given
    void sync();
    int sessionRowCount(const QString &likePattern);

private:
    QTemporaryDir dir_;
};
