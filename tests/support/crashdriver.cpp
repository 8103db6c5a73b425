// A headless user of the real Store: it opens the offline snapshot in a data
// folder, makes random edits against a service and prints one line per edit
// as soon as the call returns, so that a harness which kills it at any moment
// knows which edits the program had acknowledged.
//
//     orvella-crashdriver --url http://127.0.0.1:N --token T --folder DIR [--seed S] [--settle]
//     orvella-crashdriver --url ... --token T --folder DIR --script [--disk-retry-ms MS]
//
// With --script it makes no edit of its own: it reads lines from standard
// input, "add <title>", "offline" (the network is gone: edits wait in the
// queue), "sync" or "die when cleared" (the program kills itself with
// SIGKILL the moment its error line is cleared, before anything else runs),
// and does each in turn, so that a test can change the folder between two
// edits and kill it after any of them.
//
// Lines on standard output, each flushed at once:
//     unreadable                      the snapshot found at start did not read
//     try <n> <title> <field> <value> an edit is about to be made
//     shown <n>                       the list shows that add, or a second edit
//                                     of an item whose first is out, while its call runs
//     ack <n>                         the program said that edit stands
//     refused <n>                     the add shown was taken back, the user told why
//     conflict <queued edits>         the store asked the user to choose
//     setaside <title>                a queued edit was given up after its strikes
//     queued <queued edits>           (--settle) the queue grew or shrank
//     settled <queued edits>          (--settle) the queue has gone to the service
//     told <text>                     (--script) the store's error line changed (empty: cleared)
//     added <title> / notadded <title> (--script) the add stands, or does not
//     synced                          (--script) a sync ended
//     armed                           (--script) the next clearing of the error line kills it
// Titles hold no spaces; the fields are done, flagged, note, deleted and added.

#include "api/apiclient.h"
#include "api/keychain.h"
#include "fakesecretstore.h"
#include "platform/clock.h"
#include "platform/spawn.h"
#include "store/store.h"
#include "storefixture.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTextStream>

#include <chrono>
#include <csignal>
#include <cstdio>

#include <unistd.h>

using namespace orvella;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

void say(const QString &line)
{
    std::fputs(line.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}

struct Run
{
    Store &store;
    QRandomGenerator random;
    QString prefix;
    int edits = 0;
};

std::optional<Item> shown(const Store &store, const QString &title)
{
    for (const Item &item : store.document().items) {
        if (item.title == title)
            return item;
    }
    return std::nullopt;
}

// The user answers every conflict by keeping their edits, so none is lost to it.
QCoro::Task<> answerConflict(Store &store)
{
    if (!store.pendingConflict())
        co_return;
    say(u"conflict "_s + QString::number(store.pendingConflict()->queuedEdits));
    co_await store.resolveConflictKeepingMine();
}

bool shows(const Store &store, const QString &title, const QString &field, bool value)
{
    const auto item = shown(store, title);
    return item && (field == u"done" ? item->isDone() : item->flagged) == value;
}

QCoro::Task<> setField(Store &store, Item item, QString field, bool value)
{
    if (field == u"done")
        co_await store.toggle(item);
    else
        co_await store.setFlagged(item, value);
}

// A tick or a flag, and its undoing made while the first is still out: the
// list shows the second at once, so from then on the user has seen it.
QCoro::Task<> editTwice(Run &run, Item item, QString field)
{
    Store &store = run.store;
    const bool value = field == u"done" ? !item.isDone() : !item.flagged;
    const QString first = QString::number(run.edits++);
    const QString second = QString::number(run.edits++);
    say(u"try "_s + first + u' ' + item.title + u' ' + field + u' ' + (value ? u'1' : u'0'));
    QCoro::Task<> firstEdit = setField(store, item, field, value);
    const auto changed = shown(store, item.title);
    if (!changed) {
        co_await std::move(firstEdit);
        co_return;
    }
    say(u"try "_s + second + u' ' + item.title + u' ' + field + u' ' + (value ? u'0' : u'1'));
    QCoro::Task<> secondEdit = setField(store, *changed, field, !value);
    if (shows(store, item.title, field, !value))
        say(u"shown "_s + second);
    co_await std::move(firstEdit);
    co_await std::move(secondEdit);
    if (shows(store, item.title, field, !value))
        say(u"ack "_s + second);
}

QCoro::Task<> oneEdit(Run &run)
{
    Store &store = run.store;
    const ItemList items = store.document().items;
    const int n = run.edits++;
    const QString number = QString::number(n);
    const int kind = items.isEmpty() ? 0 : int(run.random.bounded(10));
    if (kind < 2) {
        const QString title = u"add-"_s + run.prefix + u'-' + number;
        say(u"try "_s + number + u' ' + title + u" added 1"_s);
        // The call runs until its request is out; the window would paint the
        // item now, so from here on the user has seen it.
        QCoro::Task<bool> adding = store.add(title, std::nullopt, std::nullopt, Section::Action, std::nullopt,
                                             Priority::Medium, {}, LocalID::make());
        const bool seen = shown(store, title).has_value();
        if (seen)
            say(u"shown "_s + number);
        const bool stands = co_await std::move(adding);
        if (stands)
            say(u"ack "_s + number);
        else if (seen)
            say(u"refused "_s + number);
        co_return;
    }
    const Item item = items.at(qsizetype(run.random.bounded(quint32(items.size()))));
    // Now and then the user changes their mind while the first edit is out.
    if (kind < 7 && run.random.bounded(3) == 0) {
        co_await editTwice(run, item, kind < 5 ? u"done"_s : u"flagged"_s);
        co_return;
    }
    if (kind < 5) {
        const bool done = !item.isDone();
        say(u"try "_s + number + u' ' + item.title + u" done "_s + (done ? u'1' : u'0'));
        co_await store.toggle(item);
        const auto after = shown(store, item.title);
        if (after && after->isDone() == done)
            say(u"ack "_s + number);
    } else if (kind < 7) {
        const bool flagged = !item.flagged;
        say(u"try "_s + number + u' ' + item.title + u" flagged "_s + (flagged ? u'1' : u'0'));
        co_await store.setFlagged(item, flagged);
        const auto after = shown(store, item.title);
        if (after && after->flagged == flagged)
            say(u"ack "_s + number);
    } else if (kind < 9) {
        const QString note = u"n"_s + run.prefix + u'-' + number;
        say(u"try "_s + number + u' ' + item.title + u" note "_s + note);
        const bool stands =
            co_await store.update(item, item.title, note, item.source, item.due, item.priority, item.links);
        if (stands)
            say(u"ack "_s + number);
    } else {
        say(u"try "_s + number + u' ' + item.title + u" deleted 1"_s);
        if (co_await store.deleteItem(item))
            say(u"ack "_s + number);
    }
}

QCoro::Task<> drive(Run &run, bool settle)
{
    Store &store = run.store;
    co_await store.refresh();
    co_await answerConflict(store);
    if (settle) {
        for (int round = 0; round < 50; ++round) {
            if (store.queuedEdits() == 0 && !store.pendingConflict() && !store.isOffline() &&
                store.lastSyncedAt())
                break;
            co_await QCoro::sleepFor(100ms);
            co_await store.sync();
            co_await answerConflict(store);
        }
        say(u"settled "_s + QString::number(store.queuedEdits()));
        co_return;
    }
    // Runs until it is killed.
    for (;;) {
        co_await oneEdit(run);
        if (run.random.bounded(5) == 0)
            co_await store.sync();
        co_await answerConflict(store);
    }
}

// The next line of standard input, read as it comes so that the loop turns
// meanwhile (timers, replies); nothing once the input ends.
QCoro::Task<std::optional<QString>> nextLine(QSocketNotifier &input, QByteArray &buffer)
{
    while (!buffer.contains('\n')) {
        input.setEnabled(true);
        co_await qCoro(&input, &QSocketNotifier::activated);
        input.setEnabled(false);
        char chunk[4096];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0)
            co_return std::nullopt;
        buffer.append(chunk, got);
    }
    const qsizetype end = buffer.indexOf('\n');
    const QString line = QString::fromUtf8(buffer.left(end));
    buffer.remove(0, end + 1);
    co_return line;
}

// One command of standard input after another, until the input ends.
QCoro::Task<> followScript(Store &store, bool &dieWhenCleared)
{
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray buffer;
    while (const std::optional<QString> line = co_await nextLine(input, buffer)) {
        if (line->startsWith(u"add "_s)) {
            const QString title = line->mid(4);
            const bool stands = co_await store.add(title, std::nullopt, std::nullopt, Section::Action,
                                                   std::nullopt, Priority::Medium, {}, LocalID::make());
            say((stands ? u"added "_s : u"notadded "_s) + title);
        } else if (*line == u"offline"_s) {
            StoreTestAccess::setOffline(store, true);
            say(u"offline"_s);
        } else if (*line == u"sync"_s) {
            co_await store.sync();
            say(u"synced"_s);
        } else if (*line == u"die when cleared"_s) {
            dieWhenCleared = true;
            say(u"armed"_s);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption url(u"url"_s, u"The service's base URL."_s, u"url"_s);
    const QCommandLineOption token(u"token"_s, u"The access token."_s, u"token"_s);
    const QCommandLineOption folder(u"folder"_s, u"The data folder of the snapshot."_s, u"path"_s);
    const QCommandLineOption seed(u"seed"_s, u"Seed of the random edits."_s, u"n"_s, u"1"_s);
    const QCommandLineOption timeout(u"timeout-ms"_s, u"The client's time-out."_s, u"ms"_s, u"800"_s);
    const QCommandLineOption settle(u"settle"_s, u"Sync until nothing is queued, then exit."_s);
    const QCommandLineOption script(u"script"_s, u"Make the edits standard input asks for, one a line."_s);
    const QCommandLineOption diskRetry(u"disk-retry-ms"_s, u"How often a file out of reach is tried again."_s,
                                       u"ms"_s, u"30000"_s);
    parser.addOptions({url, token, folder, seed, timeout, settle, script, diskRetry});
    parser.process(app);
    if (!parser.isSet(url) || !parser.isSet(token) || !parser.isSet(folder)) {
        QTextStream(stderr) << "orvella-crashdriver: --url, --token and --folder are needed\n";
        return 2;
    }

    const OfflineDisk disk(parser.value(folder));
    // A script's store makes the first read itself, and says what it found.
    if (!parser.isSet(script) && disk.read().unreadable)
        say(u"unreadable"_s);

    testsupport::FakeSecretStore secrets;
    Keychain keychain(secrets);
    SystemClock clock;
    QNetworkAccessManager session;
    auto client = std::make_unique<APIClient>(QUrl(parser.value(url)), parser.value(token), &session,
                                              std::chrono::milliseconds(parser.value(timeout).toInt()));
    Store::Timings timings;
    timings.diskRetry = std::chrono::milliseconds(parser.value(diskRetry).toInt());
    Store store(std::move(client), keychain, disk, clock, timings);
    QObject::connect(&store, &Store::flashChanged, &store, [&store] {
        const QString text = store.flash().value_or(QString());
        const qsizetype open = text.indexOf(u"“"_s);
        const qsizetype close = text.indexOf(u"”"_s);
        if (text.contains(u"set aside"_s) && open >= 0 && close > open)
            say(u"setaside "_s + text.mid(open + 1, close - open - 1));
    });

    if (parser.isSet(script)) {
        bool dieWhenCleared = false;
        QObject::connect(&store, &Store::lastErrorChanged, &store, [&store, &dieWhenCleared] {
            say(u"told "_s + store.lastError().value_or(QString()));
            // Ended where it stands, inside the store's own call: whatever
            // the store had not written yet is lost, as in a power cut.
            if (dieWhenCleared && !store.lastError())
                ::raise(SIGKILL);
        });
        QObject::connect(&store, &Store::queuedEditsChanged, &store,
                         [&store] { say(u"queued "_s + QString::number(store.queuedEdits())); });
        // What the start found is said before the first command.
        if (store.lastError())
            say(u"told "_s + *store.lastError());
        say(u"queued "_s + QString::number(store.queuedEdits()));
        say(u"ready"_s);
        spawn(&store, followScript(store, dieWhenCleared), [&app] { app.quit(); });
        return app.exec();
    }

    const quint64 seedValue = parser.value(seed).toULongLong();
    Run run {store, QRandomGenerator(quint32(seedValue)), QString::number(seedValue)};
    const bool settling = parser.isSet(settle);
    // A long queue takes a while to replay, each edit made durable on its
    // own: the harness waits as long as it keeps shrinking.
    if (settling) {
        QObject::connect(&store, &Store::queuedEditsChanged, &store,
                         [&store] { say(u"queued "_s + QString::number(store.queuedEdits())); });
    }
    spawn(&store, drive(run, settling), [&app] { app.quit(); });
    return app.exec();
}
