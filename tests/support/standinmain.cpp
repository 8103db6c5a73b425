// The stand-in service as a program of its own, for trying the client
// against a seeded list without the real service:
//
//     orvella-standin --port 8765 --token demo-token
//     orvella-standin --port 0 --token-file <file>   (keeps the token off the command line)

#include "standinservice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"orvella-standin"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Serves a demo list on 127.0.0.1 in place of the service."_s);
    parser.addHelpOption();
    const QCommandLineOption portOption(u"port"_s, u"Port to listen on (0 picks a free one)."_s, u"N"_s,
                                        u"0"_s);
    const QCommandLineOption tokenOption(u"token"_s, u"The access token to accept."_s, u"T"_s,
                                         u"standin-token"_s);
    const QCommandLineOption tokenFileOption(u"token-file"_s, u"A file holding the access token to accept."_s,
                                             u"path"_s);
    parser.addOption(portOption);
    parser.addOption(tokenOption);
    parser.addOption(tokenFileOption);
    parser.process(app);

    bool portIsNumber = false;
    const uint port = parser.value(portOption).toUInt(&portIsNumber);
    if (!portIsNumber || port > 65535) {
        QTextStream(stderr) << "orvella-standin: --port needs a number from 0 to 65535\n";
        return 2;
    }

    orvella::testsupport::StandInService service;
    if (parser.isSet(tokenFileOption)) {
        QFile tokenFile(parser.value(tokenFileOption));
        if (!tokenFile.open(QIODevice::ReadOnly)) {
            QTextStream(stderr) << "orvella-standin: cannot read the --token-file\n";
            return 2;
        }
        service.setToken(QString::fromUtf8(tokenFile.readAll().trimmed()));
    } else {
        service.setToken(parser.value(tokenOption));
    }
    service.list().seedDemo();
    if (!service.listen(quint16(port))) {
        QTextStream(stderr) << "orvella-standin: cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    QTextStream(stdout) << "Serving a demo list at " << service.baseURL().toString() << Qt::endl;
    return app.exec();
}
