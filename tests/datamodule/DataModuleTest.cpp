// The shared data module: the connect handler on a connection of its own,
// SetEmpresa, and the localizer file beside the program.
#include "datamodule/DataModule_Library.h"
#include "datamodule/Localizer.h"
#include "platform/db/Query.h"
#include "plantdb/PlantDb.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using novra::datamodule::TDataModule_Library;

namespace {

// Builds a demo plant database with 200 labels in a temporary folder and keeps only its path.
// Members initialize in declaration order, so dir exists before path asks it for a file name.
struct Plant {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("plant.db"));
    Plant()
    {
        // Installed before openPlant opens the file, so the extension is already in place for the
        // first connection as well as for the later ones.
        novra::plantdb::installAutoExtension();
        novra::plantdb::DemoOptions demo;
        demo.labels = 200;
        // The handle openPlant returns is closed at once; the tests reach the plant only through
        // its path, by way of the SERVER NAME parameter.
        sqlite3_close_v2(novra::plantdb::openPlant(path, true, demo));
        // From here on, each new connection passes its sqlite3 handle and user name to login. The
        // tests that follow depend on that login running on their own connections.
        novra::db::Database::setConnectionSetup([](sqlite3 *db, const QString &user) { novra::plantdb::login(db, user); });
    }
};

// Reads the session's company through the connection named Data_Base. A null company becomes -1,
// so it cannot be mistaken for a real code such as 1.
double currentCompany()
{
    novra::db::Query q(QStringLiteral("Data_Base"));
    q.setSqlText(QStringLiteral("select NOVRA.PKG_NOVRA.Get_Empresa EMPRESA from dual"));
    q.open();
    return q.fieldByName(QStringLiteral("EMPRESA")).isNull() ? -1 : q.fieldByName(QStringLiteral("EMPRESA")).asFloat();
}

} // namespace

// One case per default-company setting: the extra parameter line, and the company currentCompany
// must read right after the connection opens.
struct CompanyCase {
    QString parameterLine;   // empty: no DEFAULT COMPANY at all
    double expected;
};

class OwnConnection : public ::testing::TestWithParam<CompanyCase> {};

TEST_P(OwnConnection, ConnectHandlerEnablesRoleSetsFormatsAndCompany)
{
    Plant plant;
    TDataModule_Library dm;
    QStringList params = {QStringLiteral("SERVER NAME=") + plant.path, QStringLiteral("USER NAME=NOVRA")};
    // The line is appended only when the case has one, so the empty case tests a missing DEFAULT
    // COMPANY rather than an empty value.
    if (!GetParam().parameterLine.isEmpty())
        params << GetParam().parameterLine;
    dm.Database1().setParams(params);
    dm.Database1().open();   // the role password comes from "<plant>.role"
    EXPECT_EQ(currentCompany(), GetParam().expected);

    novra::db::Query q(QStringLiteral("Data_Base"));
    q.setSqlText(QStringLiteral("select to_char(1.5) n from dual"));
    q.open();
    // The query finds the connection by the name Data_Base. "1,5" shows that the connect handler
    // gave the session a comma as its decimal separator.
    EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asString(), QStringLiteral("1,5")) << "session formats set";

    // SetEmpresa changes the company on the session that is already open, so 3 is read whatever
    // default the case started with.
    dm.SetEmpresa(3);
    EXPECT_EQ(currentCompany(), 3);
    dm.Database1().detach();
}

// "DEFAULT COMPANY=7" gives 7. Both no line at all and the non-numeric "sete" give 1.
INSTANTIATE_TEST_SUITE_P(DefaultCompany, OwnConnection,
                         ::testing::Values(CompanyCase{QStringLiteral("DEFAULT COMPANY=7"), 7}, CompanyCase{QString(), 1},
                                           CompanyCase{QStringLiteral("DEFAULT COMPANY=sete"), 1}));

TEST(OwnConnectionRole, WrongRolePasswordFailsTheConnectWithTheDatabaseError)
{
    Plant plant;
    // Truncate replaces the role file's contents with a password the database rejects.
    QFile role(plant.path + QStringLiteral(".role"));
    ASSERT_TRUE(role.open(QIODevice::WriteOnly | QIODevice::Truncate));
    role.write("WRONGPASSWORD\n");
    role.close();
    TDataModule_Library dm;
    dm.Database1().setParams({QStringLiteral("SERVER NAME=") + plant.path, QStringLiteral("USER NAME=NOVRA")});
    try {
        dm.Database1().open();
        FAIL() << "the connect handler accepted a wrong role password";
    } catch (const std::exception &e) {
        // The failure must carry the database's error code, and it must not echo the role password
        // text it was given.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("ORA-01979"))) << e.what();
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QStringLiteral("WRONGPASSWORD"))) << "the password never shows";
    }
    dm.Database1().detach();
}

// The file names one language, at index 0, so index 1 falls back to it. The commas inside keys and
// values, the quoted value and the CRLF line ending must all be kept whole or stripped as the
// expectations show.
TEST(Localizer, SelectsLanguageOneOrTheLastAndTranslatesBuiltInTexts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("traducaodevexpress.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Languages]\nCount=1\nLanguage0=Portuguese\n[Portuguese]\nQPlatformTheme/Cancel=Cancelar\n"
            "QPlatformTheme/Yes to All=Sim, para todos\n"
            "QFileDialog/Are you sure, really?=Tem certeza, mesmo?\n"
            "QFileDialog/Quoted=\"Entre aspas, com vírgula\"\r\n");
    f.close();
    novra::datamodule::Localizer single;
    single.loadFromFile(path);
    single.setLanguageIndex(1);
    EXPECT_EQ(single.languageName(), QStringLiteral("Portuguese")) << "index beyond the last selects the last";
    EXPECT_EQ(single.translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    EXPECT_TRUE(single.translate("QPlatformTheme", "Apply").isEmpty());
    // Texts with commas stay whole (keys and values alike).
    EXPECT_EQ(single.translate("QPlatformTheme", "Yes to All"), QStringLiteral("Sim, para todos"));
    EXPECT_EQ(single.translate("QFileDialog", "Are you sure, really?"), QStringLiteral("Tem certeza, mesmo?"));
    EXPECT_EQ(single.translate("QFileDialog", "Quoted"), QStringLiteral("Entre aspas, com vírgula"));

    novra::datamodule::Localizer missing;
    // A path with no file behind it makes loadFromFile throw std::runtime_error.
    EXPECT_THROW(missing.loadFromFile(dir.filePath(QStringLiteral("folder-not-file"))), std::runtime_error);
}

int main(int argc, char **argv)
{
    // A QApplication exists for the whole run, before any test builds the data module or the
    // localizer.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
