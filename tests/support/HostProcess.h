#pragma once
// Runs a program, usually the host, as a separate process the way a person
// or a scheduler would, and tells how it ended.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace novra_test {

struct HostRun {
    int exitCode = -1;
    bool crashed = false;
    QString err;
    QString out;
};

// The program's end, killed after timeoutMs (err then says so).
inline HostRun runProgram(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                          int timeoutMs = 180000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    HostRun r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("the program did not finish");
        return r;
    }
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.exitCode = r.crashed ? -1 : p.exitCode();
    r.err = QString::fromUtf8(p.readAllStandardError());
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    return r;
}

// The test environment with no display and a UTF-8 locale.
inline QProcessEnvironment hostEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return env;
}

} // namespace novra_test
