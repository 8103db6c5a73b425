#pragma once

// The store in a program of its own (the crash driver in its --script mode):
// told what to do a line at a time, and killed with SIGKILL where a test
// wants the program to end with no word to its files. What it says comes
// back as lines; a test waits for one with the suite's patience.

#include "standinservice.h"

#include <QDebug>
#include <QProcess>
#include <QStringList>

#include <chrono>

namespace orvella::testsupport {

class ScriptedRun
{
public:
    ScriptedRun(const StandInService &service, const QString &folder,
                std::chrono::milliseconds diskRetry = std::chrono::seconds(30))
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] {
            m_output += m_process.readAllStandardOutput();
            qsizetype end = 0;
            while ((end = m_output.indexOf('\n')) >= 0) {
                m_lines.append(QString::fromUtf8(m_output.left(end)));
                m_output.remove(0, end + 1);
            }
        });
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                         [this] { qWarning().noquote() << m_process.readAllStandardError(); });
        m_process.start(QStringLiteral(ORVELLA_CRASHDRIVER),
                        {QStringLiteral("--url"), service.baseURL().toString(), QStringLiteral("--token"),
                         service.token(), QStringLiteral("--folder"), folder, QStringLiteral("--script"),
                         QStringLiteral("--disk-retry-ms"), QString::number(diskRetry.count())});
    }

    ~ScriptedRun() { kill(); }

    ScriptedRun(const ScriptedRun &) = delete;
    ScriptedRun &operator=(const ScriptedRun &) = delete;

    bool running() const { return m_process.state() == QProcess::Running; }

    void send(const QString &command) { m_process.write(command.toUtf8() + '\n'); }

    // Every line the program said so far.
    const QStringList &lines() const { return m_lines; }
    bool said(const QString &line) const { return m_lines.contains(line); }
    // What the program told the user last, empty when the line was cleared.
    QString lastTold() const
    {
        for (auto line = m_lines.crbegin(); line != m_lines.crend(); ++line) {
            if (line->startsWith(QStringLiteral("told ")))
                return line->mid(5);
        }
        return {};
    }

    // SIGKILL: nothing of the program runs after it, as after a power cut
    // or the session's end.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(-1);
    }

private:
    QProcess m_process;
    QByteArray m_output;
    QStringList m_lines;
};

} // namespace orvella::testsupport
