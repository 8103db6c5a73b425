// The side panes as a screen reader meets them: the AI pane with its
// briefing, updates, review and tuning, People, Connections and Rules, and
// where the keyboard goes as they open, change and close.

#include "accessibilitytesting.h"
#include "app/account/connectionlist.h"
#include "app/context/alertdialog.h"
#include "app/account/samplepromptspanel.h"
#include "app/ai/handledsection.h"
#include "app/ai/historyview.h"
#include "app/ai/tunepanel.h"
#include "kit/controls/readablestop.h"
#include "kit/help/copyrow.h"
#include "x11testmain.h"

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestAccessibilityPanes : public QObject, protected AccessibilityTesting
{
    Q_OBJECT

    // One finding handled, "Waiting on Anna", and the AI pane of the built
    // wide window on Tune, which shows it: `tune` is that tab. The store is
    // signed in first.
    void tuneWithAHandledFinding(TunePanel *&tune)
    {
        fixture.service->briefings().dismissals = {QJsonObject {{u"target"_s, u"i-1"_s},
                                                                {u"finding"_s, u"chase"_s},
                                                                {u"label"_s, u"Waiting on Anna"_s},
                                                                {u"approximate"_s, false},
                                                                {u"created_at"_s, u"2026-03-05T09:30:00Z"_s}}};
        build(QSize(1440, 900));
        built->state().setAiTab(AIPaneTab::Tune);
        fixture.router->setScreen(PaneScreen::AI);
        QTRY_VERIFY((tune = built->findChild<TunePanel *>()) && tune->isVisible());
        QTRY_VERIFY(tune->handled().handled().has_value() && !tune->handled().handled()->isEmpty());
        QVERIFY(requestsSettled(fixture));
    }

    // Connections up in the built window, its sample prompts showing one:
    // `prompts` is that panel.
    void samplePromptsShown(SamplePromptsPanel *&prompts)
    {
        fixture.router->setScreen(PaneScreen::Connections);
        QTRY_VERIFY(column().pane() && (prompts = column().pane()->findChild<SamplePromptsPanel *>()) != nullptr);
        QTRY_VERIFY(!prompts->promptBox()->toPlainText().isEmpty());
    }

    // The menu of the shared task with the keyboard in `cards`, opened by the
    // Menu key, on its entry `entry`: the menu, or null with the test failed.
    QMenu *sharedTaskMenuOn(PeopleRowList *cards, const QString &entry)
    {
        tabInto(cards);
        if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == cards && cards->currentIndex().isValid(); },
                             patienceMs)) {
            QTest::qFail("the shared tasks did not take the keyboard", __FILE__, __LINE__);
            return nullptr;
        }
        pressAsTheDesktop(cards, Qt::Key_Menu, Qt::NoModifier);
        return menuOpenOn(entry);
    }

private Q_SLOTS:
    void initTestCase() { startOnTheBus(); }
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup() { closeWindow(); }


    // A briefing card reads as its lines, one sentence each: a line that
    // ends its sentence is not given a second full stop. By keyboard,
    // Shift+F10 opens the card's answers with the first one spoken, and
    // Escape leaves the card unanswered.
    void aBriefingCardReadsAndOpensItsAnswers()
    {
        BriefingCardList *cards = briefingCards(u"findings:critical"_s);
        QVERIFY(cards);
        QTRY_VERIFY(cards->model()->rowCount() == 1);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(cards);
        const QString spoken = list->child(0)->text(QAccessible::Name);
        QVERIFY2(spoken.contains(u"Send the signed contract to Greer. It was due yesterday and Greer is waiting. "
                                 u"Greer Ashdown"_s),
                 qPrintable(spoken));
        for (BriefingCardList *each : built->findChildren<BriefingCardList *>()) {
            QAccessibleInterface *read = QAccessible::queryAccessibleInterface(each);
            for (int i = 0; i < read->childCount(); ++i) {
                const QString card = read->child(i)->text(QAccessible::Name);
                QVERIFY2(!card.contains(u".."_s) && !card.contains(u". ."_s), qPrintable(card));
            }
        }

        const auto *entry = openMenuByKey(cards, Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(entry);
        QTRY_VERIFY(!cards->openMenu());
        QCOMPARE(fixture.service->briefings().dismissals.size(), 0);
    }

    // A card answered from its menu by keyboard goes from the page: the
    // reader hears what became of it, once, and then the card the keyboard
    // lands on, never the window's title as if the user had come back to it.
    void aCardAnsweredFromItsMenuIsSpoken_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("landsOn");
        QTest::newRow("the last critical one ignored")
            << u"findings:critical"_s << u"Ignore"_s << u"Send the signed contract to Greer, ignored"_s
            << u"Signed contract back from legal"_s;
        QTest::newRow("the last critical one flagged")
            << u"findings:critical"_s << u"Flag it"_s << u"Send the signed contract to Greer, flagged"_s
            << u"Signed contract back from legal"_s;
        QTest::newRow("an observation taken in")
            << u"observations"_s << u"Got it"_s << u"Three of your open tasks wait on Greer, got it"_s
            << u"A fortnight of work has no dates on it"_s;
    }
    void aCardAnsweredFromItsMenuIsSpoken()
    {
        QFETCH(QString, section);
        QFETCH(QString, entry);
        QFETCH(QString, heard);
        QFETCH(QString, landsOn);
        BriefingCardList *cards = briefingCards(section);
        QVERIFY(cards);
        QTRY_VERIFY(cards->model()->rowCount() >= 1);
        QVERIFY(windowSettled(fixture, *built));
        // The page's lists and cards, as a reader reads them.
        QStringList onPage;
        for (BriefingCardList *each : built->findChildren<BriefingCardList *>()) {
            QAccessibleInterface *read = QAccessible::queryAccessibleInterface(each);
            onPage << read->text(QAccessible::Name);
            for (int i = 0; i < read->childCount(); ++i)
                onPage << read->child(i)->text(QAccessible::Name);
        }
        BusHeard bus;
        QVERIFY(bus.isListening());
        tabInto(cards);
        QTRY_COMPARE(QApplication::focusWidget(), cards);
        QTest::keyClick(cards, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        QTRY_VERIFY(menu->windowHandle() && QGuiApplication::focusWindow() == menu->windowHandle());
        for (QAction *each : menu->actions())
            if (each->text() == entry)
                menu->setActiveAction(each);
        QVERIFY(menu->activeAction() && menu->activeAction()->text() == entry);
        // What the menu told on its way up has reached the bus's far end.
        QTRY_VERIFY(std::any_of(bus.events().cbegin(), bus.events().cend(), [&entry](const BusEvent &event) {
            return event.kind == u"focused" && event.detail == 1 && event.name == entry;
        }));
        bus.clear();
        QTest::keyClick(menu, Qt::Key_Return);
        // What a reader speaks of, for a failure's message.
        const auto told = [&bus] {
            QStringList lines;
            for (const BusEvent &event : bus.events())
                if (event.kind == u"focused" || event.kind == u"active" || event.member == u"Activate" ||
                    event.role == QAccessible::Notification)
                    lines << event.member + u' ' + event.kind + u' ' + QString::number(event.detail) + u" role "_s +
                            QString::number(int(event.role), 16) + u" \""_s + event.name.left(60) + u'"';
            return lines.join(u'\n');
        };
        QTRY_VERIFY2(bus.announced(heard), qPrintable(told()));
        const auto focusedNames = [&bus] {
            QList<std::pair<QAccessible::Role, QString>> focused;
            for (const BusEvent &event : bus.events())
                if (event.member == u"StateChanged" && event.kind == u"focused" && event.detail == 1)
                    focused.append({event.role, event.name});
            return focused;
        };
        QTRY_VERIFY2(!focusedNames().isEmpty() && focusedNames().constLast().second.contains(landsOn),
                     qPrintable(told()));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(bus.timesAnnounced(heard), 1);
        // Only the page's lists and cards were told as focused on the way:
        // no window, nothing elsewhere the keyboard passed through. (The
        // menu may still tell its entry as it goes; a card gone by the time
        // its event is heard reads as no role.)
        for (const auto &[role, name] : focusedNames())
            QVERIFY2(role == QAccessible::MenuItem || role == QAccessible::NoRole ||
                         ((role == QAccessible::ListItem || role == QAccessible::List) && onPage.contains(name)),
                     qPrintable(told()));
        for (const BusEvent &event : bus.events())
            QVERIFY2(event.member != u"Activate" && event.kind != u"active", qPrintable(told()));
    }

    // An observation's task toggle says what it does and so what shows: its
    // entry is "Show 3 tasks", then "Hide 3 tasks"; once open, the card the
    // keyboard comes back to is heard with the tasks it shows, once, and
    // nothing more is told of them.
    void anObservationsTasksAreHeard()
    {
        BriefingCardList *cards = briefingCards(u"observations"_s);
        QVERIFY(cards);
        QTRY_VERIFY(cards->model()->rowCount() >= 1);
        QVERIFY(windowSettled(fixture, *built));
        BusHeard bus;
        QVERIFY(bus.isListening());
        tabInto(cards);
        QTRY_COMPARE(QApplication::focusWidget(), cards);
        QCOMPARE(cards->currentIndex().row(), 0);
        const auto chooseFromMenu = [&](BriefingCardList *list, const QString &entry) {
            QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
            QMenu *menu = menuOpenOn(entry);
            QVERIFY(menu);
            QTest::keyClick(menu, Qt::Key_Return);
            QTRY_VERIFY(!QApplication::activePopupWidget());
        };
        const auto observations = [this] {
            return built->findChild<QWidget *>(u"observations"_s)->findChild<BriefingCardList *>();
        };
        bus.clear();
        chooseFromMenu(cards, u"Show 3 tasks"_s);
        const QString tasks = u"Tasks: Send the signed contract to Greer, Signed contract back from legal"_s;
        const QString open = u"Three of your open tasks wait on Greer. "_s + tasks;
        QTRY_VERIFY2(bus.toldFocusOn(open), qPrintable(bus.told()));
        QTRY_COMPARE(QApplication::focusWidget(), observations());
        QCOMPARE(observations()->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(), open);
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(bus.timesFocusedOn(open), 1);
        QVERIFY2(!bus.announced(tasks), qPrintable(bus.told()));

        // Closed again: the card reads as before, without its tasks.
        chooseFromMenu(observations(), u"Hide 3 tasks"_s);
        QTRY_VERIFY2(bus.toldFocusOn(u"Three of your open tasks wait on Greer."_s), qPrintable(bus.told()));
        QTRY_COMPARE(observations()->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
                     u"Three of your open tasks wait on Greer."_s);
    }

    // The last card of a briefing answered by keyboard: the page says all
    // has been dealt with, and a reader hears those words with the answer,
    // once; the keyboard lands on a control the page shows.
    void theLastCardAnsweredSaysTheBriefingIsDealtWith()
    {
        BriefingCardList *cards = oneCriticalCard(u"high"_s, QSize(940, 600));
        QVERIFY(cards);
        QVERIFY(windowSettled(fixture, *built));
        BusHeard bus;
        QVERIFY(bus.isListening());
        tabInto(cards);
        QTRY_COMPARE(QApplication::focusWidget(), cards);
        // The program sends a reader's events once it knows one listens.
        QTRY_VERIFY(!bus.events().isEmpty());
        QTest::keyClick(cards, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = menuOpenOn(u"Ignore"_s);
        QVERIFY(menu);
        bus.clear();
        QTest::keyClick(menu, Qt::Key_Return);
        QLabel *closing = nullptr;
        QTRY_VERIFY((closing = built->findChild<QLabel *>(u"closing"_s)) && closing->isVisible());
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(focus->isVisible() && focus->isEnabled() && focus->hasFocus(), qPrintable(describe(focus)));
        const QString heard = u"Send the signed contract to Greer, ignored. "_s + closing->text();
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told() + u"\nfocus: "_s + describe(focus)));
        QCoreApplication::processEvents();
        QCOMPARE(bus.timesAnnounced(heard), 1);
        QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(focus);
        QVERIFY(reading && !reading->text(QAccessible::Name).isEmpty());
        QCOMPARE(bus.timesFocusedOn(reading->text(QAccessible::Name)), 1);
    }

    // The review of an update by a reader: each line is an item of a list
    // that says whether it is kept or struck, and offers its painted strike
    // button as an action; pressing it strikes the line and says so.
    void aReviewLineOffersItsStrikeAndTellsItsState()
    {
        fixture.signedInStore();
        build(QSize(1440, 900));
        fixture.offerUpdate(2, u"Helper"_s);
        ReviewPane *review = nullptr;
        QTRY_VERIFY(column().pane() && (review = column().pane()->findChild<ReviewPane *>()) != nullptr);
        QListView *lines = review->list();
        QTRY_VERIFY(lines->isVisible() && lines->model()->rowCount() >= 2);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(lines);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), lines->model()->rowCount());
        QAccessibleInterface *line = list->child(0);
        QVERIFY(line);
        QCOMPARE(line->role(), QAccessible::ListItem);
        QCOMPARE(line->parent(), list);
        QCOMPARE(list->indexOfChild(line), 0);
        QCOMPARE(list->child(0), line);
        const QString name = line->text(QAccessible::Name);
        QVERIFY2(name.contains(u", will be applied"_s) && !name.contains(u"rejected"_s), qPrintable(name));
        // Its state is in its words alone: a check box's "checked" beside
        // them would say it twice.
        QVERIFY(!line->state().checkable);
        QVERIFY(!line->state().checked);
        QVERIFY(line->actionInterface());
        QCOMPARE(line->actionInterface()->actionNames(), QStringList {u"Reject"_s});

        // From the list by keyboard, its current line takes the reader's focus.
        AccessibilityRecorder heard;
        tabInto(lines);
        QTRY_VERIFY(lines->hasFocus());
        lines->setCurrentIndex(lines->model()->index(0, 0));
        QTRY_VERIFY(line->state().focused);
        QCOMPARE(list->focusChild(), line);

        // The reader presses Reject: the line is struck, as a click strikes it.
        heard.clear();
        line->actionInterface()->doAction(u"Reject"_s);
        // The same line, read anew: the line stays where it was.
        QCOMPARE(list->child(0), line);
        QTRY_VERIFY2(line->text(QAccessible::Name).contains(u", rejected"_s), qPrintable(line->text(QAccessible::Name)));
        QVERIFY(!line->state().checkable);
        QCOMPARE(line->actionInterface()->actionNames(), QStringList {u"Undo"_s});
        bool toldName = false;
        for (const HeardEvent &event : heard.events())
            if (event.object == lines && event.child == 0)
                toldName |= event.type == QAccessible::NameChanged && event.name.contains(u"rejected"_s);
        QVERIFY2(toldName, qPrintable(heard.told()));
        // The same key strikes and restores; the reading follows, and the
        // reader is told, as after its own press.
        heard.clear();
        QTest::keyClick(lines, Qt::Key_Space);
        QCOMPARE(list->child(0), line);
        QTRY_VERIFY(line->text(QAccessible::Name).contains(u", will be applied"_s));
        bool toldKeyName = false;
        for (const HeardEvent &event : heard.events())
            if (event.object == lines && event.child == 0)
                toldKeyName |= event.type == QAccessible::NameChanged && event.name.contains(u", will be applied"_s);
        QVERIFY2(toldKeyName, qPrintable(heard.told()));
        // The notes under the lines offer nothing to press.
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface *row = list->child(i);
            const QString words = row->text(QAccessible::Name);
            const bool note = !words.contains(u", will be applied"_s) && !words.contains(u", rejected"_s);
            QCOMPARE(row->actionInterface()->actionNames().isEmpty(), note);
        }
    }

    // A task shared with the user is accepted by a reader through its
    // card's actions, the buttons the card paints.
    void aSharedTaskIsAcceptedThroughItsActions()
    {
        taskSentBy(u"Sam"_s, u"Book the room for the offsite planning day"_s);
        taskSentBy(u"Ada"_s, u"Water the plants"_s);
        Store &store = onTheUpdatesTab(QSize(1440, 900));
        SharedInboxPane *inbox = sharedTasksShown(2);
        QVERIFY(inbox);
        auto *cards = inbox->findChild<PeopleRowList *>();
        QVERIFY(cards);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(cards);
        QCOMPARE(list->childCount(), 2);
        int waterRow = -1;
        for (int i = 0; i < list->childCount(); ++i)
            if (list->child(i)->text(QAccessible::Name).contains(u"Water the plants"_s))
                waterRow = i;
        QVERIFY(waterRow >= 0);
        // Its lines read on as one, not with the break between them.
        QCOMPARE(list->child(waterRow)->text(QAccessible::Name), u"Water the plants, Ada sent this"_s);
        // Coming into the cards, the reader hears the one the keyboard is on.
        QTRY_VERIFY(cards->currentIndex().isValid());
        {
            AccessibilityRecorder heard;
            tabInto(cards);
            QTRY_COMPARE(QApplication::focusWidget(), cards);
            QTRY_VERIFY(!heard.ofType(QAccessible::Focus).isEmpty() &&
                        heard.ofType(QAccessible::Focus).constLast().child == cards->currentIndex().row());
            QCOMPARE(heard.ofType(QAccessible::Focus).constLast().name,
                     list->child(cards->currentIndex().row())->text(QAccessible::Name));
        }
        QAccessibleInterface *card = list->child(waterRow);
        QCOMPARE(card->role(), QAccessible::ListItem);
        QVERIFY(card->actionInterface());
        QCOMPARE(card->actionInterface()->actionNames(), (QStringList {u"Accept"_s, u"Decline"_s}));
        card->actionInterface()->doAction(u"Accept"_s);
        QTRY_VERIFY(itemNamed(store, u"Water the plants"_s));
        QTRY_COMPARE(inbox->inbox()->incoming.size(), 1);
        QTRY_COMPARE(list->childCount(), 1);
        QVERIFY(!list->child(0)->text(QAccessible::Name).contains(u"Water the plants"_s));
    }

    // Applying a review from its main button, every line kept or one struck:
    // the keyboard lands on the task list, as a reader hears it, and passes
    // through nothing else on the way; the result is told once.
    void applyingAReviewLandsOnTheList_data()
    {
        QTest::addColumn<bool>("strikeOne");
        QTest::addColumn<bool>("doneLine");
        QTest::addColumn<QString>("heard");
        QTest::newRow("Accept all") << false << false << u"Applied 2 suggestions"_s;
        QTest::newRow("Accept one") << true << false << u"Applied 1 suggestion"_s;
        // The selected task among those marked done: the list's row moves on.
        QTest::newRow("Accept all, the selected task done") << false << true << u"Applied 2 suggestions"_s;
    }
    void applyingAReviewLandsOnTheList()
    {
        QFETCH(bool, strikeOne);
        QFETCH(bool, doneLine);
        QFETCH(QString, heard);
        Store &store = fixture.signedInStore();
        build(QSize(940, 600));
        QAbstractItemView *rows = list();
        const QString selected = itemNamed(store, u"Buy milk"_s)->id();
        store.listView().setSelection(selected);
        QTRY_VERIFY(rows->currentIndex().isValid());
        if (doneLine) {
            const QJsonObject added {{u"title"_s, u"Water the plants"_s}, {u"section"_s, u"action"_s},
                                     {u"channel"_s, u"email"_s},       {u"priority"_s, u"medium"_s},
                                     {u"links"_s, QJsonArray {}}};
            fixture.service->list().setProposal(QJsonObject {
                {u"created_at"_s, u"2026-12-14T09:00:00Z"_s},
                {u"agent"_s, u"Helper"_s},
                {u"deltas"_s, QJsonArray {QJsonObject {{u"kind"_s, u"add"_s}, {u"item"_s, added}},
                                          QJsonObject {{u"kind"_s, u"complete"_s}, {u"item_id"_s, selected}}}}});
            finish(StoreTestAccess::refreshProposal(store));
        } else {
            fixture.offerUpdate(2, u"Helper"_s);
        }
        ReviewPane *review = nullptr;
        QTRY_VERIFY(column().pane() && (review = column().pane()->findChild<ReviewPane *>()) != nullptr);
        QListView *lines = review->list();
        QTRY_VERIFY(lines->isVisible() && lines->model()->rowCount() == 2);
        if (strikeOne) {
            tabInto(lines);
            QTRY_COMPARE(QApplication::focusWidget(), lines);
            lines->setCurrentIndex(lines->model()->index(1, 0));
            QTest::keyClick(lines, Qt::Key_Space);
            QTRY_VERIFY(lines->model()->index(1, 0).data(Qt::AccessibleTextRole).toString().contains(u", rejected"_s));
        }
        QPushButton *accept = review->primaryButton();
        QTRY_VERIFY(accept->isVisible() && accept->isEnabled());
        tabInto(accept);
        QTRY_COMPARE(QApplication::focusWidget(), accept);
        QVERIFY(windowSettled(fixture, *built));
        BusHeard bus;
        QVERIFY(bus.isListening());
        QTest::keyClick(accept, Qt::Key_Space);
        QTRY_VERIFY(!store.proposal());
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), rows);
        QCOMPARE(bus.timesAnnounced(heard), 1);
        QStringList told;
        for (const BusEvent &event : bus.events())
            if (event.member == u"StateChanged" && event.kind == u"focused" && event.detail == 1)
                told << QString::number(int(event.role), 16) + u' ' + event.name;
        for (const QString &each : std::as_const(told))
            QVERIFY2(each.startsWith(QString::number(int(QAccessible::List), 16) + u' ') ||
                         each.startsWith(QString::number(int(QAccessible::ListItem), 16) + u' '),
                     qPrintable(u"told as focused on the way:\n"_s + told.join(u'\n')));
        QVERIFY2(!told.isEmpty(), "the list was never told as focused");
    }

    // Things a reader names: both lists of a review and the tasks shared
    // above it, the connection of this computer once, a choice group with its
    // choice as the keyboard enters it.
    void namesSayWhatTheyAre()
    {
        AccessibilityRecorder heard;
        QVERIFY(showReviewUnderASharedTask(QSize(1440, 900)));
        walkByTab(built, heard, u"a review"_s);
        // A stack of pages is no place of its own to a reader: Qt reads it as a
        // "layered pane", said on each move of the keyboard into it.
        QStringList layered;
        for (QWidget *widget : built->findChildren<QWidget *>())
            if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
                accessible && accessible->role() == QAccessible::LayeredPane)
                layered << describe(widget);
        QVERIFY2(layered.isEmpty(), qPrintable(layered.join(u"\n"_s)));
    }

    // The Updates tab by Tab goes down the pane as the screen reads: what
    // the update holds, the tasks people sent and the suggestions under
    // them, then the buttons
    // at the bottom. Each stop named as the reader hears it.
    void theUpdatesTabIsTabbedInReadingOrder()
    {
        ReviewPane *review = showReviewUnderASharedTask(QSize(940, 600));
        QVERIFY(review);
        auto *shared = column().pane()->findChild<PeopleRowList *>();
        QTRY_VERIFY(review->primaryButton()->isVisible() && review->primaryButton()->isEnabled());
        QVERIFY(windowSettled(fixture, *built));
        QWidget *pane = column().pane();
        SegmentedControl *tabs = segmentedNamed(u"Section"_s);
        QVERIFY(tabs && pane->isAncestorOf(tabs));
        const auto tabThrough = [&] {
            tabInto(tabs);
            if (!QTest::qWaitFor([&] { return tabs->hasFocus(); }, patienceMs))
                return QStringList {u"the tabs did not take the keyboard"_s};
            QStringList stops;
            for (int step = 0; step < 40; ++step) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget *now = QApplication::focusWidget();
                if (!now || !pane->isAncestorOf(now))
                    break;
                stops << QAccessible::queryAccessibleInterface(now)->text(QAccessible::Name);
            }
            return stops;
        };
        // The current line's title field, the one line with its field
        // open, is read inside its line.
        QListView *lines = review->list();
        const auto reading = [&] {
            QStringList stops {review->findChild<ReviewHeader *>()->summary(), u"What this screen means"_s,
                               shared->accessibleName(), lines->accessibleName()};
            for (int row = 0; row < lines->model()->rowCount(); ++row)
                if (QWidget *field = lines->indexWidget(lines->model()->index(row, 0)))
                    stops << QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name);
            return stops << review->laterButton()->text() << review->primaryButton()->text();
        };
        QCOMPARE(reading().size(), 7);
        QStringList stops = tabThrough();
        QVERIFY2(stops == reading(), qPrintable(stops.join(u" \u2192 "_s)));
        // A line struck and restored gets its field back, where it was.
        const QModelIndex first = lines->model()->index(0, 0);
        for (const bool struck : {true, false}) {
            tabInto(lines);
            QTRY_COMPARE(QApplication::focusWidget(), lines);
            lines->setCurrentIndex(first);
            QTest::keyClick(lines, Qt::Key_Space);
            QTRY_COMPARE(first.data(Qt::AccessibleTextRole).toString().contains(u", rejected"_s), struck);
        }
        QTRY_VERIFY(lines->indexWidget(first));
        stops = tabThrough();
        QVERIFY2(stops == reading(), qPrintable(stops.join(u" \u2192 "_s)));
    }

    // Tab out of a People name field, its name selected as Tab selected it
    // on the way in: the reader hears the Save button the keyboard moved
    // to, not the field's selection going. The selection goes all the same.
    void leavingASelectedFieldTellsOnlyTheNextControl_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("save");
        QTest::newRow("the prompt, the name offered") << false << u"promptSave"_s;
        QTest::newRow("the name block, the name chosen") << true << u"blockSave"_s;
    }
    void leavingASelectedFieldTellsOnlyTheNextControl()
    {
        QFETCH(bool, named);
        QFETCH(QString, save);
        if (named) {
            fixture.service->people().profile.insert(u"display_name"_s, u"Alex Moreno"_s);
            fixture.service->people().profile.insert(u"needs_name"_s, false);
        }
        fixture.signedInStore();
        build(QSize(940, 600));
        fixture.router->setScreen(PaneScreen::People);
        QPushButton *saveButton = nullptr;
        QTRY_VERIFY(column().pane() && (saveButton = column().pane()->findChild<QPushButton *>(save)) &&
                    saveButton->isVisible());
        QLineEdit *field = saveButton->parentWidget()->findChild<QLineEdit *>();
        QVERIFY(field);
        QTRY_VERIFY(!field->text().isEmpty());
        QVERIFY(requestsSettled(fixture));
        BusHeard bus;
        QVERIFY(bus.isListening());
        tabInto(field);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTRY_COMPARE(field->selectedText(), field->text());
        // The program tells the bus once it has heard that a reader listens.
        QTRY_VERIFY(!bus.program().isEmpty());
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(field)));
        bus.clear();
        QTest::keyClick(field, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), saveButton);
        QVERIFY(!field->hasSelectedText());
        const QString saveName = saveButton->accessibleName().isEmpty() ? saveButton->text() : saveButton->accessibleName();
        QTRY_VERIFY2(!bus.focusesTold().isEmpty() && bus.focusesTold().constLast().name == saveName,
                     qPrintable(bus.told()));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(saveButton)));
        for (const BusEvent &event : bus.events())
            QVERIFY2(event.member != u"TextSelectionChanged", qPrintable(bus.told()));
    }

    // Ctrl+Shift+A opens the AI pane on its Updates tab with a task Sam
    // shared waiting: the keyboard lands on the tab's first control in
    // reading order (the shared task at its top; above it, a review's help
    // button), and stays there once the shared task has come from the
    // service after the key, and every request has settled.
    void theUpdatesTabTakesTheKeyboardAtItsTop_data()
    {
        QTest::addColumn<bool>("review");
        QTest::newRow("nothing to review: the shared task") << false;
        // The review's help is about the screen: the keyboard lands past it.
        QTest::newRow("an update to review: the shared task") << true;
    }
    void theUpdatesTabTakesTheKeyboardAtItsTop()
    {
        QFETCH(bool, review);
        taskSentBy(u"Sam"_s, u"Water the plants"_s);
        Store &store = fixture.signedInStore();
        build(QSize(940, 600));
        if (review) {
            fixture.offerUpdate(2, u"Helper"_s);
            QTRY_VERIFY(store.proposal().has_value());
            fixture.router->setScreen(std::nullopt);
            QTRY_VERIFY(!column().pane());
        }
        built->state().setAiTab(AIPaneTab::Updates);
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        QTRY_VERIFY(list()->currentIndex().isValid());
        tabInto(list());
        QTRY_COMPARE(QApplication::focusWidget(), list());
        AccessibilityRecorder heard;
        QTest::keyClick(list(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(fixture.router->screen(), std::optional(PaneScreen::AI));
        PeopleRowList *shared = nullptr;
        QTRY_VERIFY(column().pane() && (shared = column().pane()->findChild<PeopleRowList *>()) &&
                    shared->isVisible() && shared->model()->rowCount() == 1);
        QWidget *first = shared;
        if (review)
            QTRY_VERIFY(column().pane()->findChild<ReviewHeader *>());
        QVERIFY(requestsSettled(fixture));
        QTRY_VERIFY2(QApplication::focusWidget() == first, qPrintable(describe(QApplication::focusWidget())));
        // Told from where the keyboard is, and last.
        const QList<HeardEvent> focus = heard.ofType(QAccessible::Focus);
        QVERIFY2(!focus.isEmpty() && focus.constLast().object == first, qPrintable(heard.told()));
        QVERIFY(heard.strayFocus().isEmpty());
    }

    // The sample prompt is read by its words, over the bus as a reader
    // reads it, and by the next prompt's words once the user steps on: as
    // read-only text named for what it is, not as a label.
    void theSamplePromptIsReadByItsWords()
    {
        fixture.signedInStore();
        build(QSize(1440, 900));
        BusHeard bus;
        QVERIFY(bus.isListening());
        SamplePromptsPanel *prompts = nullptr;
        samplePromptsShown(prompts);
        QVERIFY(prompts);
        QVERIFY(requestsSettled(fixture));
        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(prompts->promptBox());
        QVERIFY(box);
        // Once something is told, the bus knows the program to ask.
        tabInto(prompts->nextButton());
        QTRY_VERIFY(!bus.program().isEmpty());
        const QString first = prompts->promptBox()->toPlainText();
        const auto wordsOf = [&bus, box] {
            const QDBusMessage reply =
                bus.ask(box, u"org.a11y.atspi.Text"_s, u"GetText"_s, {QVariant(0), QVariant(-1)});
            return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString() : QString();
        };
        QCOMPARE(bus.roleNameOf(box), u"text"_s);
        QCOMPARE(bus.nameOf(box), u"Sample prompt"_s);
        QCOMPARE(wordsOf(), first);
        QTest::keyClick(prompts->nextButton(), Qt::Key_Space);
        QTRY_VERIFY(prompts->promptBox()->toPlainText() != first);
        QCOMPARE(wordsOf(), prompts->promptBox()->toPlainText());
    }

    // A side pane the user asks for by key takes the keyboard into its
    // first control, whichever pane and whichever way it was asked for.
    void aPaneAskedForTakesTheKeyboard_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("screen");
        QTest::newRow("Ctrl+Shift+C") << u"keys"_s << int(PaneScreen::Connections);
        QTest::newRow("Ctrl+Shift+A") << u"keys"_s << int(PaneScreen::AI);
        QTest::newRow("Ctrl+Shift+R") << u"keys"_s << int(PaneScreen::Rules);
        // Up already, with the keyboard left in the list: the key still takes it there.
        QTest::newRow("Ctrl+Shift+A, the pane up already") << u"keys again"_s << int(PaneScreen::AI);
        QTest::newRow("Ctrl+Shift+C, the pane up already") << u"keys again"_s << int(PaneScreen::Connections);
        QTest::newRow("People button") << u"people"_s << int(PaneScreen::People);
    }
    void aPaneAskedForTakesTheKeyboard()
    {
        QFETCH(QString, how);
        QFETCH(int, screen);
        fixture.service->list().seedRule({{u"reason"_s, u"Newsletters are noise"_s}});
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        if (how == u"keys again"_s) {
            fixture.router->setScreen(PaneScreen(screen));
            QTRY_VERIFY(column().pane());
            QVERIFY(windowSettled(fixture, *built));
        }
        QAbstractItemView *rows = list();
        QTRY_VERIFY(rows->currentIndex().isValid());
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        AccessibilityRecorder heard;
        if (how.startsWith(u"keys"_s)) {
            const Qt::Key letter = PaneScreen(screen) == PaneScreen::AI  ? Qt::Key_A
                : PaneScreen(screen) == PaneScreen::Rules                ? Qt::Key_R
                                                                         : Qt::Key_C;
            QTest::keyClick(rows, letter, Qt::ControlModifier | Qt::ShiftModifier);
        } else {
            auto *people = built->findChild<QToolButton *>(u"people"_s);
            QVERIFY(people);
            tabInto(people);
            QTRY_COMPARE(QApplication::focusWidget(), people);
            heard.clear();
            QTest::keyClick(people, Qt::Key_Space);
        }
        QTRY_COMPARE(fixture.router->screen(), std::optional(PaneScreen(screen)));
        // The pane's own controls, or while it has none yet (People loads
        // its list), its Back button above them.
        QTRY_VERIFY(column().pane() && column().pane()->parentWidget()->isAncestorOf(QApplication::focusWidget()));
        QWidget *now = QApplication::focusWidget();
        bool told = false;
        for (const HeardEvent &event : heard.ofType(QAccessible::Focus))
            told |= event.object == now && !event.name.trimmed().isEmpty();
        QVERIFY2(told, qPrintable(describe(now) + u"\n"_s + heard.told()));
        QVERIFY(windowSettled(fixture, *built));
    }

    // Escape in a side pane, used by nothing there, gives the keyboard back
    // to the list's row, as it does from the editor, told to a reader; the
    // pane stays open.
    void escapeInAPaneGoesBackToTheList_data()
    {
        QTest::addColumn<int>("screen");
        QTest::newRow("AI Assistant") << int(PaneScreen::AI);
        QTest::newRow("Connections") << int(PaneScreen::Connections);
    }
    void escapeInAPaneGoesBackToTheList()
    {
        QFETCH(int, screen);
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        QAbstractItemView *rows = list();
        QTRY_VERIFY(rows->currentIndex().isValid());
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        const Qt::Key letter = PaneScreen(screen) == PaneScreen::AI ? Qt::Key_A : Qt::Key_C;
        QTest::keyClick(rows, letter, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(column().pane() && column().pane()->parentWidget()->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(windowSettled(fixture, *built));
        QWidget *inPane = QApplication::focusWidget();
        QVERIFY(inPane);
        AccessibilityRecorder heard;
        QTest::keyClick(inPane, Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        QCOMPARE(store.listView().selection(), std::optional(itemNamed(store, u"Buy milk"_s)->id()));
        bool told = false;
        for (const HeardEvent &event : heard.ofType(QAccessible::Focus))
            told |= event.object == rows || rows->isAncestorOf(qobject_cast<QWidget *>(event.object.data()));
        QVERIFY2(told, qPrintable(heard.told()));
        QCOMPARE(fixture.router->screen(), std::optional(PaneScreen(screen)));
        QVERIFY(column().pane()->isVisible());
    }

    // A pane chosen by key from the toolbar's menu takes the keyboard into
    // its first control, as its shortcut does, and a reader hears where.
    void aPaneFromTheToolbarMenuTakesTheKeyboard_data()
    {
        QTest::addColumn<int>("downs");
        QTest::addColumn<int>("screen");
        QTest::newRow("Connections") << 0 << int(PaneScreen::Connections);
        QTest::newRow("Rules") << 1 << int(PaneScreen::Rules);
    }
    void aPaneFromTheToolbarMenuTakesTheKeyboard()
    {
        QFETCH(int, downs);
        QFETCH(int, screen);
        fixture.service->list().seedRule({{u"reason"_s, u"Newsletters are noise"_s}});
        fixture.signedInStore();
        build(QSize(940, 600));
        auto *button = built->findChild<QToolButton *>(u"settingsMenu"_s);
        QVERIFY(button);
        tabInto(button);
        QTRY_COMPARE(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Space);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        for (int down = 0; down < downs; ++down)
            QTest::keyClick(menu, Qt::Key_Down);
        AccessibilityRecorder heard;
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_COMPARE(fixture.router->screen(), std::optional(PaneScreen(screen)));
        QTRY_VERIFY2(column().pane() && column().pane()->parentWidget()->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(describe(QApplication::focusWidget())));
        QWidget *now = QApplication::focusWidget();
        bool told = false;
        for (const HeardEvent &event : heard.ofType(QAccessible::Focus))
            told |= event.object == now && !event.name.trimmed().isEmpty();
        QVERIFY2(told, qPrintable(describe(now) + u"\n"_s + heard.told()));
        QVERIFY2(heard.strayFocus().isEmpty(), qPrintable(heard.strayFocus().join(u", "_s)));
        QVERIFY(windowSettled(fixture, *built));
    }

    // Saving the name from People's prompt keeps the keyboard in the pane:
    // on the name's own field once saved, on the prompt's with the refusal
    // spoken as the screen shows it when it failed.
    void savingTheNameKeepsTheKeyboardInPeople_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("saved") << false;
        QTest::newRow("failed") << true;
    }
    void savingTheNameKeepsTheKeyboardInPeople()
    {
        QFETCH(bool, fails);
        fixture.signedInStore();
        build(QSize(940, 600));
        fixture.router->askFor(PaneScreen::People);
        QPushButton *save = nullptr;
        QTRY_VERIFY((save = built->findChild<QPushButton *>(u"promptSave"_s)) && save->isVisible() &&
                    save->isEnabled());
        tabInto(save);
        QTRY_COMPARE(QApplication::focusWidget(), save);
        if (fails)
            fixture.service->script(u"POST"_s, u"api/people"_s,
                                    StandInScript::respond(StandInReply::error(500, u"boom"_s)).once());
        QWidget *pane = column().pane();
        AccessibilityRecorder heard;
        QTest::keyClick(save, Qt::Key_Space);
        const QString landing = fails ? u"promptName"_s : u"blockName"_s;
        auto *field = built->findChild<QLineEdit *>(landing);
        QVERIFY(field);
        if (fails) {
            const QString refusal = u"That did not work. Try again in a moment."_s;
            QTRY_VERIFY2(heard.announced(refusal), qPrintable(heard.told()));
            QVERIFY(built->findChild<QLabel *>(u"promptRefusal"_s)->isVisible());
        } else {
            QTRY_VERIFY(field->isVisible() && !save->isVisible());
        }
        QTRY_COMPARE(QApplication::focusWidget(), field);
        // The keyboard never left the pane on the way.
        for (const HeardEvent &event : heard.ofType(QAccessible::Focus)) {
            auto *told = qobject_cast<QWidget *>(event.object.data());
            QVERIFY2(told && pane->isAncestorOf(told), qPrintable(event.sender + u"\n"_s + heard.told()));
        }
        QVERIFY(heard.strayFocus().isEmpty());
        QVERIFY(windowSettled(fixture, *built));
    }

    // The People pane's list reads by the heading over it.
    void thePeopleListIsNamedByItsHeading()
    {
        fixture.service->people().profile = {
            {u"suggestion"_s, u"Sam"_s}, {u"display_name"_s, u"Sam"_s}, {u"needs_name"_s, false}};
        fixture.service->people().seedPerson(u"Ana"_s, true, u"2026-12-01T09:00:00Z"_s);
        fixture.signedInStore();
        build(QSize(940, 600));
        fixture.router->askFor(PaneScreen::People);
        PeopleRowList *people = nullptr;
        QTRY_VERIFY((people = built->findChild<PeopleRowList *>(u"peopleList"_s)) && people->isVisible());
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(people);
        QCOMPARE(accessible->role(), QAccessible::List);
        QCOMPARE(accessible->text(QAccessible::Name), u"People"_s);
    }

    // The Rules pane's list reads by the heading over it, and a rule as its
    // card shows it, its reason too.
    void theRulesListIsNamedAndReadsItsReasons()
    {
        fixture.service->list().seedRule({{u"reason"_s, u"Newsletters are noise."_s}});
        fixture.signedInStore();
        build(QSize(940, 600));
        fixture.router->askFor(PaneScreen::Rules);
        RulesView *rules = nullptr;
        QTRY_VERIFY((rules = built->findChild<RulesView *>()) && rules->list()->isVisible() &&
                    rules->list()->model()->rowCount() == 1);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(rules->list());
        QCOMPARE(accessible->role(), QAccessible::List);
        QCOMPARE(accessible->text(QAccessible::Name), u"Rules"_s);
        const QString rule = rules->list()->model()->index(0, 0).data(Qt::AccessibleTextRole).toString();
        QVERIFY2(rule.contains(u"Newsletters are noise"_s) && !rule.contains(u"noise.."_s), qPrintable(rule));
    }

    // Left and Right along the AI pane's tabs go to the next tab, and a
    // reader hears the tab reached, once, and no other.
    void theAIPanesTabsMoveByArrows_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("Updates, Left") << int(AIPaneTab::Updates) << int(Qt::Key_Left) << int(AIPaneTab::Briefing);
        QTest::newRow("Updates, Right") << int(AIPaneTab::Updates) << int(Qt::Key_Right) << int(AIPaneTab::Credits);
        QTest::newRow("Briefings, Right") << int(AIPaneTab::Briefing) << int(Qt::Key_Right) << int(AIPaneTab::Updates);
        QTest::newRow("Tune, Left") << int(AIPaneTab::Tune) << int(Qt::Key_Left) << int(AIPaneTab::Credits);
    }
    void theAIPanesTabsMoveByArrows()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        BusHeard bus;
        QVERIFY(bus.isListening());
        fixture.signedInStore();
        build(QSize(1440, 900));
        built->state().setAiTab(AIPaneTab(from));
        fixture.router->setScreen(PaneScreen::AI);
        SegmentedControl *tabs = nullptr;
        QTRY_VERIFY((tabs = segmentedNamed(u"Section"_s)) != nullptr);
        QTRY_COMPARE(tabs->currentIndex(), from);
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        tabInto(tabs);
        QTRY_COMPARE(QApplication::focusWidget(), tabs);
        QVERIFY2(bus.toldFocusOn(tabs->segments().at(from)), qPrintable(bus.told()));
        bus.clear();
        QTest::keyClick(built->windowHandle(), Qt::Key(key));
        QTRY_COMPARE(tabs->currentIndex(), to);
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(QApplication::focusWidget(), tabs);
        const QString reached = tabs->segments().at(to);
        QVERIFY2(bus.toldFocusOn(reached), qPrintable(bus.told()));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(tabs)));
        QStringList told;
        for (const BusEvent &event : bus.focusesTold())
            told << event.name;
        QCOMPARE(told, QStringList {reached});
        // The tab left is told unselected: a reader that still finds it
        // selected reads it as the list's choice.
        const auto toldSelected = [&bus](const QString &name, int selected) {
            return std::any_of(bus.events().cbegin(), bus.events().cend(), [&](const BusEvent &event) {
                return event.member == u"StateChanged" && event.kind == u"selected" && event.detail == selected &&
                    event.name == name;
            });
        };
        QVERIFY2(toldSelected(tabs->segments().at(from), 0), qPrintable(bus.told()));
        QVERIFY2(toldSelected(reached, 1), qPrintable(bus.told()));
        // Nothing else is told of the tab left while the keyboard is still on
        // it: a reader reads the object it is on again on a change of its
        // check, and would say the old tab before the new one.
        for (const BusEvent &event : bus.events())
            QVERIFY2(!(event.member == u"StateChanged" && event.kind == u"checked" &&
                       event.name == tabs->segments().at(from)),
                     qPrintable(bus.told()));
    }

    // Space on "New briefing" asks for one: the keyboard stays in the run
    // row (on the button, or beside it while it is off), never thrown out
    // to the list, and a reader hears the answer the page shows, once.
    void newBriefingKeepsTheKeyboardInItsRow()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        QPushButton *ask = nullptr;
        onNewBriefing(ask);
        QVERIFY(ask);
        auto *panel = built->findChild<BriefingPanel *>();
        QVERIFY2(bus.toldFocusOn(readAs(ask)), qPrintable(bus.told()));
        bus.clear();
        QTest::keyClick(ask, Qt::Key_Space);
        QTRY_COMPARE(panel->notice(), std::optional(BriefingPanel::runningNotice));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QWidget *row = panel->page()->findChild<QWidget *>(u"runRow"_s);
        QWidget *now = QApplication::focusWidget();
        QVERIFY2(row && now && row->isAncestorOf(now), qPrintable(describe(now)));
        const auto *shown = panel->page()->findChild<QLabel *>(u"noticeText"_s);
        QVERIFY(shown && shown->isVisible());
        QTRY_VERIFY2(bus.announced(shown->text()), qPrintable(bus.told()));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(now)));
        QCOMPARE(bus.timesAnnounced(shown->text()), 1);
        // Told as focused on the way: the run row's controls alone (one of
        // a page rebuilt meanwhile reads as nothing once it has gone), and
        // all before the answer, which nothing cuts short.
        QStringList inRow;
        for (QAbstractButton *button : row->findChildren<QAbstractButton *>())
            inRow << readAs(button);
        const QList<BusEvent> &events = bus.events();
        qsizetype answer = -1;
        qsizetype lastFocus = -1;
        for (qsizetype at = 0; at < events.size(); ++at) {
            const BusEvent &event = events.at(at);
            if (event.role == QAccessible::Notification && event.kind == u"showing" && event.name == shown->text())
                answer = at;
            if (event.kind != u"focused" || event.detail != 1)
                continue;
            lastFocus = at;
            QVERIFY2(inRow.contains(event.name) || (event.name.isEmpty() && event.role == QAccessible::NoRole),
                     qPrintable(bus.told() + u"\nin the row: "_s + inRow.join(u", "_s)));
        }
        QVERIFY2(lastFocus >= 0 && answer > lastFocus, qPrintable(bus.told()));
    }

    // Stepping through the sample prompts by key is heard as the prompt
    // stepped to, by its title and place; copying one as the button's
    // "Copied".
    void theSamplePromptsAreHeardAsTheyChange()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        fixture.signedInStore();
        build(QSize(1440, 900));
        SamplePromptsPanel *prompts = nullptr;
        samplePromptsShown(prompts);
        QVERIFY(prompts);
        QVERIFY(requestsSettled(fixture));
        for (QAbstractButton *arrow : {static_cast<QAbstractButton *>(prompts->nextButton()),
                                       static_cast<QAbstractButton *>(prompts->previousButton())}) {
            tabInto(arrow);
            QTRY_COMPARE(QApplication::focusWidget(), arrow);
            const QString before = prompts->titleText();
            bus.clear();
            QTest::keyClick(arrow, Qt::Key_Space);
            QTRY_VERIFY(prompts->titleText() != before);
            const QString now = prompts->titleText() + u", "_s + prompts->counterText();
            QTRY_VERIFY2(bus.announced(now), qPrintable(bus.told()));
            QCoreApplication::processEvents();
            QCOMPARE(bus.timesAnnounced(now), 1);
        }
        QAbstractButton *copy = prompts->copyButton();
        tabInto(copy);
        QTRY_COMPARE(QApplication::focusWidget(), copy);
        bus.clear();
        copy->click();
        QCOMPARE(copy->text(), u"Copied"_s);
        QTRY_VERIFY2(bus.announced(u"Copied"_s), qPrintable(bus.told()));
        QCoreApplication::processEvents();
        QCOMPARE(bus.timesAnnounced(u"Copied"_s), 1);
    }

    // A new connection's copy buttons, pressed, are heard as the
    // name each then takes.
    void aConnectionsCopyIsHeard()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        MintedSheet *sheet = nullptr;
        mintAConnection(sheet);
        QVERIFY(sheet);
        CopyRow *url = nullptr;
        for (CopyRow *row : sheet->findChildren<CopyRow *>())
            if (row->label() == u"Connection URL (MCP)"_s)
                url = row;
        QVERIFY(url);
        QWidget *copy = url->copyButton();
        tabInto(copy);
        QTRY_COMPARE(QApplication::focusWidget(), copy);
        bus.clear();
        static_cast<QAbstractButton *>(copy)->click();
        const QString heard = u"Copied Connection URL (MCP)"_s;
        QCOMPARE(copy->accessibleName(), heard);
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QCoreApplication::processEvents();
        QCOMPARE(bus.timesAnnounced(heard), 1);
        QCOMPARE(QApplication::focusWidget(), copy);
    }

    // "Invite someone" pressed by key: the new invitation is heard with its
    // code, and the keyboard goes on to copying it.
    void aNewInvitationIsHeardWithItsCode()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        QPushButton *invite = peopleButton(u"invite"_s);
        QVERIFY(invite);
        tabInto(invite);
        QTRY_COMPARE(QApplication::focusWidget(), invite);
        bus.clear();
        QTest::keyClick(invite, Qt::Key_Space);
        QTRY_COMPARE(fixture.service->people().invites.size(), 1);
        const QString code = fixture.service->people().invites.constFirst().code;
        const QString heard = u"Send this to them: "_s + code + u", Works once \u00B7 lasts 7 days"_s;
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        auto *copy = built->findChild<QPushButton *>(u"copyInvitation"_s);
        QVERIFY(copy);
        QTRY_COMPARE(QApplication::focusWidget(), copy);
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(bus.timesAnnounced(heard), 1);
    }

    // The name block's Save, pressed by key, is heard once the name is saved.
    void savingTheNameIsHeard()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        QPushButton *save = peopleButton(u"blockSave"_s);
        QVERIFY(save);
        auto *field = built->findChild<QLineEdit *>(u"blockName"_s);
        tabInto(field);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->text(), u"Alex Moreno"_s);
        tabInto(save);
        QTRY_COMPARE(QApplication::focusWidget(), save);
        bus.clear();
        QTest::keyClick(save, Qt::Key_Space);
        QTRY_VERIFY2(bus.announced(u"Name saved"_s), qPrintable(bus.told()));
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(bus.timesAnnounced(u"Name saved"_s), 1);
    }

    // A shared task accepted from its card's menu is heard as added to the
    // list, as a task added by hand is.
    void acceptingASharedTaskIsHeard()
    {
        taskSentBy(u"Sam"_s, u"Water the plants"_s);
        BusHeard bus;
        QVERIFY(bus.isListening());
        Store &store = onTheUpdatesTab(QSize(1440, 900));
        SharedInboxPane *inbox = sharedTasksShown(1);
        QVERIFY(inbox);
        PeopleRowList *cards = inbox->cards();
        QMenu *menu = sharedTaskMenuOn(cards, u"Accept"_s);
        QVERIFY(menu);
        bus.clear();
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(itemNamed(store, u"Water the plants"_s));
        // The only task: the tab's empty state follows in the same notice.
        const QString heard = u"Added \u201CWater the plants\u201D. "_s + updatesEmptyState();
        QVERIFY(toldOnceSettled(bus, heard));
    }

    // Coming into Connections, by its key, back from a new connection's
    // sheet or from revoking one, a reader says the pane's name and the
    // control the keyboard lands on, and no more: no place above that
    // control reads as a named panel, whose every line of free text (the
    // pane's notes, some 150 words) a reader reads before the control.
    void comingIntoConnectionsSaysItsNameAlone_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("by its key") << u"key"_s;
        QTest::newRow("back from a new connection's sheet") << u"sheet"_s;
        QTest::newRow("back from revoking a connection") << u"revoke"_s;
    }
    void comingIntoConnectionsSaysItsNameAlone()
    {
        QFETCH(QString, way);
        BusHeard bus;
        QVERIFY(bus.isListening());
        ConnectionsWindow *connections = nullptr;
        QWidget *landing = nullptr;
        if (way == u"key"_s) {
            QVERIFY(onTheListHeard(bus, QSize(1440, 900)));
            bus.clear();
            QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
            QTRY_VERIFY((connections = qobject_cast<ConnectionsWindow *>(column().pane())) != nullptr);
            landing = connections->mintRow()->nameField();
        } else {
            // A second connection, so that a row is left to land on after a revoke.
            fixture.service->tokens().issue(u"mcp"_s, u"Scheduler"_s, fixture.service->list().now());
            MintedSheet *sheet = nullptr;
            mintAConnection(sheet);
            QVERIFY(sheet);
            connections = qobject_cast<ConnectionsWindow *>(column().pane());
            QVERIFY(connections);
            QTRY_VERIFY(sheet->isActiveWindow());
            bus.clear();
            QTest::keyClick(sheet, Qt::Key_Escape);
            landing = connections->mintRow()->nameField();
            if (way == u"revoke"_s) {
                QTRY_COMPARE(QApplication::focusWidget(), landing);
                ConnectionList *made = connections->connectionList();
                QTRY_VERIFY(made->model()->rowCount() == 2);
                tabInto(made);
                QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(made));
                made->setCurrentIndex(made->model()->index(0, 0));
                QTest::keyClick(made, Qt::Key_Delete);
                AlertDialog *box = nullptr;
                QTRY_VERIFY((box = connections->revokeDialog()) != nullptr && box->isActiveWindow());
                QPushButton *revoke = nullptr;
                for (QPushButton *button : box->findChildren<QPushButton *>())
                    if (!button->isDefault())
                        revoke = button;
                QVERIFY(revoke);
                tabInto(revoke);
                QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(revoke));
                bus.clear();
                QTest::keyClick(revoke, Qt::Key_Space);
                QTRY_VERIFY(made->model()->rowCount() == 1);
                landing = made;
            }
        }
        QTRY_VERIFY2(QApplication::focusWidget() == landing,
                     qPrintable(describe(QApplication::focusWidget()) + u" not "_s + describe(landing)));
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(requestsSettled(fixture));
        QAccessibleInterface *focused = QAccessible::queryAccessibleInterface(landing);
        QVERIFY(bus.caughtUp(focused));
        // What the reader was last told has the keyboard: the control, or its row.
        const QList<BusEvent> told = bus.focusesTold();
        QVERIFY2(!told.isEmpty(), qPrintable(bus.told()));
        QAccessibleInterface *toldOn = QAccessible::accessibleInterface(told.constLast().sender);
        QVERIFY2(toldOn && (toldOn == focused || toldOn->parent() == focused), qPrintable(bus.told()));
        // The named places a reader finds above the control, up to the window.
        QStringList above;
        for (QAccessibleInterface *up = bus.parentOf(focused); up && above.size() < 40; up = bus.parentOf(up)) {
            const QString role = bus.roleNameOf(up);
            if (role == u"frame"_s || role == u"window"_s || role == u"dialog"_s)
                break;
            if (const QString named = bus.nameOf(up); !named.isEmpty())
                above << named + u" ("_s + role + u')';
        }
        QVERIFY2(!above.isEmpty() && above.constFirst() == u"Connections (form)"_s, qPrintable(above.join(u" < "_s)));
        for (const QString &place : std::as_const(above))
            QVERIFY2(!place.endsWith(u"(panel)"_s), qPrintable(above.join(u" < "_s)));
    }

    // A side pane asked for by key opens on its content, the first control
    // under its heading, not on the Back button, web link or help button
    // above it, and stays there once loaded; the keyboard coming into it is
    // heard with the pane's name, as a reader says a named panel it enters,
    // and the pane's key pressed again there says the name.
    void aPaneOpensOnItsContent_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("name");
        QTest::newRow("Connections") << int(PaneScreen::Connections) << u"Connections"_s;
        QTest::newRow("People") << int(PaneScreen::People) << u"People"_s;
        QTest::newRow("AI Assistant") << int(PaneScreen::AI) << u"AI Assistant"_s;
        // The review's own header has a help button of its own above its lines.
        QTest::newRow("AI Assistant, a review waiting") << int(PaneScreen::AI) << u"AI Assistant"_s;
        // The AI set-up guide's own way there.
        QTest::newRow("Connections, from the set-up guide") << int(PaneScreen::Connections) << u"Connections"_s;
    }
    void aPaneOpensOnItsContent()
    {
        QFETCH(int, screen);
        QFETCH(QString, name);
        fixture.service->people().profile.insert(u"display_name"_s, u"Alex Moreno"_s);
        fixture.service->people().profile.insert(u"needs_name"_s, false);
        BusHeard bus;
        QVERIFY(onTheListHeard(bus, QSize(1440, 900)));
        if (QString::fromLatin1(QTest::currentDataTag()).endsWith(u"a review waiting"_s)) {
            fixture.offerUpdate(2, u"Helper"_s);
            QTRY_VERIFY(built->findChild<ReviewPane *>());
            fixture.router->setScreen(std::nullopt);
            QTRY_VERIFY(!column().pane());
            tabInto(list());
            QTRY_COMPARE(QApplication::focusWidget(), list());
        }
        QWidget *from = list();
        const bool fromGuide = QString::fromLatin1(QTest::currentDataTag()).endsWith(u"set-up guide"_s);
        if (fromGuide) {
            built->state().setAiTab(AIPaneTab::Updates);
            fixture.router->setScreen(PaneScreen::AI);
            fixture.router->setAiSetupOpen(true);
            QAbstractButton *open = nullptr;
            QTRY_VERIFY((open = testsupport::buttonNamed(built, u"Open Connections"_s)) != nullptr &&
                        open->isVisible());
            from = open;
            tabInto(from);
            QTRY_COMPARE(QApplication::focusWidget(), from);
        }
        if (PaneScreen(screen) == PaneScreen::People) {
            from = built->findChild<QToolButton *>(u"people"_s);
            QVERIFY(from);
            tabInto(from);
            QTRY_COMPARE(QApplication::focusWidget(), from);
        }
        bus.clear();
        if (PaneScreen(screen) == PaneScreen::People || fromGuide)
            QTest::keyClick(from, Qt::Key_Space);
        else
            QTest::keyClick(from, PaneScreen(screen) == PaneScreen::AI ? Qt::Key_A : Qt::Key_C,
                            Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(fixture.router->screen(), std::optional(PaneScreen(screen)));
        QVERIFY(windowSettled(fixture, *built));
        QWidget *pane = column().pane();
        QVERIFY(pane);
        QWidget *body = nullptr;
        if (auto *ai = qobject_cast<AIPane *>(pane))
            body = ai->content();
        else if (auto *scroller = pane->findChild<QScrollArea *>())
            body = scroller->widget();
        QVERIFY(body);
        QWidget *first = nullptr;
        for (QWidget *each = body->nextInFocusChain(); each && each != body && !first; each = each->nextInFocusChain())
            if (body->isAncestorOf(each) && (each->focusPolicy() & Qt::TabFocus) && each->isEnabled() &&
                each->isVisible() && !each->focusProxy() && !qobject_cast<ReadableStop *>(each) &&
                !each->accessibleName().startsWith(u"What this screen means"_s))
                first = each;
        QVERIFY(first);
        QTRY_VERIFY2(QApplication::focusWidget() == first,
                     qPrintable(describe(QApplication::focusWidget()) + u" not "_s + describe(first)));
        QAccessibleInterface *focused = QAccessible::queryAccessibleInterface(first);
        QTRY_VERIFY2(!bus.focusesTold().isEmpty(), qPrintable(bus.told()));
        QStringList above;
        int depth = 0;
        for (QAccessibleInterface *up = bus.parentOf(focused); up && ++depth < 40; up = bus.parentOf(up))
            if (const QString named = bus.nameOf(up); !named.isEmpty())
                above << named + u" ("_s + bus.roleNameOf(up) + u')';
        // Connections reads as a form: a reader entering a panel reads all its notes.
        const QString role = PaneScreen(screen) == PaneScreen::Connections ? u"form"_s : u"panel"_s;
        QVERIFY2(above.contains(name + u" ("_s + role + u')'), qPrintable(above.join(u" < "_s)));
        // The name heard on the way in is not told again as a notice.
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY2(!bus.announced(name), qPrintable(bus.told()));
        if (PaneScreen(screen) == PaneScreen::People || fromGuide)
            return;
        // Asked for again by its key with the keyboard in it: the pane says
        // its name, and the keyboard stays where it was.
        bus.clear();
        QTest::keyClick(first, PaneScreen(screen) == PaneScreen::AI ? Qt::Key_A : Qt::Key_C,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(toldOnceSettled(bus, name));
        QCOMPARE(QApplication::focusWidget(), first);
    }

    // Every answer on a shared task's card, from its menu by key, is heard
    // once the list shows it, in the words the task then reads by: a
    // declined task, which never reaches the list, by its title.
    void answeringASharedTaskIsHeard_data()
    {
        QTest::addColumn<bool>("returned");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("heard");
        QTest::newRow("declined") << false << u"Decline"_s << u"Declined \u201CWater the plants\u201D"_s;
        QTest::newRow("agreed done") << true << u"Mark it done"_s << u"Water the plants, done"_s;
        QTest::newRow("not done yet") << true << u"Not yet"_s << u"Water the plants, open"_s;
    }
    void answeringASharedTaskIsHeard()
    {
        QFETCH(bool, returned);
        QFETCH(QString, entry);
        QFETCH(QString, heard);
        StandInPeople &people = fixture.service->people();
        const QString now = fixture.service->list().now();
        if (returned) {
            const QString sent =
                fixture.service->list().seedItem({{u"title"_s, u"Water the plants"_s}}).value(u"id"_s).toString();
            people.seedReturned(u"Sam"_s, u"Water the plants"_s, sent, now);
        } else {
            taskSentBy(u"Sam"_s, u"Water the plants"_s);
        }
        BusHeard bus;
        QVERIFY(bus.isListening());
        Store &store = onTheUpdatesTab(QSize(1440, 900));
        SharedInboxPane *inbox = sharedTasksShown(-1);
        QVERIFY(inbox);
        PeopleRowList *cards = inbox->cards();
        QMenu *menu = sharedTaskMenuOn(cards, entry);
        QVERIFY(menu);
        bus.clear();
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(inbox->inbox() && inbox->inbox()->isEmpty() && inbox->answering().isEmpty());
        if (returned)
            QTRY_VERIFY(itemNamed(store, u"Water the plants"_s) &&
                        itemNamed(store, u"Water the plants"_s)->isDone() == (entry == u"Mark it done"_s));
        else
            QVERIFY(!itemNamed(store, u"Water the plants"_s));
        // The only entry: the tab's empty state follows in the same notice.
        heard += u". "_s + updatesEmptyState();
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(bus.timesAnnounced(heard), 1);
    }

    // A briefing's card dropped from its menu by key deletes its task: the
    // reader hears that once, as the undo offer says it, not the answer too.
    void droppingABriefingCardIsHeardOnce()
    {
        BriefingCardList *cards = briefingCards(u"findings:drop"_s);
        QVERIFY(cards);
        QTRY_VERIFY(cards->model()->rowCount() >= 1);
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        BusHeard bus;
        QVERIFY(bus.isListening());
        tabInto(cards);
        QTRY_COMPARE(QApplication::focusWidget(), cards);
        QTRY_VERIFY(!bus.events().isEmpty());
        cards->setCurrentIndex(cards->model()->index(0, 0));
        QTest::keyClick(cards, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = menuOpenOn(u"Drop"_s);
        QVERIFY(menu);
        bus.clear();
        QTest::keyClick(menu, Qt::Key_Return);
        const QString heard = u"Deleted \u201CReorganise the shared drive\u201D \u2014 Ctrl+Z to undo"_s;
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QStringList notices;
        for (const BusEvent &event : bus.events())
            if (event.member == u"StateChanged" && event.kind == u"showing" && event.detail == 1 &&
                (event.role == QAccessible::Notification || event.role == QAccessible::AlertMessage))
                notices << event.name;
        QCOMPARE(notices, QStringList {heard});
    }

    // While a briefing is being written the page changes under the run row
    // (the list refreshed, the briefing read again): the keyboard stays on
    // the control it waits on, told once, not on a new one each time.
    void aBriefingBeingWrittenLeavesTheKeyboardWhereItIs()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        QPushButton *ask = nullptr;
        onNewBriefing(ask);
        QVERIFY(ask);
        auto *panel = built->findChild<BriefingPanel *>();
        QTest::keyClick(ask, Qt::Key_Space);
        QTRY_COMPARE(panel->notice(), std::optional(BriefingPanel::runningNotice));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        // Written, not yet landed: the page says it is asking.
        QVERIFY(panel->isRunning());
        const QPointer<QWidget> waiting = QApplication::focusWidget();
        QVERIFY(waiting);
        const QString waitingName = readAs(waiting);
        QVERIFY(!waitingName.isEmpty());
        bus.clear();
        Store &store = *fixture.store;
        for (const QString &title : {u"Water the plants"_s, u"Book the room"_s}) {
            fixture.service->list().seedItem({{u"title"_s, title}});
            fixture.service->list().bump();
            finish(store.refresh(false));
            QTRY_VERIFY(itemNamed(store, title));
        }
        finish(panel->load());
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(panel->isRunning());
        QCOMPARE(QApplication::focusWidget(), waiting.data());
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(waiting)));
        QVERIFY2(bus.focusesTold().isEmpty(), qPrintable(bus.told()));
    }

    // A press that only gives the control the keyboard is on new words is
    // heard as those words, once.
    void aPressThatRenamesTheControlIsHeard_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("heard");
        QTest::newRow("the invitation's copy") << u"copyInvitation"_s << u"Copied"_s;
        QTest::newRow("the toolbar's details, closing them") << u"details"_s << u"Show details"_s;
        // Copied once already, the name stays as it is: the copy is heard again.
        QTest::newRow("the invitation's copy, again") << u"copyInvitation again"_s << u"Copied"_s;
        QTest::newRow("a connection's copy, again")
            << u"connectionCopy again"_s << u"Copied Connection URL (MCP)"_s;
        QTest::newRow("a sample prompt's copy, again") << u"promptCopy again"_s << u"Copied"_s;
    }
    void aPressThatRenamesTheControlIsHeard()
    {
        QFETCH(QString, control);
        QFETCH(QString, heard);
        BusHeard bus;
        QVERIFY(bus.isListening());
        QAbstractButton *pressed = nullptr;
        const bool again = control.endsWith(u" again"_s);
        if (control.startsWith(u"copyInvitation"_s)) {
            QPushButton *invite = peopleButton(u"invite"_s);
            QVERIFY(invite);
            tabInto(invite);
            QTRY_COMPARE(QApplication::focusWidget(), invite);
            QTest::keyClick(invite, Qt::Key_Space);
            QTRY_VERIFY((pressed = built->findChild<QPushButton *>(u"copyInvitation"_s)) && pressed->hasFocus());
        } else if (control.startsWith(u"connectionCopy"_s)) {
            MintedSheet *sheet = nullptr;
            mintAConnection(sheet);
            QVERIFY(sheet);
            for (CopyRow *row : sheet->findChildren<CopyRow *>())
                if (row->label() == u"Connection URL (MCP)"_s)
                    pressed = static_cast<QAbstractButton *>(row->copyButton());
            QVERIFY(pressed);
            tabInto(pressed);
            QTRY_COMPARE(QApplication::focusWidget(), pressed);
        } else if (control.startsWith(u"promptCopy"_s)) {
            fixture.signedInStore();
            build(QSize(1440, 900));
            SamplePromptsPanel *prompts = nullptr;
            samplePromptsShown(prompts);
            QVERIFY(prompts);
            // "Copied" outlasts the test: the second press finds it named so.
            prompts->setCopiedFor(std::chrono::hours(1));
            pressed = prompts->copyButton();
            tabInto(pressed);
            QTRY_COMPARE(QApplication::focusWidget(), pressed);
        } else {
            fixture.signedInStore();
            build(QSize(1440, 900));
            pressed = built->findChild<QToolButton *>(control);
            QVERIFY(pressed);
            QTRY_VERIFY(pressed->isVisible() && built->state().paneOpen());
            tabInto(pressed);
            QTRY_COMPARE(QApplication::focusWidget(), pressed);
        }
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        if (again) {
            QTest::keyClick(pressed, Qt::Key_Space);
            QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
            QVERIFY(windowSettled(fixture, *built));
            QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(pressed)));
        }
        bus.clear();
        QTest::keyClick(pressed, Qt::Key_Space);
        QTRY_COMPARE(readAs(pressed), heard);
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(pressed)));
        QCOMPARE(bus.timesAnnounced(heard), 1);
        QCOMPARE(QApplication::focusWidget(), pressed);
    }

    // Past briefings are worked by keyboard inside the pane: the list, once
    // opened, has it on its first briefing; a briefing opened, on what it
    // raised, with its day and headings heard; its back link, on that
    // briefing's row again. On the way it never leaves the pane, and the
    // control it is on is in sight.
    void pastBriefingsKeepTheKeyboardInThePane()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        QVERIFY(briefingCards(u"findings:critical"_s, QSize(940, 600)));
        auto *panel = built->findChild<BriefingPanel *>();
        QVERIFY(panel);
        QPointer<QWidget> pane = column().pane();
        QPushButton *past = nullptr;
        QTRY_VERIFY((past = panel->page()->findChild<QPushButton *>(u"pastBriefings"_s)) && past->isVisible());
        QVERIFY(requestsSettled(fixture));
        tabInto(past);
        QTRY_COMPARE(QApplication::focusWidget(), past);
        const KeyboardOutsideWatch outside(pane);
        // The list on screen; one of a page left may linger, hidden, until it goes.
        const auto shownRows = [panel]() -> TuneListView * {
            for (auto *list : panel->findChildren<TuneListView *>(u"history"_s))
                if (list->isVisible())
                    return list;
            return nullptr;
        };
        const auto landedOnRow = [&](int at) {
            TuneListView *rows = nullptr;
            if (!QTest::qWaitFor(
                    [&] {
                        auto *view = panel->findChild<BriefingHistoryView *>();
                        rows = shownRows();
                        return view && rows && QApplication::focusWidget() == rows &&
                            view->page() == BriefingHistoryView::Page::History;
                    },
                    patienceMs))
                return QString(u"the keyboard is on "_s + describe(QApplication::focusWidget()));
            if (rows->currentIndex().row() != at)
                return QString(u"the keyboard is on row %1"_s.arg(rows->currentIndex().row()));
            QAccessibleInterface *row = QAccessible::queryAccessibleInterface(rows)->child(at);
            if (!bus.caughtUp(row) || bus.focusesTold().isEmpty() ||
                bus.focusesTold().constLast().name != row->text(QAccessible::Name))
                return bus.told();
            return QString();
        };

        bus.clear();
        QTest::keyClick(past, Qt::Key_Space);
        QString wrong = landedOnRow(0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY(requestsSettled(fixture));
        auto *view = panel->findChild<BriefingHistoryView *>();
        TuneListView *rows = shownRows();
        QVERIFY(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);

        bus.clear();
        QTest::keyClick(rows, Qt::Key_Return);
        QTRY_COMPARE(view->page(), BriefingHistoryView::Page::Past);
        QWidget *raised = nullptr;
        QTRY_VERIFY((raised = QApplication::focusWidget()) && raised->objectName() == u"records"_s);
        QCOMPARE(readAs(raised), u"What's critical"_s);
        QAbstractButton *back = nullptr;
        for (auto *link : view->findChildren<QAbstractButton *>(u"back"_s))
            if (link->isVisible())
                back = link;
        QVERIFY(back);
        const QList<QLabel *> day = back->parentWidget()->findChildren<QLabel *>();
        QCOMPARE(day.size(), 1);
        const QString heard =
            day.constFirst()->text() + u", What's critical, Who to chase, What to drop, Other observations"_s;
        QVERIFY(toldOnceSettled(bus, heard));

        tabInto(back);
        QTRY_COMPARE(QApplication::focusWidget(), back);
        bus.clear();
        QTest::keyClick(back, Qt::Key_Space);
        wrong = landedOnRow(0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        // Escape goes back a page as the back links do: from a briefing
        // opened to its row, from the list to the link that opened it.
        rows = shownRows();
        QTest::keyClick(rows, Qt::Key_Return);
        QTRY_VERIFY((raised = QApplication::focusWidget()) && raised->objectName() == u"records"_s);
        bus.clear();
        QTest::keyClick(raised, Qt::Key_Escape);
        wrong = landedOnRow(0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        bus.clear();
        QTest::keyClick(shownRows(), Qt::Key_Escape);
        QTRY_VERIFY((past = panel->page()->findChild<QPushButton *>(u"pastBriefings"_s)) && past->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), past);
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(past)));
        QTRY_VERIFY2(!bus.focusesTold().isEmpty() && bus.focusesTold().constLast().name == u"Past briefings"_s,
                     qPrintable(bus.told()));
        QStringList landings;
        for (const BusEvent &focused : bus.focusesTold())
            landings << focused.name;
        QVERIFY2(landings.size() == 1, qPrintable(landings.join(u" / "_s)));
        QVERIFY2(outside.strayed().isEmpty(), qPrintable(outside.strayed().join(u"\n"_s)));
        const QWidget *sight = panel->findChild<QScrollArea *>()->viewport();
        QTRY_VERIFY(sight->rect().contains(QRect(past->mapTo(sight, QPoint()), past->size())));
    }

    // The Tune tab's changes are heard once each, as the tab then shows
    // them: a term added from its field, one removed from its row, a handled
    // finding let come back (the last, with the line that takes its place).
    void tuningTheBriefingIsHeard()
    {
        fixture.service->list().setFocus({u"Anna"_s, u"Budget"_s});
        BusHeard bus;
        QVERIFY(bus.isListening());
        Store &store = fixture.signedInStore();
        TunePanel *tune = nullptr;
        tuneWithAHandledFinding(tune);
        QVERIFY(tune);
        const auto heardOnce = [&](const QString &heard) {
            if (!QTest::qWaitFor([&] { return bus.announced(heard); }, patienceMs))
                return bus.told();
            if (!windowSettled(fixture, *built) || bus.timesAnnounced(heard) != 1)
                return bus.told();
            return QString();
        };

        QLineEdit *field = tune->focus().field();
        tabInto(field);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(field, u"launch"_s);
        bus.clear();
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(store.document().focus.contains(u"launch"_s));
        QString wrong = heardOnce(u"Added \u201Claunch\u201D, 3/10"_s);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        TuneListView *terms = tune->focus().termList();
        tabInto(terms);
        QTRY_COMPARE(QApplication::focusWidget(), terms);
        terms->setCurrentIndex(terms->model()->index(1, 0));
        QCOMPARE(terms->currentIndex().data().toString(), u"Budget"_s);
        bus.clear();
        QTest::keyClick(terms, Qt::Key_Delete);
        QTRY_VERIFY(!store.document().focus.contains(u"Budget"_s));
        wrong = heardOnce(u"Removed \u201CBudget\u201D, 2/10"_s);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        TuneListView *findings = tune->handled().findingList();
        tabInto(findings);
        QTRY_COMPARE(QApplication::focusWidget(), findings);
        findings->setCurrentIndex(findings->model()->index(0, 0));
        bus.clear();
        QTest::keyClick(findings, Qt::Key_Delete);
        QTRY_VERIFY(tune->handled().handled()->isEmpty());
        wrong = heardOnce(u"\u201CWaiting on Anna\u201D can come back. "
                          u"Nothing yet. Findings you act on in a briefing land here."_s);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // The Updates tab reached by its arrow with nothing to review: a reader
    // hears the tab's empty state, once, as the keyboard stays on the tabs;
    // with a review there, or a task someone sent waiting, no such words.
    void theUpdatesTabsEmptyStateIsHeardOnEntering_data()
    {
        QTest::addColumn<bool>("review");
        QTest::addColumn<bool>("shared");
        QTest::addColumn<bool>("passed");
        QTest::newRow("nothing to review") << false << false << false;
        QTest::newRow("an update to review") << true << false << false;
        QTest::newRow("a shared task waiting") << false << true << false;
        // Arrowed over on the way to the next tab, the empty tab is not told.
        QTest::newRow("nothing to review, passed over") << false << false << true;
    }
    void theUpdatesTabsEmptyStateIsHeardOnEntering()
    {
        QFETCH(bool, review);
        QFETCH(bool, shared);
        QFETCH(bool, passed);
        BusHeard bus;
        QVERIFY(bus.isListening());
        if (shared)
            taskSentBy(u"Sam"_s, u"Water the plants"_s);
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        if (review) {
            fixture.offerUpdate(2, u"Helper"_s);
            QTRY_VERIFY(store.proposal().has_value());
        }
        built->state().setAiTab(AIPaneTab::Briefing);
        fixture.router->setScreen(PaneScreen::AI);
        SegmentedControl *tabs = nullptr;
        QTRY_VERIFY((tabs = segmentedNamed(u"Section"_s)) != nullptr);
        QTRY_COMPARE(tabs->currentIndex(), int(AIPaneTab::Briefing));
        auto *pane = built->findChild<AIPane *>();
        QVERIFY(pane);
        // Stayed on, the tab is told at once; passed over, its stay does not
        // end before the next tab is reached.
        pane->setEmptyStateDelay(passed ? std::chrono::milliseconds(std::chrono::hours(1))
                                        : std::chrono::milliseconds(0));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        tabInto(tabs);
        QTRY_COMPARE(QApplication::focusWidget(), tabs);
        bus.clear();
        QTest::keyClick(built->windowHandle(), Qt::Key_Right);
        QTRY_COMPARE(tabs->currentIndex(), int(AIPaneTab::Updates));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(QApplication::focusWidget(), tabs);
        QVERIFY(bus.toldFocusOn(tabs->segments().at(int(AIPaneTab::Updates))));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(tabs)));
        const QString empty = u"Nothing to review. When Claude suggests changes, they land here for you to accept "
                              u"or reject. So do tasks sent to you by anyone you are connected to."_s;
        if (shared)
            QTRY_VERIFY(built->findChild<SharedInboxPane *>() && built->findChild<SharedInboxPane *>()->inbox());
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(tabs)));
        if (passed) {
            QVERIFY(built->findChild<UpdatesEmptyPanel *>());
            QTest::keyClick(built->windowHandle(), Qt::Key_Right);
            QTRY_COMPARE(tabs->currentIndex(), int(AIPaneTab::Credits));
            // A stay still under way would end now.
            pane->setEmptyStateDelay(std::chrono::milliseconds(0));
            QVERIFY(requestsSettled(fixture));
            QVERIFY(windowSettled(fixture, *built));
            QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(tabs)));
        }
        QVERIFY2(bus.timesAnnounced(empty) == (review || shared || passed ? 0 : 1), qPrintable(bus.told()));
    }

    // A briefing card dropped from its menu, then taken back by the undo
    // bar's Undo from the keyboard, or by Ctrl+Z from the pane: the card
    // comes back to its section and the keyboard lands on it, the last thing
    // a reader is told, as the list's own Undo lands on the restored row.
    void anUndoneDropLandsOnTheRestoredCard_data()
    {
        QTest::addColumn<bool>("byCtrlZ");
        QTest::newRow("the toast's Undo") << false;
        QTest::newRow("Ctrl+Z in the pane") << true;
    }
    void anUndoneDropLandsOnTheRestoredCard()
    {
        QFETCH(bool, byCtrlZ);
        BusHeard bus;
        QVERIFY(bus.isListening());
        BriefingCardList *cards = briefingCards(u"findings:drop"_s);
        QVERIFY(cards);
        Store &store = *fixture.store;
        const QString title = u"Reorganise the shared drive"_s;
        QVERIFY(itemNamed(store, title));
        const QString id = itemNamed(store, title)->id();
        QTRY_VERIFY(cards->cards()->rowOf(id) >= 0);
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        tabInto(cards);
        QTRY_COMPARE(QApplication::focusWidget(), cards);
        cards->setCurrentIndex(cards->cards()->index(cards->cards()->rowOf(id)));
        QTest::keyClick(cards, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = menuOpenOn(u"Drop"_s);
        QVERIFY(menu);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!store.item(id).has_value());
        QAbstractButton *undo = built->overlays()->toast()->undoButton();
        QTRY_VERIFY(undo->isVisible());
        QVERIFY(requestsSettled(fixture));
        if (byCtrlZ) {
            QWidget *inPane = QApplication::focusWidget();
            QVERIFY2(inPane && column().pane() && column().pane()->isAncestorOf(inPane), qPrintable(describe(inPane)));
            bus.clear();
            QTest::keyClick(inPane, Qt::Key_Z, Qt::ControlModifier);
        } else {
            tabInto(undo);
            QTRY_COMPARE(QApplication::focusWidget(), undo);
            bus.clear();
            QTest::keyClick(undo, Qt::Key_Space);
        }
        QTRY_VERIFY(store.item(id).has_value());
        BriefingCardList *back = nullptr;
        QTRY_VERIFY2([&] {
            QWidget *block = built->findChild<QWidget *>(u"findings:drop"_s);
            back = block ? block->findChild<BriefingCardList *>() : nullptr;
            return back && back->isVisible() && QApplication::focusWidget() == back &&
                back->currentIndex().row() == back->cards()->rowOf(id) && back->currentIndex().isValid();
        }(), qPrintable(describe(QApplication::focusWidget())));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QAccessibleInterface *card = QAccessible::queryAccessibleInterface(back)->child(back->currentIndex().row());
        QVERIFY(card);
        const QString cardName = card->text(QAccessible::Name);
        QVERIFY2(cardName.contains(title), qPrintable(cardName));
        QVERIFY(bus.caughtUp(card));
        const QList<BusEvent> focused = bus.focusesTold();
        QVERIFY2(!focused.isEmpty() && focused.constLast().name == cardName, qPrintable(bus.told()));
    }

    // A shared task answered by keyboard leaves the "FROM PEOPLE" list: the
    // keyboard lands on the entry that took its place (the one before it,
    // when it was the last), told to a reader, never on the first entry.
    void answeringASharedTaskLandsOnItsNeighbour_data()
    {
        QTest::addColumn<int>("answered");
        QTest::addColumn<QString>("landsOn");
        QTest::newRow("the middle one: the next") << 1 << u"Call the plumber"_s;
        QTest::newRow("the last one: the one before") << 2 << u"Book the room"_s;
    }
    void answeringASharedTaskLandsOnItsNeighbour()
    {
        QFETCH(int, answered);
        QFETCH(QString, landsOn);
        for (const QString &title : {u"Water the plants"_s, u"Book the room"_s, u"Call the plumber"_s})
            taskSentBy(u"Sam"_s, title);
        BusHeard bus;
        QVERIFY(bus.isListening());
        Store &store = onTheUpdatesTab(QSize(1440, 900));
        SharedInboxPane *inbox = sharedTasksShown(3);
        QVERIFY(inbox);
        PeopleRowList *cards = inbox->cards();
        QVERIFY(requestsSettled(fixture));
        tabInto(cards);
        QTRY_COMPARE(QApplication::focusWidget(), cards);
        cards->setCurrentIndex(cards->model()->index(answered, 0));
        const QString gone = cards->rows().at(answered).id;
        QTest::keyClick(cards, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = menuOpenOn(u"Accept"_s);
        QVERIFY(menu);
        bus.clear();
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_COMPARE(cards->model()->rowCount(), 2);
        QTRY_VERIFY(itemNamed(store, answered == 1 ? u"Book the room"_s : u"Call the plumber"_s));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(QApplication::focusWidget(), cards);
        QVERIFY(cards->currentIndex().isValid());
        const PeopleRow &now = cards->rows().at(cards->currentIndex().row());
        QVERIFY(now.id != gone);
        QCOMPARE(now.lines.constFirst().text, landsOn);
        QAccessibleInterface *row = QAccessible::queryAccessibleInterface(cards)->child(cards->currentIndex().row());
        QVERIFY(row);
        QVERIFY(bus.caughtUp(row));
        const QList<BusEvent> focused = bus.focusesTold();
        QVERIFY2(!focused.isEmpty() && focused.constLast().name == row->text(QAccessible::Name),
                 qPrintable(bus.told()));
    }
    // The last task people sent answered from the Updates tab: what became
    // of it is heard, then the tab's empty state, which shows now — in one
    // notice, as a reader keeps only the last of two that come together.
    void answeringTheLastSharedTaskTellsTheEmptyTab_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("told");
        QTest::newRow("accepted") << u"Accept"_s << u"Added \u201CWater the plants\u201D"_s;
        QTest::newRow("declined") << u"Decline"_s << u"Declined \u201CWater the plants\u201D"_s;
    }
    void answeringTheLastSharedTaskTellsTheEmptyTab()
    {
        QFETCH(QString, answer);
        QFETCH(QString, told);
        taskSentBy(u"Sam"_s, u"Water the plants"_s);
        BusHeard bus;
        QVERIFY(bus.isListening());
        onTheUpdatesTab(QSize(1440, 900));
        SharedInboxPane *inbox = sharedTasksShown(1);
        QVERIFY(inbox);
        QVERIFY(requestsSettled(fixture));
        const QString emptyState = updatesEmptyState();
        QVERIFY(!bus.announced(emptyState));
        PeopleRowList *cards = inbox->cards();
        tabInto(cards);
        QTRY_COMPARE(QApplication::focusWidget(), cards);
        cards->setCurrentIndex(cards->model()->index(0, 0));
        QTest::keyClick(cards, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = menuOpenOn(answer);
        QVERIFY(menu);
        bus.clear();
        QTest::keyClick(menu, Qt::Key_Return);
        const QString heard = told + u". "_s + emptyState;
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(bus.timesAnnounced(heard), 1);
        QVERIFY2(!bus.announced(told) && !bus.announced(emptyState), qPrintable(bus.told()));
        QWidget *now = QApplication::focusWidget();
        QVERIFY2(now && column().pane()->isAncestorOf(now), qPrintable(describe(now)));
    }
    // The two lists of Connections, the AI connections and the signed-in
    // devices, each read as the heading shown over it.
    void theConnectionsListsAreNamedByTheirHeadings()
    {
        fixture.signedInStore();
        build(QSize(1440, 900));
        fixture.router->setScreen(PaneScreen::Connections);
        ConnectionsWindow *connections = nullptr;
        QTRY_VERIFY((connections = qobject_cast<ConnectionsWindow *>(column().pane())) != nullptr);
        QTRY_VERIFY(!connections->connectionsTitle().isEmpty() && !connections->devicesTitle().isEmpty());
        QVERIFY(requestsSettled(fixture));
        const QList<std::pair<QWidget *, QString>> lists {{connections->connectionList(), connections->connectionsTitle()},
                                                          {connections->deviceList(), connections->devicesTitle()}};
        for (const auto &[list, heading] : lists) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(list);
            QCOMPARE(accessible->role(), QAccessible::List);
            QCOMPARE(accessible->text(QAccessible::Name), heading);
        }
        QVERIFY(connections->connectionsTitle() != connections->devicesTitle());
    }
    // A list under a heading the screen shows in capitals is named by the
    // heading's words, not by its capitals.
    void listsUnderCapitalHeadingsAreNamedInWords()
    {
        onTheUpdatesTab(QSize(940, 600));
        SharedInboxPane *inbox = nullptr;
        QTRY_VERIFY(column().pane() && (inbox = column().pane()->findChild<SharedInboxPane *>()) != nullptr);
        QWidget *cards = inbox->findChild<QWidget *>(u"cards"_s);
        QVERIFY(cards);
        QCOMPARE(QAccessible::queryAccessibleInterface(cards)->text(QAccessible::Name), u"From people"_s);
        fixture.router->askFor(PaneScreen::People);
        QWidget *invites = nullptr;
        QTRY_VERIFY((invites = built->findChild<QWidget *>(u"invitesList"_s)) != nullptr);
        QCOMPARE(QAccessible::queryAccessibleInterface(invites)->text(QAccessible::Name), u"Invites out"_s);
    }
    // A new briefing landing while the keyboard is on the page it replaces
    // (a card answered just before, the keyboard moved on past the run row
    // while it was written, and back by Shift+Tab as it lands): the keyboard
    // stays in the pane, on a control that reads, and a reader placing what
    // it was told about finds every list answer for its own.
    void aBriefingLandingUnderTheKeyboardKeepsItInThePane()
    {
        QTest::failOnWarning(QRegularExpression(u"Fix my children"_s));
        BusHeard bus;
        QVERIFY(bus.isListening());
        BriefingCardList *cards = briefingCards(u"findings:critical"_s);
        QVERIFY(cards);
        QTRY_VERIFY(cards->model()->rowCount() >= 1);
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        tabInto(cards);
        QTRY_COMPARE(QApplication::focusWidget(), cards);
        QTest::keyClick(cards, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = menuOpenOn(u"Ignore"_s);
        QVERIFY(menu);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY2(bus.announced(u"Send the signed contract to Greer, ignored"_s), qPrintable(bus.told()));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));

        auto *panel = built->findChild<BriefingPanel *>();
        QVERIFY(panel && panel->briefing());
        const QString before = panel->briefing()->id;
        QPushButton *ask = nullptr;
        QTRY_VERIFY((ask = panel->page()->findChild<QPushButton *>(u"ask"_s)) && ask->isVisible() &&
                    ask->isEnabled());
        tabInto(ask);
        QTRY_COMPARE(QApplication::focusWidget(), ask);
        fixture.clock.advance(3600);
        QTest::keyClick(ask, Qt::Key_Space);
        QTRY_COMPARE(panel->notice(), std::optional(BriefingPanel::runningNotice));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(panel->briefing() && panel->briefing()->id != before);
        for (int back = 0; back < 2; ++back)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        letKeysThrough();
        QTRY_VERIFY(!panel->isRunning());
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QWidget *now = QApplication::focusWidget();
        QVERIFY2(now && column().pane() && column().pane()->isAncestorOf(now), qPrintable(describe(now)));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(now)));
        QVERIFY2(!readAs(now).isEmpty(), qPrintable(describe(now)));
        QVERIFY(bus.askedWhereEachIs());
        // The new briefing raises the ignored task again, answered already:
        // its list is not on the page, and the landing does not name it.
        QVERIFY(!panel->page()->findChild<QWidget *>(u"findings:critical"_s));
        QVERIFY(panel->page()->findChild<QWidget *>(u"findings:chase"_s));
        const QString landed = panel->landedNotice();
        QVERIFY2(bus.announced(landed), qPrintable(bus.told()));
        QVERIFY2(!landed.contains(u"What's critical"_s) && landed.contains(u"Who to chase"_s), qPrintable(landed));
    }
    // The last handled finding let come back from its list by key: the list
    // goes, and the keyboard goes on to a control of the pane that a reader
    // is told of, not out of the pane; what became of the finding is heard once.
    void lettingTheLastHandledFindingComeBackKeepsTheKeyboardInThePane()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        fixture.signedInStore();
        TunePanel *tune = nullptr;
        tuneWithAHandledFinding(tune);
        QVERIFY(tune);
        QVERIFY(windowSettled(fixture, *built));
        TuneListView *findings = tune->handled().findingList();
        tabInto(findings);
        QTRY_COMPARE(QApplication::focusWidget(), findings);
        findings->setCurrentIndex(findings->model()->index(0, 0));
        QPointer<QWidget> pane = column().pane();
        const KeyboardOutsideWatch outside(pane);
        bus.clear();
        QTest::keyClick(findings, Qt::Key_Delete);
        QTRY_VERIFY(tune->handled().handled()->isEmpty());
        const QString heard = u"\u201CWaiting on Anna\u201D can come back. "
                              u"Nothing yet. Findings you act on in a briefing land here."_s;
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QWidget *now = QApplication::focusWidget();
        QVERIFY2(now && pane && pane->isAncestorOf(now) && now->isVisible(), qPrintable(describe(now)));
        QVERIFY2(outside.strayed().isEmpty(), qPrintable(outside.strayed().join(u"\n"_s)));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(now)));
        const QList<BusEvent> focus = bus.focusesTold();
        QVERIFY2(!focus.isEmpty() && !focus.constLast().name.isEmpty() && focus.constLast().name == readAs(now),
                 qPrintable(bus.told()));
        QCOMPARE(bus.timesAnnounced(heard), 1);
    }

    // People, first opened, asks for a name and lands on its field, filled
    // in with the service's suggestion: a reader hears the keyboard arrive
    // there before anything of the field's caret, which it would otherwise
    // take for the arrival, unnamed.
    void arrivingInPeopleIsHeardOnTheNameField()
    {
        BusHeard bus;
        bus.hearCaretMoves();
        QVERIFY(onTheListHeard(bus, QSize(1440, 900)));
        auto *people = built->findChild<QToolButton *>(u"people"_s);
        QVERIFY(people);
        tabInto(people);
        QTRY_COMPARE(QApplication::focusWidget(), people);
        bus.clear();
        QTest::keyClick(people, Qt::Key_Space);
        QWidget *field = nullptr;
        QTRY_VERIFY2((field = QApplication::focusWidget()) && readAs(field) == u"Your name"_s &&
                         qobject_cast<QLineEdit *>(field) && qobject_cast<QLineEdit *>(field)->text() == u"Sam"_s,
                     qPrintable(describe(field) + u' ' + readAs(field)));
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(field)));
        QStringList told;
        for (const BusEvent &event : bus.events())
            if (event.name == u"Your name"_s &&
                ((event.kind == u"focused" && event.detail == 1) || event.member == u"TextCaretMoved"_s ||
                 event.member == u"TextSelectionChanged"_s))
                told << event.member + u' ' + event.kind;
        QVERIFY2(!told.isEmpty() && told.constFirst() == u"StateChanged focused"_s, qPrintable(told.join(u", "_s)));
    }

    // A field's hint, its words on screen while it is empty, is read as its
    // description while it is empty and not once it holds text.
    void aFilledFieldIsNotDescribedByItsHint_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("hint");
        QTest::newRow("the new task's title") << u"form"_s << u"What needs doing?"_s;
        QTest::newRow("the invitation's code") << u"code"_s << u"Enter a code"_s;
    }
    void aFilledFieldIsNotDescribedByItsHint()
    {
        QFETCH(QString, where);
        QFETCH(QString, hint);
        BusHeard bus;
        QVERIFY(bus.isListening());
        QWidget *field = nullptr;
        if (where == u"form"_s) {
            QVERIFY(showScreenWithControls(u"form"_s));
            field = column().draftPane()->findChild<QWidget *>(u"title"_s);
        } else {
            QVERIFY(peopleButton(u"invite"_s));
            field = built->findChild<QLineEdit *>(u"codeField"_s);
        }
        QVERIFY(field);
        QTRY_VERIFY(field->isVisible());
        QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(field);
        QCOMPARE(bus.descriptionOf(reading), hint);
        tabInto(field);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(field, u"AB12"_s);
        QTRY_COMPARE(reading->textInterface()->characterCount(), 4);
        QCOMPARE(bus.descriptionOf(reading), QString());
    }

    // A sample prompt's "Copied" running out gives the button its name back
    // unheard: the user did nothing. So too when the keyboard has left the
    // button and come back to it still reading "Copied". The next press is
    // heard again.
    void aCopyConfirmationRunningOutIsNotHeard_data()
    {
        QTest::addColumn<bool>("leftAndBack");
        QTest::newRow("staying on the button") << false;
        QTest::newRow("back on the button") << true;
    }
    void aCopyConfirmationRunningOutIsNotHeard()
    {
        QFETCH(bool, leftAndBack);
        BusHeard bus;
        QVERIFY(bus.isListening());
        fixture.signedInStore();
        build(QSize(1440, 900));
        SamplePromptsPanel *prompts = nullptr;
        samplePromptsShown(prompts);
        QVERIFY(prompts);
        QVERIFY(requestsSettled(fixture));
        QAbstractButton *copy = prompts->copyButton();
        tabInto(copy);
        QTRY_COMPARE(QApplication::focusWidget(), copy);
        const QString copied = u"Copied"_s;
        const QString resting = copy->text();
        // The first press's confirmation outlasts the test; the second press
        // keeps the name and starts a short one, whose end is the first.
        prompts->setCopiedFor(std::chrono::hours(1));
        QTest::keyClick(copy, Qt::Key_Space);
        QTRY_VERIFY2(bus.announced(copied), qPrintable(bus.told()));
        QVERIFY(windowSettled(fixture, *built));
        if (leftAndBack) {
            QTest::keyClick(copy, Qt::Key_Tab);
            QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != copy);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QTRY_COMPARE(QApplication::focusWidget(), copy);
            QTRY_VERIFY2(bus.toldFocusOn(copied), qPrintable(bus.told()));
            QVERIFY(windowSettled(fixture, *built));
        }
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(copy)));
        bus.clear();
        prompts->setCopiedFor(std::chrono::milliseconds(1));
        QTest::keyClick(copy, Qt::Key_Space);
        QTRY_COMPARE(readAs(copy), resting);
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(copy)));
        QVERIFY2(bus.timesAnnounced(resting) == 0, qPrintable(bus.told()));
        QCOMPARE(QApplication::focusWidget(), copy);
        prompts->setCopiedFor(std::chrono::hours(1));
        bus.clear();
        QTest::keyClick(copy, Qt::Key_Space);
        QVERIFY(toldOnceSettled(bus, copied));
    }

    // A finding's card shows stars for a task of high priority: it reads
    // them as the task's row says its priority. A card without stars says
    // no priority at all.
    void aBriefingCardSaysThePriorityItsStarsShow_data()
    {
        QTest::addColumn<QString>("priority");
        QTest::addColumn<QString>("heard");
        QTest::newRow("high, starred") << u"high"_s << u"High priority"_s;
        QTest::newRow("medium, no stars") << u"medium"_s << QString();
        QTest::newRow("low, no stars") << u"low"_s << QString();
    }
    void aBriefingCardSaysThePriorityItsStarsShow()
    {
        QFETCH(QString, priority);
        QFETCH(QString, heard);
        BriefingCardList *cards = oneCriticalCard(priority, QSize(1440, 900));
        QVERIFY(cards);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(cards);
        QVERIFY(list && list->child(0));
        const QString spoken = list->child(0)->text(QAccessible::Name);
        QVERIFY2(spoken.startsWith(u"Send the signed contract to Greer. Greer is waiting."_s), qPrintable(spoken));
        if (heard.isEmpty()) {
            QVERIFY2(!spoken.contains(u"priority"_s, Qt::CaseInsensitive), qPrintable(spoken));
        } else {
            QVERIFY2(spoken.endsWith(u". "_s + heard), qPrintable(spoken));
            QCOMPARE(spoken.count(heard), 1);
        }
    }

    // A briefing card answered by key leaves its section: the keyboard goes
    // to the next card in reading order, in the next section when it was
    // its section's last, or else to the card before it; never back to the
    // top of the page. A reader is told the card it lands on, last.
    void answeringABriefingCardLandsOnTheNextCard_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("landsIn");
        QTest::addColumn<QString>("landsOn");
        QTest::newRow("dropped, its section's only card: the next section's first")
            << u"findings:drop"_s << QStringList {u"Drop"_s} << u"observations"_s
            << u"Three of your open tasks wait on Greer."_s;
        QTest::newRow("ignored, its section's only card: the next section's first")
            << u"findings:chase"_s << QStringList {u"Ignore"_s} << u"findings:drop"_s
            << u"Reorganise the shared drive"_s;
        QTest::newRow("the last section emptied: the card before it")
            << u"observations"_s << QStringList {u"Got it"_s, u"Stop telling me"_s} << u"findings:drop"_s
            << u"Reorganise the shared drive"_s;
    }
    void answeringABriefingCardLandsOnTheNextCard()
    {
        QFETCH(QString, section);
        QFETCH(QStringList, answers);
        QFETCH(QString, landsIn);
        QFETCH(QString, landsOn);
        BusHeard bus;
        QVERIFY(bus.isListening());
        BriefingCardList *cards = briefingCards(section);
        QVERIFY(cards);
        QTRY_COMPARE(cards->cards()->rowCount(), answers.size());
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        tabInto(cards);
        QTRY_COMPARE(QApplication::focusWidget(), cards);
        cards->setCurrentIndex(cards->cards()->index(0));
        for (const QString &answer : std::as_const(answers)) {
            auto *on = qobject_cast<BriefingCardList *>(QApplication::focusWidget());
            QVERIFY2(on, qPrintable(describe(QApplication::focusWidget())));
            const int before = on->cards()->rowCount();
            QTest::keyClick(on, Qt::Key_F10, Qt::ShiftModifier);
            QMenu *menu = menuOpenOn(answer);
            QVERIFY(menu);
            bus.clear();
            QTest::keyClick(menu, Qt::Key_Return);
            QTRY_VERIFY([&] {
                const QWidget *block = built->findChild<QWidget *>(section);
                const auto *now = block ? block->findChild<BriefingCardList *>() : nullptr;
                return !now || now->cards()->rowCount() < before;
            }());
            QVERIFY(requestsSettled(fixture));
            QVERIFY(windowSettled(fixture, *built));
        }
        BriefingCardList *landed = nullptr;
        QTRY_VERIFY2([&] {
            const QWidget *block = built->findChild<QWidget *>(landsIn);
            landed = block ? block->findChild<BriefingCardList *>() : nullptr;
            return landed && landed->isVisible() && QApplication::focusWidget() == landed &&
                landed->currentIndex().isValid();
        }(), qPrintable(describe(QApplication::focusWidget())));
        QCOMPARE(landed->cards()->card(landed->currentIndex().row()).title, landsOn);
        QAccessibleInterface *card =
            QAccessible::queryAccessibleInterface(landed)->child(landed->currentIndex().row());
        QVERIFY(card);
        const QString cardName = card->text(QAccessible::Name);
        QVERIFY2(cardName.startsWith(landsOn), qPrintable(cardName));
        QVERIFY(bus.caughtUp(card));
        const QList<BusEvent> focused = bus.focusesTold();
        QVERIFY2(!focused.isEmpty() && focused.constLast().name == cardName, qPrintable(bus.told()));
    }

    // An update arriving while the keyboard works in the AI pane's Briefings
    // turns the pane to Updates under it: the keyboard stays in the pane, on
    // its tabs, and what came is told, once.
    void anUpdateArrivingUnderTheKeyboardKeepsItInThePane()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        fixture.signedInStore();
        build(QSize(940, 600));
        built->state().setAiTab(AIPaneTab::Briefing);
        fixture.router->askFor(PaneScreen::AI);
        AIPane *pane = nullptr;
        QTRY_VERIFY((pane = qobject_cast<AIPane *>(column().pane())) && pane->isVisible());
        BriefingPanel *panel = nullptr;
        QTRY_VERIFY((panel = pane->briefingPanel()) && !panel->isLoading());
        QVERIFY(requestsSettled(fixture));
        QAbstractButton *inPage = nullptr;
        for (QAbstractButton *button : panel->findChildren<QAbstractButton *>())
            if (!inPage && button->isVisible() && (button->focusPolicy() & Qt::TabFocus))
                inPage = button;
        QVERIFY(inPage);
        tabInto(inPage);
        QTRY_COMPARE(QApplication::focusWidget(), inPage);
        bus.clear();
        fixture.proposeUpdate(2, u"Helper"_s);
        auto *refresh = built->findChild<QToolButton *>(u"refresh"_s);
        QVERIFY(refresh);
        refresh->click();
        QTRY_VERIFY(pane->findChild<ReviewPane *>());
        QVERIFY(requestsSettled(fixture));
        QTRY_VERIFY2(QApplication::focusWidget() == pane->tabControl(), qPrintable(describe(QApplication::focusWidget())));
        const QString arrived = u"Helper suggests some changes"_s;
        QTRY_VERIFY2(bus.announced(arrived), qPrintable(bus.told()));
        QCOMPARE(bus.timesAnnounced(arrived), 1);
    }
};

ORVELLA_X11_TEST_MAIN(TestAccessibilityPanes)

#include "tst_accessibilitypanes.moc"
