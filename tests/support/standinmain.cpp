// The stand-in service as a program of its own, for trying the client
// against a seeded list without the real service:
//
//     orvella-standin --port 8765 --token demo-token
//     orvella-standin --port 0 --token-file <file>   (keeps the token off the command line)
//     orvella-standin --full ...   (a fuller list: long titles, many rows, people,
//                                   shared tasks waiting and past briefings)

#include "standinservice.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// Everything a screen can hold at once, for looking at every screen with
// realistic content: the demo list and more.
void seedFullerList(orvella::testsupport::StandInService &service)
{
    orvella::testsupport::StandInList &list = service.list();
    const QString now = list.now();
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // A sentence and a name long enough to fill a row; the name is used below as the source and as
    // the other side of the share.
    const QString longTitle =
        u"Send the quarterly numbers to the regional finance team before the board meeting on Thursday"_s;
    list.seedItem({{u"title"_s, longTitle},
                   {u"source"_s, u"Alexandra Montgomery-Fitzgerald"_s},
                   {u"due"_s, today},
                   {u"shared"_s, QJsonObject {{u"with"_s, u"Alexandra Montgomery-Fitzgerald"_s},
                                              {u"state"_s, u"pending"_s}}}});
    for (int i = 1; i <= 30; ++i)
        list.seedItem({{u"title"_s, u"Follow up on the supplier contract, part %1"_s.arg(i)}});

    orvella::testsupport::StandInPeople &people = service.people();
    people.seedPerson(u"Ana"_s, true, now);
    people.seedPerson(u"Alexandra Montgomery-Fitzgerald"_s, false, now);
    // Builds the task inside an incoming share. It does not pass through seedItem, so the channel,
    // the priority and the empty links that a list item would have filled in are spelled out here.
    const auto shared = [](const QString &title) {
        return QJsonObject {{u"title"_s, title}, {u"section"_s, u"action"_s}, {u"channel"_s, u"email"_s},
                            {u"priority"_s, u"high"_s}, {u"links"_s, QJsonArray {}}};
    };
    people.seedIncoming(u"Sam"_s, shared(u"Book the room for the offsite planning day"_s), now);
    people.seedIncoming(u"Ada"_s, shared(u"Water the plants"_s), now);

    // seedItem returns the item as stored, with the id it was given. The briefings below name this
    // task as critical by that id, so it has to be seeded before them.
    const QString late = list.seedItem({{u"title"_s, u"Send the signed contract to Greer"_s},
                                        {u"priority"_s, u"high"_s},
                                        {u"due"_s, QDate::currentDate().addDays(-1).toString(Qt::ISODate)},
                                        {u"source"_s, u"Greer Ashdown"_s}})
                             .value(u"id"_s)
                             .toString();
    // Three briefings that differ only in `items_sent`: 40, 41 and 42. Body and time are the same
    // in each.
    for (int i = 0; i < 3; ++i) {
        const QJsonObject body {
            {u"headline"_s, u"One thing is late, and a few tasks have waited on other people for weeks."_s},
            {u"critical"_s,
             QJsonArray {QJsonObject {{u"item_id"_s, late},
                                      {u"why"_s, u"It was due yesterday and Greer is waiting for it before "
                                                 u"the contract can go to the board."_s}}}},
            {u"observations"_s,
             QJsonArray {QJsonObject {{u"slug"_s, u"no-dates"_s},
                                      {u"text"_s, u"A fortnight of work has no dates on it."_s},
                                      {u"item_ids"_s, QJsonArray {}}}}}};
        service.briefings().seed(QJsonObject {{u"items_sent"_s, 40 + i}, {u"body"_s, body}}, now);
    }
}

} // namespace

// Checks the options, then sets the token and fills the list, and only then listens, so that the
// first client already finds everything in place. Exit code 2 stands for an option that cannot be
// used, 1 for a port that cannot be opened.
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
    const QCommandLineOption fullOption(u"full"_s, u"Serve a fuller list: long titles, many rows, people, "
                                                   u"shared tasks waiting and past briefings."_s);
    parser.addOption(fullOption);
    const QCommandLineOption proposalOption(u"proposal-lines"_s,
                                            u"Have the pending update propose N new tasks."_s, u"N"_s);
    parser.addOption(proposalOption);
    // Ends the program by itself on --help and on an unknown option, so the lines below see only
    // options known here.
    parser.process(app);

    bool portIsNumber = false;
    const uint port = parser.value(portOption).toUInt(&portIsNumber);
    // Checked before the cast to quint16 further down: 65536 would wrap to 0 there and pick a free
    // port instead of being refused. Text such as "abc" or "-1" already fails in toUInt.
    if (!portIsNumber || port > 65535) {
        QTextStream(stderr) << "orvella-standin: --port needs a number from 0 to 65535\n";
        return 2;
    }

    orvella::testsupport::StandInService service;
    // A token file wins over --token when both are given.
    if (parser.isSet(tokenFileOption)) {
        QFile tokenFile(parser.value(tokenFileOption));
        if (!tokenFile.open(QIODevice::ReadOnly)) {
            QTextStream(stderr) << "orvella-standin: cannot read the --token-file\n";
            return 2;
        }
        // Trimmed because text files usually end in a newline, which would otherwise become part
        // of the token.
        service.setToken(QString::fromUtf8(tokenFile.readAll().trimmed()));
    } else {
        service.setToken(parser.value(tokenOption));
    }
    service.list().seedDemo();
    if (parser.isSet(fullOption))
        seedFullerList(service);
    if (parser.isSet(proposalOption))
        service.list().proposeAdditions(parser.value(proposalOption).toInt());
    if (!service.listen(quint16(port))) {
        QTextStream(stderr) << "orvella-standin: cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    // baseURL carries the port really opened, so with --port 0 this line tells where to connect.
    // Qt::endl flushes it; app.exec() keeps running, and a reader on a pipe could otherwise wait
    // for the text.
    QTextStream(stdout) << "Serving a demo list at " << service.baseURL().toString() << Qt::endl;
    return app.exec();
}
