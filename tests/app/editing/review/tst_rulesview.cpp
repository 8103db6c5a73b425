// The rules pane against the stand-in service: its words, pausing, resuming
// and deleting with the store's rollback, the composer, and the empty state.

#include "app/editing/ruledelegate.h"
#include "app/editing/rulelistmodel.h"
#include "app/editing/rulesview.h"
#include "app/editing/ruletexts.h"
#include "app/editing/rulecomposer.h"
#include "reviewtesting.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QJsonArray>
#include <QListView>
#include <QMenu>
#include <QPushButton>

#include <chrono>

using namespace orvella;
using namespace orvella::testsupport;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class TestRulesView : public QObject
{
    Q_OBJECT

    WindowFixture m_fixture;
    // A member rather than a local, so cleanup() can destroy it before the window stops even when
    // a failed check has left the test early. Null until open() is called.
    std::unique_ptr<RulesView> m_view;

    StandInService &service() { return *m_fixture.service; }

    // Three rules, r-1 to r-3; the second learned by the agent.
    Store &storeWithRules(int count = 3)
    {
        // The fields carry no id: the tests count on the service numbering the rules in seeding
        // order, so i == 1 becomes r-2. A count of 0 seeds no rule and gives the empty state.
        for (int i = 0; i < count; ++i) {
            QJsonObject fields {{u"reason"_s, u"Reason "_s + QString::number(i + 1)}};
            if (i == 1) {
                fields.insert(u"created_by"_s, u"ai"_s);
                fields.insert(u"apply_count"_s, 12);
                fields.insert(u"origin"_s,
                              QJsonObject {{u"from"_s, u"rejections"_s},
                                           {u"rejection_ids"_s, QJsonArray {u"x-1"_s}},
                                           {u"count"_s, 4}});
            }
            service().list().seedRule(fields);
        }
        service().list().seedItem({{u"title"_s, u"Buy milk"_s}});
        Store &store = m_fixture.makeStore();
        finish(store.refresh());
        // qFatal rather than QVERIFY, because QVERIFY returns without a value and this function
        // has to return a reference.
        if (store.rules().size() != count)
            qFatal("the store did not take the rules");
        // Drops the request made by the refresh above, so a "load" seen later belongs to the
        // test's own edit and the whole record can be compared with exactly what the test caused.
        service().clearRequests();
        return store;
    }

    // Call it after storeWithRules(). It waits until the window is exposed because clickPause()
    // needs rows that are laid out at real positions.
    RulesView &open()
    {
        m_view = std::make_unique<RulesView>(m_fixture.context());
        m_view->resize(420, 560);
        m_view->show();
        if (!QTest::qWaitForWindowExposed(m_view.get()))
            qFatal("the pane did not show");
        return *m_view;
    }

    // Keeps the model's order, so a comparison also notices a rule that came back at the wrong
    // place. clickPause() uses the position in this list as the model row.
    QStringList shownIds() const
    {
        QStringList ids;
        for (const RuleEntry &entry : m_view->rules()->rows())
            ids << entry.rule.id();
        return ids;
    }

    // Callers ask again after every change instead of holding on to the reference. An unknown id
    // ends the run, as there is no rule to refer to.
    const Rule &shown(const QString &id) const
    {
        for (const RuleEntry &entry : m_view->rules()->rows()) {
            if (entry.rule.id() == id)
                return entry.rule;
        }
        qFatal("the rule is not shown");
    }

    // The button is an area the delegate reports within the row, not a widget, so the click goes
    // to the list's viewport at the centre of that area. A failed check here leaves only this
    // helper; the calling test goes on to its next line.
    void clickPause(const QString &id)
    {
        const QRect button =
            m_view->ruleDelegate()->pauseButtonRect(m_view->rules()->index(int(shownIds().indexOf(id))));
        QVERIFY(!button.isEmpty());
        QTest::mouseClick(m_view->list()->viewport(), Qt::LeftButton, {}, button.center());
    }

    // An open menu is a top-level window, so it is looked for among the application's windows and
    // not among the pane's children. Visibility is tested because a closed menu may still exist.
    // Null means none is open.
    static QMenu *openMenu()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *menu = qobject_cast<QMenu *>(top); menu && menu->isVisible())
                return menu;
        return nullptr;
    }

    // Finds a button by its exact label. Null stands both for no open dialog and for no such
    // label.
    QAbstractButton *dialogButton(const QString &title) const
    {
        AlertDialog *dialog = m_view->deleteDialog();
        if (!dialog)
            return nullptr;
        for (QAbstractButton *button : dialog->buttons()->buttons()) {
            if (button->text() == title)
                return button;
        }
        return nullptr;
    }

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each data row too, not just around each test
    // function.
    void init() { QVERIFY(m_fixture.startWindow()); }
    void cleanup()
    {
        // The pane goes first, while the store it shows is still there. A test may end with a load
        // still running, so the store's loading flag is handed to settle() before the window
        // stops. The store can be null, as words() makes none.
        m_view.reset();
        if (m_fixture.store)
            settle(service(), [this] { return m_fixture.store->isLoading(); });
        m_fixture.stopWindow();
    }

    void words_data()
    {
        QTest::addColumn<Origin>("createdBy");
        QTest::addColumn<qint64>("learnedFrom");
        QTest::addColumn<qint64>("applyCount");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("provenance");
        QTest::addColumn<QString>("applied");
        // Badge and provenance come from different values: the creator decides the badge, the
        // learned count the provenance. With Ai and 0 the expected pair is "Your AI" and "Created
        // by you".
        QTest::newRow("agent's, not learned") << Origin::Ai << qint64(0) << qint64(0) << u"Your AI"_s
                                              << u"Created by you"_s << u"Never applied yet"_s;
        // Counts below zero read like zero: -1 and -3 give the same words as 0 and 0 in the row
        // above.
        QTest::newRow("negative counts") << Origin::User << qint64(-1) << qint64(-3) << u"You"_s
                                         << u"Created by you"_s << u"Never applied yet"_s;
        // An apply count of 1 is the singular case, "Applied 1 time"; 12 in the next row gives
        // "times".
        QTest::newRow("learned from one, applied once")
            << Origin::Ai << qint64(1) << qint64(1) << u"Your AI"_s << u"Learned from 1 rejections"_s
            << u"Applied 1 time"_s;
        QTest::newRow("user's rule with a count") << Origin::User << qint64(5) << qint64(12) << u"You"_s
                                                  << u"Learned from 5 rejections"_s << u"Applied 12 times"_s;
    }

    void words()
    {
        QFETCH(Origin, createdBy);
        QFETCH(qint64, learnedFrom);
        QFETCH(qint64, applyCount);
        // Built directly, since the texts depend on the rule alone and need no store or pane.
        const Rule rule(u"r"_s, RuleStatus::Active, RuleAction::Exclude, u"why"_s, createdBy, learnedFrom,
                        applyCount, u"Exclude items"_s);
        QTEST(RuleTexts::creatorBadge(rule), "badge");
        QTEST(RuleTexts::provenance(rule), "provenance");
        QTEST(RuleTexts::applied(rule), "applied");
        QCOMPARE(RuleTexts::creatorTone(rule), createdBy == Origin::Ai ? Channel::Teams : Channel::Self);
        QCOMPARE(RuleTexts::pauseTitle(rule), u"Pause"_s);
        // The copy differs in its status only, so any change in title or tooltip comes from the
        // status.
        Rule paused = rule;
        paused.status = RuleStatus::Paused;
        QCOMPARE(RuleTexts::pauseTitle(paused), u"Resume"_s);
        QCOMPARE(RuleTexts::pauseToolTip(paused), u"Start applying this rule again"_s);
        QCOMPARE(RuleTexts::pauseToolTip(rule), u"Stop applying it, but keep it here"_s);
    }

    void pauseAndResume_data()
    {
        QTest::addColumn<bool>("refuse");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused: the status comes back") << true;
    }

    void pauseAndResume()
    {
        QFETCH(bool, refuse);
        Store &store = storeWithRules();
        open();
        // Scripted before the click that sends the request. The 100 ms keep the refusal away long
        // enough for the check right after the click to see the paused rule and not the rollback.
        if (refuse)
            service().scriptProcedure(u"updateRule"_s,
                                      StandInScript::respond(StandInReply::text(500, "no")).after(100ms));
        clickPause(u"r-2"_s);
        // Shown at once, before the service answers.
        QVERIFY(shown(u"r-2"_s).isPaused());
        QTRY_VERIFY(procedures(service()).contains(u"updateRule"_s));
        // After a refusal the old status returns and the store keeps the error: status 500 with
        // the body "no" becomes "Server error 500: no".
        if (refuse) {
            QTRY_VERIFY(!shown(u"r-2"_s).isPaused());
            QCOMPARE(store.lastError(), std::optional(u"Server error 500: no"_s));
            return;
        }
        // An accepted update is followed by a request for the list. The rule has to be paused in
        // the pane and in the service's copy, which shows that the change was not merely local.
        QTRY_VERIFY(procedures(service()).contains(u"load"_s));
        QVERIFY(shown(u"r-2"_s).isPaused());
        QCOMPARE(service().list().rule(u"r-2"_s)->value(u"status"_s).toString(), u"paused"_s);

        // Second half: the same button now resumes, taking r-2 from paused back to active.
        service().clearRequests();
        clickPause(u"r-2"_s);
        QVERIFY(!shown(u"r-2"_s).isPaused());
        QTRY_COMPARE(service().list().rule(u"r-2"_s)->value(u"status"_s).toString(), u"active"_s);
        QCOMPARE(store.lastError(), std::nullopt);
    }

    // From the keyboard: the list takes Tab, Space pauses the current rule,
    // and the Menu key and Shift+F10 open the menu of the current rule, not
    // of the one under the list's middle.
    void keyboardActsOnTheCurrentRule()
    {
        storeWithRules();
        RulesView &view = open();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QListView *list = view.list();
        QVERIFY(list->focusPolicy() & Qt::TabFocus);
        list->setFocus(Qt::TabFocusReason);
        // Taking focus by Tab makes row 0 current, so two presses of Down lead to row 2, which is
        // r-3.
        QCOMPARE(list->currentIndex().row(), 0);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(shownIds().at(list->currentIndex().row()), u"r-3"_s);

        // The rule the keyboard is on shows it.
        const QRect row = list->visualRect(list->currentIndex());
        // The same row is grabbed with and without focus and nothing else changes in between, so
        // differing pixels are the focus mark.
        const QImage focused = list->viewport()->grab(row).toImage();
        list->clearFocus();
        QVERIFY(list->viewport()->grab(row).toImage() != focused);
        list->setFocus(Qt::TabFocusReason);

        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(shown(u"r-3"_s).isPaused());
        QVERIFY(!shown(u"r-1"_s).isPaused());
        QTRY_COMPARE(service().list().rule(u"r-3"_s)->value(u"status"_s).toString(), u"paused"_s);

        for (const bool menuKey : {true, false}) {
            if (menuKey) {
                // Sent as a context menu event with the Keyboard reason. Its position is the
                // viewport's centre, so the handler has to go by the current index and not by the
                // point.
                QContextMenuEvent event(QContextMenuEvent::Keyboard, list->viewport()->rect().center(),
                                        list->viewport()->mapToGlobal(list->viewport()->rect().center()));
                QCoreApplication::sendEvent(list->viewport(), &event);
            } else {
                QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
            }
            QMenu *menu = nullptr;
            QTRY_VERIFY((menu = openMenu()) != nullptr);
            // Paused just now: the current rule's menu offers to resume it.
            QCOMPARE(menu->actions().first()->text(), RuleTexts::pauseTitle(shown(u"r-3"_s)));
            // r-1 is still active and would offer "Pause", while r-3 offers "Resume"; the
            // differing titles tell whose menu this is.
            QVERIFY(menu->actions().first()->text() != RuleTexts::pauseTitle(shown(u"r-1"_s)));
            // The menu has to be gone before the second pass, or openMenu() would find this one
            // and Shift+F10 would seem to work without opening anything.
            menu->close();
            QTRY_VERIFY(!openMenu());
        }
    }

    void rapidClicksSendOneAtATime()
    {
        Store &store = storeWithRules();
        open();
        // Only the first update is delayed. Its 300 ms are the window in which the second click
        // has to fall.
        service().scriptProcedure(u"updateRule"_s, StandInScript::delayBy(300ms).once());
        clickPause(u"r-1"_s);
        QTRY_VERIFY(procedures(service()).contains(u"updateRule"_s));
        // The first click made r-1 paused and its request is still out. This one shows r-1 active
        // at once but sends nothing yet, so the count stays 1; it reaches 2 when the first reply
        // is in.
        clickPause(u"r-1"_s);
        QVERIFY(!shown(u"r-1"_s).isPaused());
        QCOMPARE(procedures(service()).count(u"updateRule"_s), 1);
        QTRY_COMPARE(procedures(service()).count(u"updateRule"_s), 2);
        QTRY_COMPARE(service().list().rule(u"r-1"_s)->value(u"status"_s).toString(), u"active"_s);
        // The reload must not bring back the paused status that the first request had set.
        QTRY_VERIFY(procedures(service()).contains(u"load"_s));
        QVERIFY(!shown(u"r-1"_s).isPaused());
        QCOMPARE(store.lastError(), std::nullopt);
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QStringList>("after");
        // The last column is the final list. "Keep" and the refused deletion end with the same
        // three ids, but the refused one passes through r-1, r-3 on the way.
        QTest::newRow("keep") << u"Keep"_s << false << QStringList {u"r-1"_s, u"r-2"_s, u"r-3"_s};
        QTest::newRow("delete") << u"Delete"_s << false << QStringList {u"r-1"_s, u"r-3"_s};
        QTest::newRow("delete refused: back at its place")
            << u"Delete"_s << true << QStringList {u"r-1"_s, u"r-2"_s, u"r-3"_s};
    }

    void deleteAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, refuse);
        QFETCH(QStringList, after);
        Store &store = storeWithRules();
        RulesView &view = open();
        if (refuse)
            service().scriptProcedure(u"deleteRule"_s,
                                      StandInScript::respond(StandInReply::text(500, "no")).after(200ms));
        // Returns with the dialog still open, so its texts can be read and its buttons clicked
        // from here.
        view.confirmDelete(shown(u"r-2"_s));
        QVERIFY(view.deleteDialog());
        QCOMPARE(view.deleteDialog()->title(), u"Delete this rule?"_s);
        QCOMPARE(view.deleteDialog()->message(),
                 u"Your AI agent will start suggesting these things again."_s);
        QAbstractButton *button = dialogButton(answer);
        QVERIFY(button);
        button->click();
        QTRY_VERIFY(!view.deleteDialog());
        if (answer == u"Keep") {
            // There is no event to wait for when nothing should be sent, so a short pause gives an
            // unwanted request time to turn up.
            QTest::qWait(50);
            QVERIFY(procedures(service()).isEmpty());
            QCOMPARE(shownIds(), after);
            return;
        }
        // Gone at once; one deletion sent.
        QCOMPARE(shownIds(), (QStringList {u"r-1"_s, u"r-3"_s}));
        QTRY_COMPARE(procedures(service()), QStringList {u"deleteRule"_s});
        // The error marks the arrival of the refusal. After it r-2 has to stand between r-1 and
        // r-3 again, not at the end.
        if (refuse)
            QTRY_VERIFY(store.lastError().has_value());
        QTRY_COMPARE(shownIds(), after);
    }

    void deletingTheLastRuleShowsTheEmptyState()
    {
        storeWithRules(1);
        RulesView &view = open();
        QVERIFY(!view.showsEmptyState());
        view.confirmDelete(shown(u"r-1"_s));
        dialogButton(u"Delete"_s)->click();
        // Checked without waiting: the local removal alone brings the empty state, whatever the
        // service has received by then.
        QVERIFY(view.showsEmptyState());
        QTRY_COMPARE(procedures(service()), QStringList {u"deleteRule"_s});
    }

    void composerOpensAndCloses()
    {
        storeWithRules(0);
        RulesView &view = open();
        QVERIFY(view.showsEmptyState());
        QCOMPARE(view.addButton()->text(), u"Add a rule"_s);
        // The empty state has an add button of its own. It opens the same composer as the pane's
        // add button, whose label then turns to "Close" and which closes it again.
        QTest::mouseClick(view.emptyAddButton(), Qt::LeftButton);
        QVERIFY(view.isAdding());
        QVERIFY(view.composer() && view.composer()->isVisible());
        QCOMPARE(view.addButton()->text(), u"Close"_s);
        QTest::mouseClick(view.addButton(), Qt::LeftButton);
        QVERIFY(!view.isAdding());
        QCOMPARE(view.addButton()->text(), u"Add a rule"_s);
        // isAdding() changes at once, but the composer may be destroyed only when events run, so
        // the loop gets a moment before the children are searched.
        QTest::qWait(20);
        QVERIFY(view.findChildren<RuleComposer *>().isEmpty());
        QVERIFY(procedures(service()).isEmpty());

        // Its own Cancel closes it too.
        QTest::mouseClick(view.addButton(), Qt::LeftButton);
        QVERIFY(view.isAdding());
        // The lambda is called on the spot, and looks only inside the composer that was just
        // opened.
        auto *cancel = [&]() -> QAbstractButton * {
            for (QAbstractButton *button : view.composer()->findChildren<QAbstractButton *>()) {
                if (button->text() == u"Cancel")
                    return button;
            }
            return nullptr;
        }();
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(!view.isAdding());
        QTest::qWait(20);
        QVERIFY(view.findChildren<RuleComposer *>().isEmpty());
    }

    void closingWhileARequestIsOut()
    {
        Store &store = storeWithRules();
        open();
        service().scriptProcedure(u"updateRule"_s, StandInScript::delayBy(300ms).once());
        clickPause(u"r-3"_s);
        QTRY_VERIFY(procedures(service()).contains(u"updateRule"_s));
        // Destroys the pane while the update is held back. The store lives on, so the reply is
        // still handled and the reload still follows, with no error left behind.
        m_view.reset();
        QTRY_VERIFY(procedures(service()).contains(u"load"_s));
        QCOMPARE(service().list().rule(u"r-3"_s)->value(u"status"_s).toString(), u"paused"_s);
        QVERIFY(store.lastError() == std::nullopt);
    }

    void emptyWithTheComposerLooksRight()
    {
        Store &store = storeWithRules(0);
        QVERIFY(store.rules().isEmpty());
        // A factory rather than a finished widget, so a pane can be built for each rendering.
        // setAdding(true) opens the composer without a click.
        const auto make = [&]() -> std::unique_ptr<QWidget> {
            auto view = std::make_unique<RulesView>(m_fixture.context());
            view->setAdding(true);
            return view;
        };
        const QImage light = renderInScheme(u"rules-pane-empty"_s, ColorScheme::Light, QSize(420, 640), make);
        const QImage dark = renderInScheme(u"rules-pane-empty"_s, ColorScheme::Dark, QSize(420, 640), make);
        QVERIFY(!light.isNull() && !dark.isNull());
        // A relative check: the dark picture has to be darker on average, and no exact pixels are
        // compared here.
        QVERIFY(meanLightness(dark) < meanLightness(light));
    }

    void looksRightInBothSchemes()
    {
        // Seeded by hand to have three different rows in one picture: a learned rule with a
        // condition, a paused rule applied once, and one with nothing but a reason.
        service().list().seedRule(
            {{u"reason"_s, u"You keep turning down newsletters"_s},
             {u"created_by"_s, u"ai"_s},
             {u"apply_count"_s, 12},
             {u"origin"_s,
              QJsonObject {
                  {u"from"_s, u"rejections"_s}, {u"rejection_ids"_s, QJsonArray {}}, {u"count"_s, 5}}},
             {u"match"_s,
              QJsonObject {{u"op"_s, u"all"_s},
                           {u"conditions"_s,
                            QJsonArray {QJsonObject {{u"field"_s, u"channel"_s},
                                                     {u"op"_s, u"equals"_s},
                                                     {u"value"_s, QJsonArray {u"email"_s}}}}}}}});
        service().list().seedRule({{u"reason"_s, u"Board things are always urgent"_s},
                                   {u"status"_s, u"paused"_s},
                                   {u"apply_count"_s, 1}});
        service().list().seedRule({{u"reason"_s, u"Hand-written"_s}});
        service().list().seedItem({{u"title"_s, u"Buy milk"_s}});
        Store &store = m_fixture.makeStore();
        finish(store.refresh());
        // Without this an empty pane would pass too, since the lightness comparison below does not
        // look at the rows.
        QCOMPARE(store.rules().size(), 3);
        const auto make = [&]() -> std::unique_ptr<QWidget> {
            return std::make_unique<RulesView>(m_fixture.context());
        };
        const QImage light = renderInScheme(u"rules-pane"_s, ColorScheme::Light, QSize(420, 480), make);
        const QImage dark = renderInScheme(u"rules-pane"_s, ColorScheme::Dark, QSize(420, 480), make);
        QVERIFY(!light.isNull() && !dark.isNull());
        QVERIFY(meanLightness(dark) < meanLightness(light));
    }
};

// Provides main(). The moc include after it is needed because the Q_OBJECT class is defined in
// this source file and not in a header.
ORVELLA_TEST_MAIN(TestRulesView)
#include "tst_rulesview.moc"
