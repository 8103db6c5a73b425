// The window as the program builds it, against a service whose words are
// hostile in size: an error body of megabytes reaching the sign-in page ends
// as a short line, and the window keeps answering all the while; a briefing
// of thousands of observations opens in the AI pane at once.

#include "signintesting.h"
#include "toolbartesting.h"
#include "app/account/authflow.h"
#include "app/account/tokensetupparts.h"
#include "app/account/tokensetupview.h"
#include "app/ai/aipane.h"
#include "app/ai/briefingcarddelegate.h"
#include "app/ai/briefingcardlist.h"
#include "app/ai/briefingcardmodel.h"
#include "app/ai/briefingpanel.h"
#include "app/account/connectionlist.h"
#include "app/account/connectionswindow.h"
#include "app/account/peoplepane.h"
#include "app/account/peoplerowlist.h"
#include "app/account/sharedinboxpane.h"
#include "app/editing/linkseditor.h"
#include "app/editing/reviewheader.h"
#include "app/editing/reviewpane.h"
#include "app/editing/suggestionrowdelegate.h"
#include "app/editing/suggestionrowmodel.h"
#include "app/editing/itemdetail.h"
#include "app/editing/plaintextfield.h"
#include "app/window/detailcolumn.h"
#include "app/window/listsnapshot.h"
#include "app/window/list/itemlistmodel.h"
#include "app/window/list/itemlistview.h"
#include "app/window/list/itemrowpainter.h"
#include "app/window/mainwindowfactory.h"
#include "app/window/mainwindowstate.h"
#include "app/window/maintoolbar.h"
#include "app/program/tray/compactrowdelegate.h"
#include "app/program/tray/traystate.h"
#include "guardedtext.h"
#include "kit/pills/linkchip.h"
#include "kit/theme/palette.h"
#include "model/servicetext.h"
#include "paintedtext.h"
#include "loopturns.h"
#include "processmemory.h"
#include "panelprobe.h"
#include "renders.h"
#include "shownmainwindow.h"
#include "testenvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;


namespace {

constexpr int observationCount = 3000;

// A latest briefing of `count` observations, every other one drawn from two tasks.
void seedObservations(StandInService &service, int count)
{
    StandInList &list = service.list();
    const QString a = list.seedItem({{u"title"_s, u"Send the contract to Greer"_s}}).value(u"id"_s).toString();
    const QString b = list.seedItem({{u"title"_s, u"Book the venue"_s}}).value(u"id"_s).toString();
    QJsonArray observations;
    for (int i = 0; i < count; ++i) {
        observations.append(QJsonObject {
            {u"slug"_s, u"pattern-"_s + QString::number(i)},
            {u"text"_s, u"Observation %1: three of your open tasks wait on the same person, and none of them "
                        u"has a date. A word with them this week would free all three."_s.arg(i + 1)},
            {u"item_ids"_s, i % 2 ? QJsonArray {a, b} : QJsonArray {}}});
    }
    service.briefings().seed(QJsonObject {{u"items_sent"_s, 2},
                                          {u"body"_s,
                                           QJsonObject {{u"headline"_s, u"Many patterns."_s},
                                                        {u"critical"_s, QJsonArray {}},
                                                        {u"chase"_s, QJsonArray {}},
                                                        {u"drop"_s, QJsonArray {}},
                                                        {u"observations"_s, observations}}}},
                             list.now());
}

// The first of `texts` holding a character no screen may show of someone
// else's words: a control character or one that turns a direction around;
// empty when there is none. A text a label holds may break its lines.
enum class LineFeeds { Refused, Allowed };
QString withHostileCharacter(const QStringList &texts, LineFeeds lineFeeds = LineFeeds::Refused)
{
    for (const QString &text : texts) {
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u == u'\n' && lineFeeds == LineFeeds::Allowed)
                continue;
            if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || (u >= 0x202A && u <= 0x202E) ||
                (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F || u == 0x061C)
                return text + u" (U+%1)"_s.arg(int(u), 4, 16, QChar(u'0'));
        }
    }
    return QString();
}

// Every run of text `root` and its shown children paint, as the painter was
// asked to paint it.
// How many of the review's lines the scroll shows, whole or in part.
int linesInSight(const ReviewPane &review)
{
    const QListView &list = *review.list();
    const QWidget &port = *review.scroller()->viewport();
    int count = 0;
    for (int row = 0; row < review.rows()->rowCount(); ++row) {
        const QRect rect = list.visualRect(review.rows()->index(row));
        if (QRect(list.viewport()->mapTo(&port, rect.topLeft()), rect.size()).intersects(port.rect()))
            ++count;
    }
    return count;
}

QStringList paintedTexts(QWidget &root)
{
    QStringList texts;
    QList<QWidget *> widgets = root.findChildren<QWidget *>();
    widgets.prepend(&root);
    for (QWidget *widget : std::as_const(widgets)) {
        if (!widget->isVisibleTo(&root) && widget != &root)
            continue;
        for (const PaintedText &run : recordPainting(*widget).texts)
            texts.append(run.text);
    }
    return texts;
}

QCoro::Task<QString> fixedName()
{
    co_return u"Test laptop"_s;
}

// The longest the event loop went without running a 20-ms timer.
class Heartbeat
{
public:
    Heartbeat()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longestGap = std::max(m_longestGap, m_sinceLast.restart());
        });
        m_sinceLast.start();
        m_timer.start();
    }
    qint64 longestGap() const { return std::max(m_longestGap, m_sinceLast.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    qint64 m_longestGap = 0;
};

} // namespace

class TestWindowServiceText : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;

private Q_SLOTS:
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup()
    {
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
    }

    void anErrorBodyOfMegabytesEndsAsAShortLineOnTheSignInPage()
    {
        fixture.signedOutStore();
        snapshot = std::make_unique<ListSnapshot>(*fixture.store, fixture.clock);
        built = qobject_cast<MainWindow *>(createMainWindow(fixture.appContext(), *snapshot));
        built->resize(MainWindow::defaultSize);
        built->show();
        QVERIFY(QTest::qWaitForWindowExposed(built));
        auto *page = qobject_cast<TokenSetupView *>(built->signedOutPage());
        QVERIFY(page);
        page->authFlow().setDeviceNameSource(fixedName);

        const QByteArray body = QByteArray("Internal error: ") + QByteArray(8 * 1024 * 1024, 'x');
        fixture.service->script(u"POST"_s, u"api/store"_s,
                                StandInScript::respond(StandInReply::text(500, body)));

        const Heartbeat heartbeat;
        page->googleButton()->click();
        QTRY_VERIFY(!fixture.links.launched.isEmpty());
        QVERIFY(fixture.callbacks.route(browse(fixture, fixture.links.launched.last())));
        QTRY_VERIFY(page->failure().has_value());
        // Laid out and drawn as the user would see it.
        QVERIFY(!built->grab().isNull());
        QCoreApplication::processEvents();

        const QString shown = page->failureLine()->text();
        const QString expected = u"Server error 500: Internal error: "_s +
            QString(ServiceText::errorBodyBytes - 16, u'x') + u"\u2026"_s;
        QCOMPARE(shown, expected);
        QVERIFY(page->failureLine()->isVisibleTo(page));
        QCOMPARE(page->storeErrorLine()->text(), expected);
        QVERIFY(!fixture.store->hasToken());
        // Nothing held the loop for long: laying out megabytes in a label
        // takes minutes, far beyond what a busy machine adds to the reading.
        QVERIFY2(heartbeat.longestGap() < 20000, qPrintable(QString::number(heartbeat.longestGap())));
    }

    // An item whose words are hostile in content or in size, as the service
    // sends it: every one-line place of the window and of the tray draws it
    // through the one helper, on one line, without the characters that
    // would turn it around or show as boxes, and never more than the start
    // of a text kept at any length.
    void hostileItemTextIsDrawnOnOneLineAndShort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shownStart");
        const QString million = u"Long "_s + u"title kept whole by the service. "_s.repeated(31250);
        QTest::newRow("right-to-left override") << u"Send the \u202Eelif evil\u202C now"_s
                                                << u"Send the elif evil now"_s;
        QTest::newRow("bell and escape") << u"Ring\u0007 the \u001B[31mbell"_s << u"Ring the [31mbell"_s;
        QTest::newRow("direction marks") << u"\u200FCall\u200E Ana\u061C"_s << u"Call Ana"_s;
        QTest::newRow("line breaks") << u"Call\nAna\r\nnow"_s << u"Call Ana now"_s;
        QTest::newRow("markup") << u"<b>Bold</b> & <i>move</i>"_s << u"<b>Bold</b> & <i>move</i>"_s;
        QTest::newRow("leading spaces") << u"   \tIndented title"_s << u"Indented title"_s;
        QTest::newRow("a million characters") << million << u"Long title kept whole"_s;
    }

    void hostileItemTextIsDrawnOnOneLineAndShort()
    {
        QFETCH(QString, text);
        QFETCH(QString, shownStart);
        const QString id = fixture.service->list()
                               .seedItem({{u"title"_s, text}, {u"note"_s, text}, {u"source"_s, text}})
                               .value(u"id"_s)
                               .toString();
        fixture.signedInStore();
        snapshot = std::make_unique<ListSnapshot>(*fixture.store, fixture.clock);
        built = qobject_cast<MainWindow *>(createMainWindow(fixture.appContext(), *snapshot));
        built->resize(MainWindow::defaultSize);
        built->show();
        QVERIFY(QTest::qWaitForWindowExposed(built));
        const std::optional<Item> item = fixture.store->item(id);
        QVERIFY(item);
        // The wire value is kept up to the limit of any field.
        QCOMPARE(item->title, ServiceText::capped(text, ServiceText::fieldLimit));
        QVERIFY(!built->grab().isNull());

        auto *view = built->findChild<ItemListView *>();
        QVERIFY(view);
        auto *model = qobject_cast<ItemListModel *>(view->model());
        QVERIFY(model);
        const QModelIndex index = model->index(model->rowOf(id));
        QVERIFY(index.isValid());

        const auto fitsOneLine = [&shownStart](const QString &shown, const char *where, bool first = true) {
            static const QList<char16_t> hostile {u'\u202E', u'\u202C', u'\u200E', u'\u200F', u'\u061C',
                                                 u'\u0007', u'\u001B', u'\n', u'\r'};
            for (const char16_t c : hostile) {
                if (shown.contains(QChar(c)))
                    return QString::fromLatin1(where) + u" shows U+%1"_s.arg(int(c), 4, 16, QChar(u'0'));
            }
            if (shown.size() > ServiceText::lineLimit + 1)
                return QString::fromLatin1(where) + u" holds %1 characters"_s.arg(shown.size());
            const QString start = shown.first(std::min(shown.size(), shownStart.size()));
            if (first && !shownStart.startsWith(start.chopped(start.endsWith(u'\u2026') ? 1 : 0)))
                return QString::fromLatin1(where) + u" shows \""_s + shown + u'"';
            return QString();
        };
        const ItemRowPainter rows(*view);
        const ItemRowStyle style =
            ItemRowStyle::of(*item, false, false, fixture.clock.now().date(), Palette::of(ColorScheme::Light));
        const ItemRowGeometry row = rows.layout(*item, style, view->visualRect(index));
        QVERIFY(!row.titleLines.isEmpty());
        for (const QString &line : row.titleLines)
            QCOMPARE(fitsOneLine(line, "a list row's title", &line == &row.titleLines.first()), QString());
        QCOMPARE(fitsOneLine(style.noteText, "a list row's note"), QString());
        // What a screen reader is given: the title's and the source's starts
        // and the row's state.
        const QString spoken = index.data(Qt::AccessibleTextRole).toString();
        QVERIFY2(spoken.size() < 2 * ServiceText::lineLimit + 100, qPrintable(QString::number(spoken.size())));
        QVERIFY2(spoken.startsWith(shownStart), qPrintable(spoken.left(100)));
        // The row's text as the list gives it, and the tool tip over the
        // title: the start, on one line, markup shown as the characters it is.
        QCOMPARE(fitsOneLine(index.data(Qt::DisplayRole).toString(), "the list's row text"), QString());
        const QPoint overTitle = row.title.center().toPoint();
        QHelpEvent help(QEvent::ToolTip, overTitle, view->viewport()->mapToGlobal(overTitle));
        QApplication::sendEvent(view->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        const QString tip = QToolTip::text();
        QToolTip::hideText();
        const QString tipWords = QTextDocumentFragment::fromHtml(tip).toPlainText();
        QCOMPARE(fitsOneLine(tipWords.simplified(), "a row's tool tip"), QString());
        QVERIFY2(tipWords.simplified().startsWith(shownStart.first(std::min<qsizetype>(shownStart.size(), 20))),
                 qPrintable(tip.left(200)));

        const CompactRowGeometry trayRow = CompactRowGeometry::of(*item, 0, 360);
        for (const QString &line : trayRow.titleLines)
            QCOMPARE(fitsOneLine(line, "a tray row's title", &line == &trayRow.titleLines.first()), QString());
        QCOMPARE(fitsOneLine(trayRow.sourceText, "a tray row's source"), QString());
        // A menu shows "&&" as one ampersand.
        QCOMPARE(fitsOneLine(menuText(item->title).replace(u"&&"_s, u"&"_s), "a tray menu's entry"), QString());
    }

    // Words a service or another person wrote, hostile in what they hold,
    // in every place that shows them: a task's link, its title in the
    // editor, a finding about it in the briefing, an update's summary and a
    // task someone sent with a note. One-line places show them on one line;
    // the others keep their line breaks; none shows a control character or
    // a direction override, and none is indented. Left alone in the editor,
    // the words go back to the service as they came.
    void hostileWordsAreShownCleanInEveryPlace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("oneLine");
        QTest::addColumn<QString>("lines");
        QTest::newRow("right-to-left override")
            << u"Pay \u202Eevil\u202C now"_s << u"Pay evil now"_s << u"Pay evil now"_s;
        QTest::newRow("isolates and marks")
            << u"\u2067Pay\u2069 \u200FAna\u200E \u061Ctoday"_s << u"Pay Ana today"_s << u"Pay Ana today"_s;
        QTest::newRow("bell, escape, null and delete")
            << u"Ring\u0007 the\u001B bell\u0000\u007F"_s << u"Ring the bell"_s << u"Ring the bell"_s;
        QTest::newRow("line breaks") << u"Call\r\nAna\rnow"_s << u"Call Ana now"_s << u"Call\nAna\nnow"_s;
        QTest::newRow("leading spaces") << u"  \t Indented words"_s << u"Indented words"_s << u"Indented words"_s;
    }

    void hostileWordsAreShownCleanInEveryPlace()
    {
        QFETCH(QString, text);
        QFETCH(QString, oneLine);
        QFETCH(QString, lines);
        StandInList &list = fixture.service->list();
        const QString id = list.seedItem({{u"title"_s, text},
                                          {u"section"_s, u"action"_s},
                                          {u"priority"_s, u"high"_s},
                                          {u"links"_s, QJsonArray {QJsonObject {{u"label"_s, text},
                                                                                {u"url"_s, u"https://example.com/a"_s}}}}})
                                   .value(u"id"_s)
                                   .toString();
        fixture.service->briefings().seed(
            QJsonObject {{u"items_sent"_s, 1},
                         {u"body"_s,
                          QJsonObject {{u"headline"_s, u"A day"_s},
                                       {u"critical"_s, QJsonArray {QJsonObject {{u"item_id"_s, id}, {u"why"_s, text}}}},
                                       {u"chase"_s, QJsonArray {}},
                                       {u"drop"_s, QJsonArray {}},
                                       {u"observations"_s, QJsonArray {}}}}},
            list.now());
        StandInPeople &people = fixture.service->people();
        QJsonObject sent = people.seedIncoming(
            u"Sam"_s,
            QJsonObject {{u"title"_s, text}, {u"section"_s, u"action"_s}, {u"channel"_s, u"email"_s},
                         {u"priority"_s, u"high"_s}, {u"links"_s, QJsonArray {}}},
            list.now());
        sent.insert(u"message"_s, text);
        people.incoming.last() = sent;
        people.seedReturned(text, text, id, list.now());
        Store &store = fixture.signedInStore();
        showMainWindow(fixture, snapshot, built);
        QVERIFY(!built->grab().isNull());

        // The link in the task's row.
        auto *view = built->findChild<ItemListView *>();
        QVERIFY(view);
        QStringList painted = paintedTexts(*view);
        QCOMPARE(withHostileCharacter(painted), QString());
        QVERIFY2(painted.contains(oneLine), qPrintable(painted.join(u" | "_s)));

        // The editor: the title's field and the link's row.
        store.listView().setSelection(id);
        auto *column = built->findChild<DetailColumn *>();
        QVERIFY(column);
        QTRY_VERIFY(column->itemDetail() && column->itemDetail()->item() &&
                    column->itemDetail()->item()->id() == id);
        ItemDetail *detail = column->itemDetail();
        auto *title = detail->findChild<PlainTextField *>(u"title"_s);
        QVERIFY(title);
        QCOMPARE(title->text(), oneLine);
        auto *links = detail->findChild<LinksEditor *>();
        QVERIFY(links);
        const QList<LinkChip *> chips = links->findChildren<LinkChip *>();
        QCOMPARE(chips.size(), 1);
        QCOMPARE(chips.first()->accessibleName(), oneLine);
        painted = paintedTexts(*detail);
        QCOMPARE(withHostileCharacter(painted), QString());
        QVERIFY2(painted.contains(oneLine), qPrintable(painted.join(u" | "_s)));
        // Shown cleaned is not an edit; an edit of the note alone sends the
        // title and the link as the service has them.
        QVERIFY(!detail->isDirty());
        auto *note = detail->findChild<PlainTextField *>(u"note"_s);
        QVERIFY(note);
        note->setFocus();
        QTest::keyClicks(note, u"Asked twice."_s);
        QVERIFY(detail->isDirty());
        detail->save();
        const auto savedItem = [this, &id]() -> std::optional<QJsonObject> {
            for (const QJsonObject &item : fixture.service->list().items()) {
                if (item.value(u"id"_s).toString() == id && item.value(u"note"_s) == u"Asked twice."_s)
                    return item;
            }
            return std::nullopt;
        };
        QTRY_VERIFY(savedItem());
        QCOMPARE(savedItem()->value(u"title"_s).toString(), text);
        QCOMPARE(savedItem()->value(u"links"_s).toArray().first().toObject().value(u"label"_s).toString(), text);
        QTRY_VERIFY(!detail->isDirty());

        // The finding about the task: its title on one line, its reason
        // with its lines.
        built->state().setAiTab(AIPaneTab::Briefing);
        fixture.router->setScreen(PaneScreen::AI);
        auto *pane = built->findChild<AIPane *>();
        QVERIFY(pane);
        QTRY_VERIFY(pane->briefingPanel() && !pane->briefingPanel()->isLoading());
        QTRY_VERIFY(cardAbout(pane->briefingPanel()->page(), u"findings:critical"_s, id));
        const BriefingCard *card = cardAbout(pane->briefingPanel()->page(), u"findings:critical"_s, id);
        QCOMPARE(card->title, oneLine);
        QCOMPARE(card->detail, lines);
        QCOMPARE(withHostileCharacter(paintedTexts(*pane->briefingPanel())), QString());

        // An update with the agent's own summary, and the tasks people sent.
        list.setProposal(QJsonObject {
            {u"created_at"_s, u"2026-12-14T09:00:00Z"_s},
            {u"agent"_s, text},
            {u"summary"_s, text},
            {u"deltas"_s,
             QJsonArray {QJsonObject {{u"kind"_s, u"add"_s},
                                      {u"reason"_s, text},
                                      {u"item"_s, QJsonObject {{u"title"_s, text},
                                                               {u"section"_s, u"action"_s},
                                                               {u"channel"_s, u"email"_s},
                                                               {u"priority"_s, u"medium"_s},
                                                               {u"links"_s, QJsonArray {}}}}},
                         QJsonObject {{u"kind"_s, u"complete"_s}, {u"item_id"_s, id}, {u"reason"_s, text}}}}});
        finish(StoreTestAccess::refreshProposal(store));
        built->state().setAiTab(AIPaneTab::Updates);
        QTRY_VERIFY(pane->findChild<ReviewPane *>());
        ReviewHeader *header = pane->findChild<ReviewPane *>()->header();
        QStringList labels;
        for (const QLabel *label : header->findChildren<QLabel *>())
            labels.append(label->text());
        QVERIFY2(labels.contains(lines), qPrintable(labels.join(u" | "_s)));
        // The headline names the agent on one line.
        QCOMPARE(header->title(), oneLine + u" suggests some changes"_s);
        QCOMPARE(withHostileCharacter(labels, LineFeeds::Allowed), QString());
        QCOMPARE(withHostileCharacter(paintedTexts(*header)), QString());
        const QString tip = QTextDocumentFragment::fromHtml(header->toolTip()).toPlainText();
        QVERIFY2(tip.contains(lines), qPrintable(tip));
        QCOMPARE(withHostileCharacter(tip.split(u'\n')), QString());

        // The update's lines: a new task's title in its field, a task's
        // title and the agent's reasons, each on one line.
        ReviewPane *review = pane->findChild<ReviewPane *>();
        QCOMPARE(review->rows()->rowCount(), 2);
        QCOMPARE(review->rows()->rows().at(0).shown().fieldText, oneLine);
        QCOMPARE(review->rows()->rows().at(1).shown().text, oneLine);
        QCOMPARE(review->rows()->rows().at(1).shown().reason, std::optional(oneLine));
        painted = paintedTexts(*review->list());
        QCOMPARE(withHostileCharacter(painted), QString());
        QVERIFY2(painted.contains(oneLine), qPrintable(painted.join(u" | "_s)));

        auto *inbox = pane->findChild<SharedInboxPane *>();
        QVERIFY(inbox);
        QTRY_VERIFY(inbox->inbox() && inbox->inbox()->incoming.size() == 1 && inbox->cards()->rows().size() == 2);
        const QList<PeopleRow> &rows = inbox->cards()->rows();
        QCOMPARE(rows.at(0).lines.at(0).text, oneLine);
        QCOMPARE(rows.at(0).lines.at(1).text, u"Sam \u2014 "_s + lines);
        QCOMPARE(rows.at(1).lines.at(0).text, oneLine);
        QCOMPARE(rows.at(1).lines.at(1).text, oneLine + u" says this is done"_s);
        QCOMPARE(withHostileCharacter(paintedTexts(*inbox)), QString());

        // Names beside the revoke buttons: a device's and a connection's.
        fixture.service->tokens().issue(u"device"_s, text, list.now());
        fixture.service->tokens().issue(u"mcp"_s, text, list.now());
        fixture.router->setScreen(PaneScreen::Connections);
        ConnectionsWindow *connections = nullptr;
        QTRY_VERIFY((connections = built->findChild<ConnectionsWindow *>()) && connections->devices().size() == 2 &&
                    connections->tokens().size() == 1);
        QVERIFY(windowSettled(fixture, *built));
        for (ConnectionList *names : {connections->deviceList(), connections->connectionList()}) {
            painted = paintedTexts(*names);
            QCOMPARE(withHostileCharacter(painted), QString());
            QVERIFY2(painted.contains(oneLine), qPrintable(painted.join(u" | "_s)));
        }

        // The name People offers to be called by: shown clean, and sent as
        // the service gave it when the user leaves it as it is.
        people.profile = QJsonObject {{u"suggestion"_s, text}, {u"needs_name"_s, true}};
        fixture.router->setScreen(PaneScreen::People);
        PeoplePane *peoplePane = nullptr;
        QTRY_VERIFY((peoplePane = built->findChild<PeoplePane *>()) && peoplePane->snapshot());
        auto *named = peoplePane->findChild<QLineEdit *>(u"promptName"_s);
        QVERIFY(named);
        QCOMPARE(named->text(), oneLine);
        auto *save = peoplePane->findChild<QPushButton *>(u"promptSave"_s);
        QVERIFY(save);
        QTRY_VERIFY(save->isEnabled());
        fixture.service->clearRequests();
        save->click();
        const auto nameSent = [this]() -> std::optional<QString> {
            for (const RecordedRequest &request : fixture.service->requests()) {
                if (std::optional<QString> name = request.text(u"display_name"_s))
                    return name;
            }
            return std::nullopt;
        };
        QTRY_VERIFY(nameSent());
        QCOMPARE(nameSent(), std::optional(text));
        QVERIFY(windowSettled(fixture, *built));
    }

    // An update of 20,000 new tasks, megabytes of reply, opens in the
    // review with the window answering: its lines are painted, not made of
    // widgets (the current line alone has its title field), and only the
    // lines in sight are measured, as it opens and at the last line
    // scrolled to, which is then in sight whole.
    void anUpdateOfTwentyThousandLinesLeavesTheWindowAnswering()
    {
        constexpr int lines = 20000;
        Store &store = fixture.signedInStore();
        showMainWindow(fixture, snapshot, built);
        built->state().setAiTab(AIPaneTab::Updates);
        fixture.router->setScreen(PaneScreen::AI);
        auto *pane = built->findChild<AIPane *>();
        QVERIFY(pane);
        QVERIFY(windowSettled(fixture, *built));

        fixture.service->list().proposeAdditions(lines);
        const LoopTurns turns;
        finish(StoreTestAccess::refreshProposal(store));
        ReviewPane *review = nullptr;
        QTRY_VERIFY((review = pane->findChild<ReviewPane *>()) && review->rows()->rowCount() == lines);
        const auto laidOut = [review] {
            const QListView &list = *review->list();
            return list.height() > 20 * lines;
        };
        QTRY_VERIFY(laidOut());
        QVERIFY(windowSettled(fixture, *built));
        // The reply of megabytes is read with the loop turning.
        QVERIFY2(turns.count() > 1, qPrintable(QString::number(turns.count())));
        QCOMPARE(review->findChildren<SuggestionTitleEdit *>().size(), 1);
        QVERIFY2(review->findChildren<QWidget *>().size() < 100,
                 qPrintable(QString::number(review->findChildren<QWidget *>().size())));
        auto *scroller = review->findChild<QScrollArea *>(u"reviewScroller"_s);
        QVERIFY(scroller);
        // The lines in sight were measured, a few times over as the pane
        // took its width, and none of the thousands below them.
        const int inSight = linesInSight(*review);
        const int measured = review->rowDelegate()->layoutsMade();
        QVERIFY2(inSight > 0 && measured <= 4 * inSight + 4,
                 qPrintable(u"%1 measured, %2 in sight"_s.arg(measured).arg(inSight)));
        // Nor were the texts of the thousands below them cleaned for the screen.
        const int cleaned = review->rows()->textsShown();
        qInfo("a 20,000-line update: %d lines measured and %d lines' texts cleaned on opening, %d in sight, %d turns "
              "of the loop",
              measured, cleaned, inSight, turns.count());
        QVERIFY2(cleaned <= 20 * inSight + 20, qPrintable(u"%1 cleaned, %2 in sight"_s.arg(cleaned).arg(inSight)));

        // The keyboard moves along the lines, the field with it.
        QListView *list = review->list();
        list->setFocus(Qt::OtherFocusReason);
        QCOMPARE(list->currentIndex().row(), 0);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 1);
        // The first line's field goes once the loop has its turn.
        QTRY_COMPARE(review->findChildren<SuggestionTitleEdit *>().size(), 1);
        QVERIFY(list->indexWidget(list->currentIndex()));

        // The last line, scrolled to, is measured with the few beside it,
        // and stands whole at the end of the scroll.
        QTRY_VERIFY(scroller->widget()->height() >= list->height());
        const int before = review->rowDelegate()->layoutsMade();
        scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
        QCOMPARE(scroller->verticalScrollBar()->value(), scroller->verticalScrollBar()->maximum());
        const QRect last = list->visualRect(review->rows()->index(lines - 1));
        const QRect lastShown(list->viewport()->mapTo(scroller->viewport(), last.topLeft()), last.size());
        QVERIFY2(scroller->viewport()->rect().contains(lastShown),
                 qPrintable(u"%1 to %2 of %3"_s.arg(lastShown.top()).arg(lastShown.bottom()).arg(
                     scroller->viewport()->height())));
        QVERIFY(review->rowDelegate()->isMeasured(review->rows()->index(lines - 1)));
        // What the part of the lines in sight paints: all of them would be
        // 20,000 lines' painting.
        PaintedRecord inSightPainted;
        RecordingDevice device(list->viewport()->size(), inSightPainted);
        list->viewport()->render(&device, QPoint(), list->viewport()->visibleRegion(), QWidget::RenderFlags());
        QStringList painted;
        for (const PaintedText &run : inSightPainted.texts)
            painted.append(run.text);
        QVERIFY(painted.size() < 200);
        // Where its title breaks follows the fonts' measures.
        QVERIFY2(std::any_of(painted.cbegin(), painted.cend(),
                             [](const QString &text) { return text.startsWith(u"Reply to message 20000 "_s); }),
                 qPrintable(painted.mid(0, 10).join(u" | "_s)));
        const int atEnd = linesInSight(*review);
        QVERIFY2(review->rowDelegate()->layoutsMade() - before <= 2 * atEnd + 2,
                 qPrintable(u"%1 measured, %2 in sight"_s.arg(review->rowDelegate()->layoutsMade() - before).arg(atEnd)));
        QVERIFY(windowSettled(fixture, *built));
    }

    // Lines seen stay where they are on screen while the lines above them,
    // taller than they stood before they were measured, come in sight: the
    // scroll takes the difference.
    void linesSeenStayPutAsTheLinesAboveThemAreMeasured()
    {
        constexpr int lines = 400;
        Store &store = fixture.signedInStore();
        showMainWindow(fixture, snapshot, built);
        built->state().setAiTab(AIPaneTab::Updates);
        fixture.router->setScreen(PaneScreen::AI);
        auto *pane = built->findChild<AIPane *>();
        QVERIFY(pane);
        QVERIFY(windowSettled(fixture, *built));
        // Short titles first, then titles that wrap onto a few lines: the
        // lines further down are taller than the first ones measured.
        QJsonArray deltas;
        for (int i = 0; i < lines; ++i) {
            const QString words = QString(u"word "_s).repeated(i < 40 ? 1 : 40);
            deltas.append(QJsonObject {
                {u"kind"_s, u"add"_s},
                {u"item"_s, QJsonObject {{u"title"_s, u"Line %1: "_s.arg(i + 1) + words},
                                         {u"section"_s, u"action"_s},
                                         {u"channel"_s, u"email"_s},
                                         {u"priority"_s, u"medium"_s},
                                         {u"links"_s, QJsonArray {}}}},
                {u"reason"_s, u"Asked for"_s}});
        }
        fixture.service->list().setProposal(QJsonObject {{u"created_at"_s, fixture.service->list().now()},
                                                         {u"agent"_s, u"Assistant"_s},
                                                         {u"summary"_s, u"Long titles"_s},
                                                         {u"deltas"_s, deltas}});
        finish(StoreTestAccess::refreshProposal(store));
        ReviewPane *review = nullptr;
        QTRY_VERIFY((review = pane->findChild<ReviewPane *>()) && review->rows()->rowCount() == lines);
        QVERIFY(windowSettled(fixture, *built));
        auto *scroller = review->findChild<QScrollArea *>(u"reviewScroller"_s);
        QVERIFY(scroller);
        QScrollBar *bar = scroller->verticalScrollBar();
        QListView *list = review->list();
        const auto shownAt = [&](int row) {
            return list->viewport()->mapTo(scroller->viewport(), list->visualRect(review->rows()->index(row)).topLeft()).y();
        };

        // Halfway down, past lines never measured; then up a little.
        bar->setValue(bar->maximum() / 2);
        QVERIFY(windowSettled(fixture, *built));
        const QModelIndex seen = list->indexAt(list->viewport()->mapFrom(scroller->viewport(), QPoint(10, 0)));
        QVERIFY(seen.isValid() && seen.row() > 10);
        QVERIFY(review->rowDelegate()->isMeasured(seen));
        QVERIFY(!review->rowDelegate()->isMeasured(review->rows()->index(seen.row() - 3)));
        const int seenAt = shownAt(seen.row());
        const int listHeight = list->height();
        constexpr int up = 120;
        bar->setValue(bar->value() - up);
        // The lines that came in sight were measured taller than they stood.
        QVERIFY(review->rowDelegate()->isMeasured(review->rows()->index(seen.row() - 1)));
        QVERIFY2(list->height() > listHeight, qPrintable(u"%1 to %2"_s.arg(listHeight).arg(list->height())));
        QCOMPARE(shownAt(seen.row()), seenAt + up);
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(shownAt(seen.row()), seenAt + up);

        // And back down: nothing seen moves.
        bar->setValue(bar->value() + up);
        QCOMPARE(shownAt(seen.row()), seenAt);
    }

    // One text of 50 MB inside the list's reply, under the reply's own
    // limit, reaching a window already on screen at a refresh: the loop
    // keeps turning while the reply comes in, the window shows the start of
    // the text, and once it is read the program holds about what it held
    // before, not the 50 MB nor copies of them.
    void aFieldOfFiftyMegabytesLeavesTheWindowAnsweringAndSmall()
    {
        constexpr qsizetype hugeSize = 50 * 1000 * 1000;
        StandInList &list = fixture.service->list();
        list.seedItem({{u"title"_s, u"Book flights"_s}});
        Store &store = fixture.signedInStore();
        showMainWindow(fixture, snapshot, built);
        QTRY_VERIFY(windowSettled(fixture, *built));
        auto *view = built->findChild<ItemListView *>();
        QVERIFY(view);
        auto *model = qobject_cast<ItemListModel *>(view->model());
        QVERIFY(model);
        QString id;
        {
            const QString huge = u"Long "_s + QString(hugeSize, u'x');
            id = list.seedItem({{u"title"_s, huge}, {u"note"_s, u"Both copies"_s}}).value(u"id"_s).toString();
            list.bump();
        }

        const qint64 before = statusFigure("VmRSS");
        QVERIFY(before > 0);
        const bool peakKnown = resetPeak();
        const LoopTurns turns;
        built->toolbar()->refreshButton()->click();
        QTRY_VERIFY(model->rowOf(id) >= 0);
        QTRY_VERIFY(windowSettled(fixture, *built));
        // The reply was read and the list shown with the loop turning, not
        // inside one event.
        QVERIFY2(turns.count() > 1, qPrintable(QString::number(turns.count())));
        const int row = model->rowOf(id);
        QVERIFY(row >= 0);
        const QString shown = model->index(row).data(Qt::DisplayRole).toString();
        QVERIFY2(shown.startsWith(u"Long xxx"_s) && shown.size() <= ServiceText::lineLimit + 1,
                 qPrintable(QString::number(shown.size())));
        QVERIFY(store.item(id)->title.size() <= ServiceText::fieldLimit + 1);
        QVERIFY(!built->grab().isNull());

        // The stand-in runs in this process: the peak counts its own copies
        // of the reply (about 150 MiB) beside the program's. AddressSanitizer
        // keeps freed blocks in quarantine (up to 256 MiB) and adds a shadow
        // of each, so a sanitized build holds a few times what the program
        // does; a program that kept the text, a copy of it as characters and
        // its file's pages held over 250 MiB after the read either way.
#if defined(__SANITIZE_ADDRESS__)
        constexpr qint64 heldAllowance = qint64(320) << 20;
        constexpr qint64 peakAllowance = qint64(768) << 20;
#else
        constexpr qint64 heldAllowance = qint64(64) << 20;
        constexpr qint64 peakAllowance = qint64(320) << 20;
#endif
        const qint64 held = statusFigure("VmRSS") - before;
        const qint64 peak = peakKnown ? statusFigure("VmHWM") - before : 0;
        qInfo("a 50 MB field: %lld MiB more held after, %lld MiB more at the peak, %d turns of the loop",
              held >> 20, peak >> 20, turns.count());
        QVERIFY2(held < heldAllowance, qPrintable(u"%1 MiB more held"_s.arg(held >> 20)));
        QVERIFY2(peak < peakAllowance, qPrintable(u"%1 MiB more at the peak"_s.arg(peak >> 20)));
    }

    // A title, note and source of a million characters of which only the
    // start can be read at all: a list row and a tray row are laid out, and
    // the tray menu's entry made, from that start alone; a painter that
    // went on reading would fault here.
    void rowsReadOnlyTheStartOfAHugeText()
    {
        const QString id = fixture.service->list().seedItem({{u"title"_s, u"Call Ana"_s}}).value(u"id"_s).toString();
        fixture.signedInStore();
        snapshot = std::make_unique<ListSnapshot>(*fixture.store, fixture.clock);
        built = qobject_cast<MainWindow *>(createMainWindow(fixture.appContext(), *snapshot));
        built->resize(MainWindow::defaultSize);
        built->show();
        QVERIFY(QTest::qWaitForWindowExposed(built));
        auto *view = built->findChild<ItemListView *>();
        QVERIFY(view);
        auto *model = qobject_cast<ItemListModel *>(view->model());
        QVERIFY(model);

        const GuardedText huge(u"Long title kept whole. ", 1000000, 16 * ServiceText::lineLimit);
        Item item = *fixture.store->item(id);
        item.title = huge.text();
        item.note = huge.text();
        item.source = huge.text();
        const ItemRowPainter rows(*view);
        const ItemRowStyle style =
            ItemRowStyle::of(item, false, false, fixture.clock.now().date(), Palette::of(ColorScheme::Light));
        const ItemRowGeometry row = rows.layout(item, style, view->visualRect(model->index(model->rowOf(id))));
        QVERIFY(!row.titleLines.isEmpty());
        QVERIFY2(row.titleLines.first().startsWith(u"Long title"_s), qPrintable(row.titleLines.first()));
        QVERIFY(style.noteText.startsWith(u"Long title"_s));
        QVERIFY(style.noteText.size() <= ServiceText::lineLimit + 1);
        const CompactRowGeometry trayRow = CompactRowGeometry::of(item, 0, 360);
        QVERIFY(trayRow.titleLines.first().startsWith(u"Long title"_s));
        QVERIFY(menuText(item.title).size() <= ServiceText::lineLimit + 1);
    }

    // A title, note and source of tens of thousands of characters (within
    // what any field keeps) clicked in the list:
    // the editor's fields are given only their starts, and an edit of the
    // note alone saves the title and the source whole, as the service keeps
    // them. The list's own text of the row is its start too.
    void aHugeItemIsEditedFromItsStartAndSavedWhole()
    {
        const QString huge = u"Long title kept whole. "_s.repeated(2800);
        QVERIFY(huge.size() < ServiceText::fieldLimit);
        const QString id = fixture.service->list()
                               .seedItem({{u"title"_s, huge}, {u"note"_s, huge}, {u"source"_s, huge}})
                               .value(u"id"_s)
                               .toString();
        Store &store = fixture.signedInStore();
        snapshot = std::make_unique<ListSnapshot>(*fixture.store, fixture.clock);
        built = qobject_cast<MainWindow *>(createMainWindow(fixture.appContext(), *snapshot));
        built->resize(MainWindow::defaultSize);
        built->show();
        QVERIFY(QTest::qWaitForWindowExposed(built));
        auto *view = built->findChild<ItemListView *>();
        QVERIFY(view);
        auto *model = qobject_cast<ItemListModel *>(view->model());
        QVERIFY(model);
        const QModelIndex index = model->index(model->rowOf(id));
        QVERIFY(index.data(Qt::DisplayRole).toString().size() <= ServiceText::lineLimit + 1);

        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        QCOMPARE(store.listView().selection(), std::optional(id));
        auto *column = built->findChild<DetailColumn *>();
        QVERIFY(column);
        QTRY_VERIFY(column->itemDetail());
        ItemDetail *detail = column->itemDetail();
        QTRY_COMPARE(detail->item() ? detail->item()->id() : QString(), id);
        auto *title = detail->findChild<PlainTextField *>(u"title"_s);
        auto *note = detail->findChild<PlainTextField *>(u"note"_s);
        auto *who = detail->findChild<QLineEdit *>(u"who"_s);
        QVERIFY(title && note && who);
        const auto given = [&huge](const QString &shown, qsizetype most) {
            if (shown.size() > most)
                return u"%1 characters"_s.arg(shown.size());
            return huge.startsWith(shown) && !shown.isEmpty() ? QString() : u"not the start"_s;
        };
        QCOMPARE(given(title->text(), detail->limits().titleMax), QString());
        QCOMPARE(given(note->text(), qsizetype(ItemEditLimits::note) * ItemEditLimits::shownMultiple), QString());
        QCOMPARE(given(who->text(), qsizetype(detail->limits().sourceMax) * ItemEditLimits::shownMultiple),
                 QString());
        // Shown in part is not an edit.
        QVERIFY(!detail->isDirty());
        const QImage shot = built->grab().toImage();
        QVERIFY(!shot.isNull());
        shot.save(testsupport::renderPath(u"window-huge-item-editor.png"_s));

        note->setFocus();
        note->selectAll();
        QTest::keyClicks(note, u"Short now."_s);
        QVERIFY(detail->isDirty());
        detail->save();
        QTRY_VERIFY([this] {
            const auto items = fixture.service->list().items();
            return std::any_of(items.cbegin(), items.cend(),
                               [](const QJsonObject &item) { return item.value(u"note"_s) == u"Short now."_s; });
        }());
        const auto items = fixture.service->list().items();
        const auto saved = std::find_if(items.cbegin(), items.cend(), [&id](const QJsonObject &item) {
            return item.value(u"id"_s).toString() == id;
        });
        QVERIFY(saved != items.cend());
        QVERIFY2(saved->value(u"title"_s).toString() == huge,
                 qPrintable(QString::number(saved->value(u"title"_s).toString().size())));
        QVERIFY2(saved->value(u"source"_s).toString() == huge,
                 qPrintable(QString::number(saved->value(u"source"_s).toString().size())));
        QTRY_VERIFY(!detail->isDirty());
    }

    // The same editor handed an item whose texts past their starts cannot be
    // read at all: it fills its fields and tells the item unchanged from the
    // starts alone.
    void theEditorReadsOnlyTheStartOfAHugeText()
    {
        const QString id = fixture.service->list().seedItem({{u"title"_s, u"Call Ana"_s}}).value(u"id"_s).toString();
        Store &store = fixture.signedInStore();
        snapshot = std::make_unique<ListSnapshot>(*fixture.store, fixture.clock);
        built = qobject_cast<MainWindow *>(createMainWindow(fixture.appContext(), *snapshot));
        built->resize(MainWindow::defaultSize);
        built->show();
        QVERIFY(QTest::qWaitForWindowExposed(built));
        store.listView().setSelection(id);
        auto *column = built->findChild<DetailColumn *>();
        QVERIFY(column);
        QTRY_VERIFY(column->itemDetail());
        ItemDetail *detail = column->itemDetail();

        // The note's field is given the most: its 8,000 characters are
        // found within four times as many code units.
        const GuardedText huge(u"Long title kept whole. ", 1000000,
                               5 * qsizetype(ItemEditLimits::note) * ItemEditLimits::shownMultiple);
        Item item = *store.item(id);
        item.title = huge.text();
        item.note = huge.text();
        item.source = huge.text();
        detail->setItem(item);
        detail->reset();
        QVERIFY(detail->findChild<PlainTextField *>(u"note"_s)->text().startsWith(u"Long title kept whole."_s));
        QVERIFY(!detail->isDirty());
        QVERIFY(!detail->grab().isNull());
        // Let go of the guarded text before it goes.
        detail->setItem(*store.item(id));
        detail->reset();
    }

    void thousandsOfObservationsOpenInTheAIPane_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::newRow("light") << ColorScheme::Light;
        QTest::newRow("dark") << ColorScheme::Dark;
    }

    void thousandsOfObservationsOpenInTheAIPane()
    {
        QFETCH(ColorScheme, scheme);
        const QPalette started = QApplication::palette();
        QApplication::setPalette(qtPalette(scheme));
        const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
        fixture.appearance.setColorScheme(scheme);
        seedObservations(*fixture.service, observationCount);
        fixture.signedInStore();
        snapshot = std::make_unique<ListSnapshot>(*fixture.store, fixture.clock);
        built = qobject_cast<MainWindow *>(createMainWindow(fixture.appContext(), *snapshot));
        built->resize(MainWindow::defaultSize);
        built->show();
        QVERIFY(QTest::qWaitForWindowExposed(built));

        QElapsedTimer timer;
        timer.start();
        const Heartbeat heartbeat;
        fixture.router->setScreen(PaneScreen::AI);
        auto *pane = built->findChild<AIPane *>();
        QVERIFY(pane);
        pane->setTab(AIPaneTab::Briefing);
        QTRY_VERIFY(pane->briefingPanel() && !pane->briefingPanel()->isLoading());
        const QImage picture = built->grab().toImage();
        const qint64 opened = timer.elapsed();
        QVERIFY(!picture.isNull());
        picture.save(testsupport::renderPath(u"briefing/many-"_s +
                                             (scheme == ColorScheme::Dark ? u"dark"_s : u"light"_s) + u".png"_s));

        BriefingPanel *panel = pane->briefingPanel();
        auto *list = panel->page()->findChild<BriefingCardList *>();
        QVERIFY(list);
        QCOMPARE(list->cards()->rowCount(), observationCount);
        // Cards are painted, not built: the pane holds a screenful of widgets,
        // and only the cards near the screen were measured.
        const qsizetype widgets = panel->findChildren<QWidget *>().size();
        const int measured = list->cardDelegate()->measuredCount();
        qInfo("%d observations in the window: opened in %lld ms, longest stall %lld ms, %lld widgets, "
              "%d cards measured",
              observationCount, opened, heartbeat.longestGap(), qint64(widgets), measured);
        QVERIFY2(widgets < 200, qPrintable(QString::number(widgets)));
        QVERIFY2(measured < 200, qPrintable(QString::number(measured)));
    }
};

ORVELLA_TEST_MAIN(TestWindowServiceText)
#include "tst_windowservicetext.moc"
