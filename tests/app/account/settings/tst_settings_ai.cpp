// The AI tab over the stand-in service: what each change sends, controls
// that stay disabled until the service's schedule has loaded, a failed load
// that lets nothing overwrite that schedule, saves that go out one at a time
// so the service ends on what the tab shows, and a tab closed while its
// requests run.

#include "app/account/settingsai.h"
#include "app/account/settingsaisaver.h"
#include "app/account/settingszonesheet.h"
#include "kit/help/helplabel.h"
#include "kit/pickers/schedulehourpicker.h"
#include "kit/pickers/timezonepickerview.h"
#include "testenvironment.h"
#include "taskrunner.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Reading and saving the settings share this path, so `posts()` and `gets()` tell them apart by
// method.
const QString settingsPath = u"api/ai/settings"_s;

// What the user does in one row of `whatEachChangeSends()`. A new value needs its own case in the
// switch there.
enum class Action { NoSchedule, Hour7, ToggleBriefing, PickZone, DoneInSheet, EscapeInSheet };

} // namespace

// Lets the enum travel through a data table column. The macro specialises a Qt template, so it has
// to stand outside any namespace.
Q_DECLARE_METATYPE(Action)

class TestSettingsAi : public QObject
{
    Q_OBJECT

    WindowFixture fixture;
    // Made apart from the tab, which only gets a reference, so that saves can go on after the tab
    // is closed. Declared before `tab` so that it is also destroyed after it.
    std::unique_ptr<AiSettingsSaver> saver;
    std::unique_ptr<AiSettingsTab> tab;

    // Replaces the whole settings object, so a field left out is truly absent on the service. Call
    // it before the tab loads.
    void seed(const QJsonObject &settings) { fixture.service->briefings().settings = settings; }

    // Returns the saves in the order they were recorded. The record is not cleared in these tests,
    // so the counts cover the whole test, across every tab it opens.
    QList<RecordedRequest> posts() const
    {
        QList<RecordedRequest> sent;
        for (const RecordedRequest &request : fixture.service->requestsTo(settingsPath)) {
            if (request.method == u"POST")
                sent.append(request);
        }
        return sent;
    }
    int gets() const
    {
        int count = 0;
        for (const RecordedRequest &request : fixture.service->requestsTo(settingsPath))
            count += request.method == u"GET" ? 1 : 0;
        return count;
    }

    void makeTab()
    {
        tab = std::make_unique<AiSettingsTab>(*fixture.clients, *saver);
        tab->resize(460, 420);
    }

    // Shows the tab and waits for its load to answer.
    bool showAndLoad()
    {
        // The spy is set up before the tab is shown, so the signal cannot slip by. It comes after
        // a failed load and when signed out as well, so true means only that the load is over;
        // `isLoaded()` tells how it went.
        QSignalSpy ended(tab.get(), &AiSettingsTab::loadEnded);
        tab->show();
        return ended.wait(patienceMs);
    }

    // The user's choice in the hour picker: none for "No daily schedule".
    void chooseHour(std::optional<int> hour)
    {
        auto *box = tab->hourPicker()->findChild<QComboBox *>();
        // Entry 0 is "No daily schedule" and hour h sits at h + 1: midnight is entry 1 and 7 is
        // entry 8. Setting the index from code works on a disabled box too, which the failed load
        // test makes use of.
        box->setCurrentIndex(hour ? *hour + 1 : 0);
    }

    // The state is checked first, because an `idle` sent earlier would never reach a spy created
    // now. With nothing running it returns at once, so it does not catch a save that starts later.
    bool waitForSaves()
    {
        if (!saver->isSaving())
            return true;
        return QSignalSpy(saver.get(), &AiSettingsSaver::idle).wait(patienceMs);
    }

    qint64 serviceHour() const
    {
        // Gives -1 when the hour is missing or null, so that "no schedule" cannot be mistaken for
        // midnight, which is 0.
        return fixture.service->briefings().settings.value(u"schedule_hour"_s).toInteger(-1);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(fixture.startWindow());
        fixture.makeStore();
        saver = std::make_unique<AiSettingsSaver>(*fixture.clients);
    }

    // The order matters. With the tab gone no new change can come in, the saver then sends what it
    // still holds, and only after that are the saver and the window taken down.
    void cleanup()
    {
        tab.reset();
        QVERIFY(waitForSaves());
        saver.reset();
        QVERIFY(requestsSettled(fixture));
        fixture.stopWindow();
    }

    void texts()
    {
        QCOMPARE(AiSettingsTab::zoneTitle(std::nullopt), u"Not set yet"_s);
        // Underscores turn into spaces for display only; the identifier that is sent keeps them,
        // as the time zone row of `whatEachChangeSends()` checks.
        QCOMPARE(AiSettingsTab::zoneTitle(u"America/Port_of_Spain"_s), u"America/Port of Spain"_s);
        QCOMPARE(AiSettingsTab::briefingCaption(std::nullopt),
                 u"Choose a time above first — with no schedule there is nothing to run it at."_s);
        // Hour 0 is midnight, a real schedule, and must not get the caption meant for no hour at
        // all.
        QVERIFY(AiSettingsTab::briefingCaption(0).contains(
            u"in the AI pane — Ctrl+Shift+A — when you next look."_s));
    }

    // `service` is what the service holds before the load, `body` the exact JSON of the one save,
    // and `after` the full settings the service must end with.
    void whatEachChangeSends_data()
    {
        QTest::addColumn<QJsonObject>("service");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QJsonObject>("body"); // empty: nothing is sent
        QTest::addColumn<QJsonObject>("after");

        const QJsonObject nine {{u"schedule_hour"_s, 9}, {u"briefing_enabled"_s, true}};
        // The hour goes out as an explicit null, which makes the service drop the field: `after`
        // has no `schedule_hour`. The briefing flag is sent along unchanged, so it outlives the
        // schedule.
        QTest::newRow("no daily schedule keeps the current briefing flag")
            << nine << Action::NoSchedule
            << QJsonObject {{u"schedule_hour"_s, QJsonValue::Null}, {u"briefing_enabled"_s, true}}
            << QJsonObject {{u"briefing_enabled"_s, true}};
        QTest::newRow("an hour") << QJsonObject {{u"briefing_enabled"_s, false}} << Action::Hour7
                                 << QJsonObject {{u"schedule_hour"_s, 7}, {u"briefing_enabled"_s, false}}
                                 << QJsonObject {{u"schedule_hour"_s, 7}, {u"briefing_enabled"_s, false}};
        QTest::newRow("the briefing toggle sends the hour with it")
            << nine << Action::ToggleBriefing
            << QJsonObject {{u"schedule_hour"_s, 9}, {u"briefing_enabled"_s, false}}
            << QJsonObject {{u"schedule_hour"_s, 9}, {u"briefing_enabled"_s, false}};
        // The body has no hour and no flag, and `after` still has both: the service merges the
        // zone into what it holds.
        QTest::newRow("a time zone goes alone, underscore and all")
            << nine << Action::PickZone << QJsonObject {{u"timezone"_s, u"America/New_York"_s}}
            << QJsonObject {{u"schedule_hour"_s, 9},
                            {u"briefing_enabled"_s, true},
                            {u"timezone"_s, u"America/New_York"_s}};
        QTest::newRow("Done changes nothing") << nine << Action::DoneInSheet << QJsonObject() << nine;
        QTest::newRow("Escape in the search closes the sheet, changing nothing")
            << nine << Action::EscapeInSheet << QJsonObject() << nine;
    }

    void whatEachChangeSends()
    {
        QFETCH(QJsonObject, service);
        QFETCH(Action, action);
        QFETCH(QJsonObject, body);
        QFETCH(QJsonObject, after);
        seed(service);
        makeTab();
        QVERIFY(showAndLoad());
        QVERIFY(posts().isEmpty()); // loading sends nothing

        switch (action) {
        case Action::NoSchedule:
            chooseHour(std::nullopt);
            break;
        case Action::Hour7:
            chooseHour(7);
            break;
        case Action::ToggleBriefing:
            tab->briefingToggle()->click();
            break;
        case Action::PickZone: {
            tab->zoneButton()->click();
            QVERIFY(tab->zoneSheet());
            QVERIFY(QTest::qWaitForWindowExposed(tab->zoneSheet()));
            QCOMPARE(tab->zoneSheet()->size(), TimeZoneSheet::sheetSize);
            TimeZonePickerView *picker = tab->zoneSheet()->picker();
            // Typed in lower case and with the underscore, the query must still narrow the list to
            // the one identifier.
            picker->setQuery(u"new_york"_s);
            auto *list = picker->findChild<QListWidget *>();
            QCOMPARE(picker->shownIdentifiers(), QStringList {u"America/New_York"_s});
            // Emits the list's own signal in place of a mouse click on the first entry. Choosing a
            // zone closes the sheet by itself, which the next line waits for.
            Q_EMIT list->itemClicked(list->item(0));
            QTRY_VERIFY(!tab->zoneSheet());
            QCOMPARE(tab->zoneButton()->text(), u"America/New York"_s);
            break;
        }
        case Action::DoneInSheet:
            tab->zoneButton()->click();
            QVERIFY(tab->zoneSheet());
            QVERIFY(QTest::qWaitForWindowExposed(tab->zoneSheet()));
            tab->zoneSheet()->doneButton()->click();
            QTRY_VERIFY(!tab->zoneSheet());
            QCOMPARE(tab->zoneButton()->text(), u"Not set yet"_s);
            break;
        case Action::EscapeInSheet: {
            tab->zoneButton()->click();
            QVERIFY(tab->zoneSheet());
            QVERIFY(QTest::qWaitForWindowExposed(tab->zoneSheet()));
            // The sheet may be deleted as it closes. A QPointer turns null then, where a plain
            // pointer would be left dangling for the checks below.
            const QPointer<TimeZoneSheet> sheet = tab->zoneSheet();
            auto *search = sheet->picker()->findChild<QLineEdit *>();
            QVERIFY(search);
            // The search holds text when Escape arrives. The key must close the sheet all the
            // same, not be spent on clearing the field.
            QTest::keyClicks(search, u"york"_s);
            QTest::keyClick(search, Qt::Key_Escape);
            // The sheet goes as a whole; it never stays open with its list hidden.
            QTRY_VERIFY(!sheet || !sheet->isVisible());
            QTRY_VERIFY(!tab->zoneSheet());
            QCOMPARE(tab->zoneButton()->text(), u"Not set yet"_s);
            break;
        }
        }
        QVERIFY(waitForSaves());
        // `waitForSaves()` returns at once if no save has begun. The extra 30 ms let a late or
        // second one show up, which matters most in the rows that expect nothing to be sent.
        QTest::qWait(30);

        const QList<RecordedRequest> sent = posts();
        if (body.isEmpty()) {
            QVERIFY(sent.isEmpty());
        } else {
            QCOMPARE(sent.size(), 1);
            // Compares the whole body, so an additional field fails the test as surely as a wrong
            // value.
            QCOMPARE(sent.first().json(), QJsonValue(body));
        }
        QCOMPARE(fixture.service->briefings().settings, after);
        QVERIFY(!tab->showsFailure());
    }

    // Watches the controls through a load held back for 500 ms, then checks what they make of
    // settings that contain neither an hour nor a zone.
    void disabledUntilTheServiceAnswers()
    {
        seed(QJsonObject {{u"briefing_enabled"_s, true}});
        fixture.service->script(u"GET"_s, settingsPath, StandInScript::delayBy(500ms));
        makeTab();
        QSignalSpy ended(tab.get(), &AiSettingsTab::loadEnded);
        tab->show();
        QTRY_COMPARE(gets(), 1);
        QVERIFY(!tab->hourPicker()->isEnabled());
        QVERIFY(!tab->zoneButton()->isEnabled());
        QVERIFY(!tab->briefingToggle()->isEnabled());
        QVERIFY(ended.wait(patienceMs));

        QVERIFY(tab->isLoaded());
        QVERIFY(tab->hourPicker()->isEnabled());
        QVERIFY(tab->zoneButton()->isEnabled());
        QCOMPARE(tab->hourPicker()->hour(), std::nullopt);
        QCOMPARE(tab->hourPicker()->findChild<QComboBox *>()->currentText(), u"No daily schedule"_s);
        QCOMPARE(tab->zoneButton()->text(), u"Not set yet"_s);
        // No hour: the briefing shows as the service holds it, but cannot be changed.
        QVERIFY(tab->briefingToggle()->isChecked());
        QVERIFY(!tab->briefingToggle()->isEnabled());
        QCOMPARE(tab->briefingCaptionLabel()->text(), AiSettingsTab::briefingCaption(std::nullopt));

        // The toggle and its caption follow the chosen hour at once; neither waits for the save to
        // be answered.
        chooseHour(6);
        QVERIFY(tab->briefingToggle()->isEnabled());
        QCOMPARE(tab->briefingCaptionLabel()->text(), AiSettingsTab::briefingCaption(6));
        // Showing the tab again does not ask again once it has loaded.
        tab->hide();
        tab->show();
        // Choosing 6 has started a save. It is let finish, so that the count below also covers any
        // read that might follow it.
        QVERIFY(waitForSaves());
        QCOMPARE(gets(), 1);
    }

    // Signed out, nothing is asked of the service: the tab stays unusable but
    // says nothing of a server it never tried to reach.
    void signedOutSaysNothingFailed()
    {
        finish(fixture.store->disconnectAccount());
        makeTab();
        // The end of the load is announced even though no request goes out, so whoever waits for
        // it is not left hanging.
        QVERIFY(showAndLoad());
        QCOMPARE(gets(), 0);
        QVERIFY(!tab->isLoaded());
        QVERIFY(!tab->showsFailure());
        QVERIFY(!tab->hourPicker()->isEnabled());
        QVERIFY(!tab->zoneButton()->isEnabled());
    }

    // The tab has no schedule to show after the failure, so any save would replace the service's 9
    // with something made up. Nothing may go out until a later load succeeds.
    void aFailedLoadLetsNothingOverwriteTheSchedule()
    {
        seed(QJsonObject {{u"schedule_hour"_s, 9}, {u"briefing_enabled"_s, true}});
        fixture.service->script(u"GET"_s, settingsPath,
                                StandInScript::respond(StandInReply::error(500, u"down"_s)).once());
        makeTab();
        QVERIFY(showAndLoad());
        QVERIFY(!tab->isLoaded());
        QVERIFY(tab->showsFailure());
        QVERIFY(!tab->hourPicker()->isEnabled());
        QVERIFY(!tab->briefingToggle()->isEnabled());
        QVERIFY(!tab->zoneButton()->isEnabled());

        // Whatever reaches the controls now, no default goes to the service.
        chooseHour(8);
        // `click()` does nothing on a disabled button. The zone sheet is asked for directly on the
        // next line, past its disabled button, so the tab itself has to turn that down.
        tab->briefingToggle()->click();
        tab->openZoneSheet();
        QVERIFY(!tab->zoneSheet());
        QTest::qWait(50);
        QVERIFY(posts().isEmpty());
        QCOMPARE(fixture.service->briefings().settings.value(u"schedule_hour"_s).toInt(), 9);

        // The next showing asks again; once it has answered, changes go out on the real schedule.
        tab->hide();
        QVERIFY(showAndLoad());
        QCOMPARE(gets(), 2);
        QVERIFY(tab->isLoaded());
        QVERIFY(!tab->showsFailure());
        // The picker was pushed to 8 while the load had failed; the good load must bring it back
        // to 9. Only then is choosing 8 again a change that gets sent.
        QCOMPARE(tab->hourPicker()->hour(), 9);
        QVERIFY(tab->briefingToggle()->isChecked());
        chooseHour(8);
        QVERIFY(waitForSaves());
        QCOMPARE(posts().size(), 1);
        QCOMPARE(posts().first().json(),
                 QJsonValue(QJsonObject {{u"schedule_hour"_s, 8}, {u"briefing_enabled"_s, true}}));
    }

    // The first hour goes out at once and later ones wait, each replacing the one before. With 5,
    // 6, 7 the 6 is never sent: two requests, ending on 7. With 5, 6, 5 the waiting value equals
    // the one already on its way, so one request is enough.
    void savesGoOutOneAtATime_data()
    {
        QTest::addColumn<QList<int>>("hours");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("final");
        QTest::newRow("two quick changes") << QList<int> {5, 6} << 2 << 6;
        QTest::newRow("three quick changes: the latest only") << QList<int> {5, 6, 7} << 2 << 7;
        QTest::newRow("back to the one on its way") << QList<int> {5, 6, 5} << 1 << 5;
    }

    void savesGoOutOneAtATime()
    {
        QFETCH(QList<int>, hours);
        QFETCH(int, requests);
        QFETCH(int, final);
        // Starts on 4, which is in none of the rows, so the first choice is always a real change.
        seed(QJsonObject {{u"schedule_hour"_s, 4}, {u"briefing_enabled"_s, true}});
        makeTab();
        QVERIFY(showAndLoad());
        // The first save is answered late; sent together, the second would land first and be overwritten.
        fixture.service->script(u"POST"_s, settingsPath, StandInScript::delayBy(800ms).once());
        // The event loop does not run between these choices, so the later ones are all made before
        // the first save can be answered.
        for (const int hour : hours)
            chooseHour(hour);
        QVERIFY(saver->isSaving());
        QTRY_COMPARE(posts().size(), 1);
        // Far shorter than the 800 ms the first answer takes, but long enough for a save sent
        // alongside it to be recorded.
        QTest::qWait(100);
        QCOMPARE(posts().size(), 1); // nothing else while the first is out
        QVERIFY(waitForSaves());
        QCOMPARE(posts().size(), requests);
        QCOMPARE(serviceHour(), qint64(final));
        QCOMPARE(tab->hourPicker()->hour(), final);
        QVERIFY(!tab->showsFailure());
    }

    // After a failed save the tab and the service disagree: the picker keeps 7 while the service
    // still has 4. The failure notice is what tells the user, and it goes away with the next save
    // that succeeds.
    void aFailedSaveKeepsTheChoiceAndSaysSo()
    {
        seed(QJsonObject {{u"schedule_hour"_s, 4}, {u"briefing_enabled"_s, true}});
        makeTab();
        QVERIFY(showAndLoad());
        fixture.service->script(u"POST"_s, settingsPath,
                                StandInScript::respond(StandInReply::error(500, u"no"_s)).once());
        chooseHour(7);
        QVERIFY(waitForSaves());
        QVERIFY(tab->showsFailure());
        QCOMPARE(tab->hourPicker()->hour(), 7);
        QCOMPARE(serviceHour(), qint64(4));
        chooseHour(8);
        QVERIFY(waitForSaves());
        QVERIFY(!tab->showsFailure());
        QCOMPARE(serviceHour(), qint64(8));
    }

    // Covers both directions. A load loses its purpose with the tab and its answer is ignored; a
    // save must not be lost, since the user has already made the choice.
    void closedWhileRequestsRun()
    {
        seed(QJsonObject {{u"schedule_hour"_s, 4}, {u"briefing_enabled"_s, true}});
        // Closed during its load: nothing happens once the answer comes.
        fixture.service->script(u"GET"_s, settingsPath, StandInScript::delayBy(200ms).once());
        makeTab();
        tab->show();
        // Makes sure the request is really out, so the tab is closed in the middle of the load and
        // not before it.
        QTRY_COMPARE(gets(), 1);
        tab.reset();
        QVERIFY(requestsSettled(fixture));

        // Closed with a save on its way and a later one waiting: both still reach the service, in order.
        makeTab();
        QVERIFY(showAndLoad());
        fixture.service->script(u"POST"_s, settingsPath, StandInScript::delayBy(300ms).once());
        chooseHour(5);
        // The 5 is out and held for 300 ms, so this 6 is still waiting in the saver when the tab
        // is destroyed.
        chooseHour(6);
        tab.reset();
        QVERIFY(waitForSaves());
        QCOMPARE(posts().size(), 2);
        QCOMPARE(serviceHour(), qint64(6));
    }

    // The save of 5 is held back for 300 ms, during which the service still answers 4. The new
    // tab's load therefore has to wait until the saver is done, or the picker would fall back to
    // the old hour.
    void aNewTabWaitsForSavesStillOnTheirWay()
    {
        seed(QJsonObject {{u"schedule_hour"_s, 4}, {u"briefing_enabled"_s, true}});
        makeTab();
        QVERIFY(showAndLoad());
        fixture.service->script(u"POST"_s, settingsPath, StandInScript::delayBy(300ms).once());
        chooseHour(5);
        tab.reset();
        // The window opened again must show the hour the save is bringing, not the one before it.
        makeTab();
        QVERIFY(showAndLoad());
        QCOMPARE(tab->hourPicker()->hour(), 5);
    }
};

ORVELLA_TEST_MAIN(TestSettingsAi)
#include "tst_settings_ai.moc"
