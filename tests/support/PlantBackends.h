#pragma once
// The plant a test runs on: the embedded database file, or its twin on the
// throwaway test server (same rows, made once per file). End-to-end tests
// take it as their parameter so the very same cases run on both.
#include "DemoPlantFile.h"
#include "PgTestDatabase.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace novra_test {

enum class Backend { Embedded, Server };

inline std::string backendName(const ::testing::TestParamInfo<Backend> &info)
{
    return info.param == Backend::Server ? "Server" : "Embedded";
}

// A database of its own on the test server holding the rows of a plant file.
inline std::unique_ptr<PgTestDatabase> serverTwin(const QString &plantFile)
{
    auto made = std::make_unique<PgTestDatabase>();
    sqlite3 *plant = nullptr;
    if (sqlite3_open_v2(plantFile.toUtf8().constData(), &plant, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(plant);
        throw std::runtime_error("cannot open " + plantFile.toStdString());
    }
    try {
        made->createPlantFrom(plant);
    } catch (...) {
        sqlite3_close(plant);
        throw;
    }
    sqlite3_close(plant);
    return made;
}

class PlantTwins {
public:
    // What the host's --db takes for the plant file on a backend. The
    // server's login password goes to the environment (PGPASSWORD), where
    // libpq finds it, never to the command line.
    QString databaseFor(Backend backend, const QString &plantFile)
    {
        if (backend == Backend::Embedded)
            return plantFile;
        auto &twin = twins_[plantFile];
        if (!twin)
            twin = serverTwin(plantFile);
        qputenv("PGPASSWORD", PgTestDatabase::loginPassword().toUtf8());
        // The host logs in as its --user, which wins over the string's.
        return twin->conninfo(QStringLiteral("novra"));
    }
    void clear() { twins_.clear(); }

private:
    std::map<QString, std::unique_ptr<PgTestDatabase>> twins_;
};

} // namespace novra_test

// In SetUp of a test parameterised by Backend: skips the server run when no
// test server was started.
#define NOVRA_SKIP_WITHOUT_SERVER(backend)                                                                             \
    if ((backend) == novra_test::Backend::Server && !novra_test::PgTestDatabase::serverConfigured())                 \
    GTEST_SKIP() << "NOVRA_PG_HOST is not set: no PostgreSQL test server"

namespace novra_test {

// The fixture of an end-to-end suite run on both backends: a temporary
// folder with the suite's plant file (made by makePlant in the suite's
// SetUpTestSuite), the file's server twin made on first use, and the backend
// of the case. Suite is the derived fixture, so that each has its own plant.
template <class Suite>
class BackendSuite : public ::testing::TestWithParam<Backend> {
protected:
    static void makePlant(const novra::plantdb::DemoOptions &options)
    {
        dir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir_->isValid());
        plant_ = makeDemoPlant(*dir_, options);
    }
    static void TearDownTestSuite()
    {
        twins_.clear();
        dir_.reset();
    }
    void SetUp() override
    {
        backend_ = GetParam();
        NOVRA_SKIP_WITHOUT_SERVER(backend_);
    }
    QString database() const { return twins_.databaseFor(backend_, plant_); }

    Backend backend_ = Backend::Embedded;
    static inline std::unique_ptr<QTemporaryDir> dir_;
    static inline QString plant_;
    static inline PlantTwins twins_;
};

} // namespace novra_test
