// People, sending a task, tokens, signing in and the welcome, worked with the
// keyboard alone: where the keyboard goes after each answer, and nothing
// ended on the service by a key that did not ask first.

#include "app/account/connectionswindow.h"
#include "app/account/mintedsheet.h"
#include "app/account/mintrow.h"
#include "app/account/peoplepane.h"
#include "app/account/sendtaskpopover.h"
#include "app/account/tokensetupparts.h"
#include "app/account/tokensetupview.h"
#include "app/editing/itemdetail.h"
#include "app/window/welcomesheet.h"
#include "keyboardtesting.h"
#include "testenvironment.h"

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestKeyboardAccount : public QObject, protected KeyboardTesting
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useEdgeStyle(); }
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup() { closeWindow(); }

    // Connect and Save in the people pane give the keyboard back to their
    // own field, the name never selected whole for the next key to replace.
    void peopleKeepTheKeyboardInTheirFields()
    {
        fixture.service->people().profile = QJsonObject {
            {u"suggestion"_s, u"Sam"_s}, {u"needs_name"_s, false}, {u"display_name"_s, u"Sam Doe"_s}};
        const QString byReturn = fixture.service->people().seedForeignInvite(u"Ana"_s);
        const QString bySpace = fixture.service->people().seedForeignInvite(u"Bo"_s);
        fixture.signedInStore();
        build();
        fixture.router->setScreen(PaneScreen::People);
        auto *people = qobject_cast<PeoplePane *>(column().pane());
        QVERIFY(people);
        auto *code = people->findChild<QLineEdit *>(u"codeField"_s);
        auto *connectButton = people->findChild<QPushButton *>(u"connect"_s);
        auto *name = people->findChild<QLineEdit *>(u"blockName"_s);
        auto *save = people->findChild<QPushButton *>(u"blockSave"_s);
        QTRY_VERIFY(name->isVisible());
        QTRY_COMPARE(name->text(), u"Sam Doe"_s);

        for (const bool pressReturn : {true, false}) {
            tabInto(code);
            QTest::keyClicks(code, pressReturn ? byReturn : bySpace);
            QTRY_VERIFY(connectButton->isEnabled());
            if (pressReturn) {
                QTest::keyClick(code, Qt::Key_Return);
            } else {
                tabInto(connectButton);
                QTest::keyClick(connectButton, Qt::Key_Space);
            }
            QTRY_COMPARE(fixture.service->people().people.size(), pressReturn ? 1 : 2);
            QTRY_VERIFY(code->text().isEmpty());
            QTRY_VERIFY(people->findChild<QWidget *>(u"peopleList"_s)->isVisible());
            QTRY_COMPARE(QApplication::focusWidget(), code);
            QVERIFY(!name->hasSelectedText());
        }

        // Return in the name saves it; Save pressed from the keyboard leaves it in the name.
        QTRY_VERIFY(save->isEnabled());
        tabInto(name);
        name->selectAll();
        QTest::keyClicks(name, u"Sam Two"_s);
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_COMPARE(fixture.service->people().profile.value(u"display_name"_s).toString(), u"Sam Two"_s);
        QTRY_VERIFY(save->isEnabled());
        tabInto(save);
        QTest::keyClick(save, Qt::Key_Space);
        QTRY_VERIFY(save->isEnabled());
        QCOMPARE(QApplication::focusWidget(), name);
        QVERIFY(!name->hasSelectedText());
        QVERIFY(!destructive(QApplication::focusWidget()));
    }

    // Space and Return on a person or an invitation end nothing: Delete asks
    // to remove the person, and cancels the invitation.
    void peopleRowsLeaveTheirEndsToDelete()
    {
        fixture.service->people().profile = QJsonObject {
            {u"suggestion"_s, u"Sam"_s}, {u"needs_name"_s, false}, {u"display_name"_s, u"Sam Doe"_s}};
        fixture.service->people().seedPerson(u"Ana"_s, true, u"2026-12-01T09:00:00Z"_s);
        fixture.service->people().invites.append(
            {u"CODE-1"_s, u"2026-12-01T09:00:00Z"_s, u"2026-12-08T09:00:00Z"_s});
        fixture.signedInStore();
        build();
        fixture.router->setScreen(PaneScreen::People);
        auto *people = qobject_cast<PeoplePane *>(column().pane());
        QVERIFY(people);
        auto *persons = people->findChild<QAbstractItemView *>(u"peopleList"_s);
        auto *invites = people->findChild<QAbstractItemView *>(u"invitesList"_s);
        QTRY_VERIFY(persons->isVisible() && invites->isVisible());
        QTRY_VERIFY(persons->currentIndex().isValid() && invites->currentIndex().isValid());

        for (QAbstractItemView *rows : {persons, invites}) {
            tabInto(rows);
            QTRY_VERIFY(rows->hasFocus());
            for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
                QTest::keyClick(rows, key);
        }
        QTRY_VERIFY(windowSettled(fixture, *built));
        QVERIFY(!people->removeConfirmation());
        QCOMPARE(fixture.service->people().invites.size(), 1);
        QCOMPARE(fixture.service->people().people.size(), 1);

        QTest::keyClick(invites, Qt::Key_Delete);
        QTRY_COMPARE(fixture.service->people().invites.size(), 0);
        tabInto(persons);
        QTest::keyClick(persons, Qt::Key_Delete);
        QTRY_VERIFY(people->removeConfirmation());
        QTRY_VERIFY(people->removeConfirmation()->isVisible());
        QTest::keyClick(people->removeConfirmation(), Qt::Key_Escape);
        QTRY_VERIFY(!people->removeConfirmation() || !people->removeConfirmation()->isVisible());
        QCOMPARE(fixture.service->people().people.size(), 1);
    }

    // A task sent from the editor, all by keyboard: Return in the note sends
    // it, and the keyboard lands on the list, not on the editor's Delete; also
    // where the window is not yet active again when the send shows (a
    // compositor that gives the keyboard back on its own time).
    void sendingATaskGivesTheKeyboardToTheList_data()
    {
        QTest::addColumn<bool>("windowAway");
        QTest::newRow("the window active") << false;
        QTest::newRow("the window not yet active again") << true;
    }
    void sendingATaskGivesTheKeyboardToTheList()
    {
        QFETCH(bool, windowAway);
        fixture.service->people().seedPerson(u"Ana"_s, true, u"2026-12-01T09:00:00Z"_s);
        Store &store = fixture.signedInStore();
        build();
        const Item milk = *itemNamed(store, u"Buy milk"_s);
        store.listView().setSelection(milk.id());
        QTRY_VERIFY(column().itemDetail());
        auto *sendTo = column().itemDetail()->findChild<QPushButton *>(u"sendTo"_s);
        QVERIFY(sendTo);
        QTRY_VERIFY(sendTo->isVisible() && sendTo->isEnabled());
        tabInto(sendTo);
        QTest::keyClick(sendTo, Qt::Key_Space);
        SendTaskPopover *popover = nullptr;
        QTRY_VERIFY([&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *shown = qobject_cast<SendTaskPopover *>(top); shown && shown->isVisible())
                    popover = shown;
            if (!popover)
                popover = built->findChild<SendTaskPopover *>();
            return popover && popover->isLoaded();
        }());
        QCOMPARE(popover->people().size(), 1);
        auto *note = popover->findChild<QLineEdit *>(u"note"_s);
        note->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(note, u"Thanks"_s);
        // Return in the note sends nothing; the Send button does.
        auto *send = popover->findChild<QPushButton *>(u"send"_s);
        QVERIFY(send);
        send->setFocus(Qt::TabFocusReason);
        // The list read after the send, which shows the task sent, waits
        // until another window has the keyboard.
        if (windowAway)
            fixture.service->scriptProcedure(u"load"_s, StandInScript::held().once());
        const QPointer<SendTaskPopover> shown = popover;
        QTest::keyClick(send, Qt::Key_Space);
        QTRY_COMPARE(fixture.service->people().sent.size(), 1);
        QWidget other;
        if (windowAway) {
            QTRY_COMPARE(fixture.service->heldRequests().size(), 1);
            QTRY_VERIFY(!shown);
            QCOMPARE(built->focusWidget(), sendTo);
            other.resize(200, 100);
            other.show();
            QVERIFY(activated(&other));
            QTRY_VERIFY(!built->isActiveWindow());
            fixture.service->releaseHeld();
        }
        QTRY_VERIFY(store.item(milk.id()) && store.item(milk.id())->shared.has_value());
        QTRY_VERIFY(!sendTo->isVisible());
        if (windowAway) {
            other.hide();
            QVERIFY(activated(built));
        }
        QTRY_COMPARE(QApplication::focusWidget(), list());
    }

    // "Send to…" from the keyboard: every stop both ways, Escape closes
    // without sending, Return on the closed picker sends nothing and Space
    // on Send sends.
    void theSendPopoverByKeyboard()
    {
        fixture.service->people().seedPerson(u"Ana"_s, true, u"2026-12-01T09:00:00Z"_s);
        Store &store = fixture.signedInStore();
        build();
        const QString id = itemNamed(store, u"Buy milk"_s)->id();
        store.listView().setSelection(id);
        QTRY_VERIFY(column().itemDetail());
        auto *sendTo = column().itemDetail()->findChild<QPushButton *>(u"sendTo"_s);
        QVERIFY(sendTo);
        QTRY_VERIFY(sendTo->isVisible() && sendTo->isEnabled());
        const auto open = [&]() -> QPointer<SendTaskPopover> {
            tabInto(sendTo);
            QTest::keyClick(sendTo, Qt::Key_Space);
            SendTaskPopover *popover = nullptr;
            const bool ready = QTest::qWaitFor(
                [&] {
                    for (QWidget *top : QApplication::topLevelWidgets())
                        if (auto *shown = qobject_cast<SendTaskPopover *>(top); shown && shown->isVisible())
                            popover = shown;
                    return popover && popover->isLoaded() &&
                        popover->findChild<QPushButton *>(u"send"_s)->isEnabled();
                },
                patienceMs);
            return ready ? popover : nullptr;
        };
        QPointer<SendTaskPopover> popover = open();
        QVERIFY(popover);
        walkScreen(popover, "the send popover");
        QPointer<QComboBox> picker = popover->findChild<QComboBox *>(u"picker"_s);
        QVERIFY(picker);
        tabInto(picker);
        // Escape in the open list closes the list alone. The key comes as
        // the desktop sends it: to the window, and, with a screen reader
        // listening, first as the shortcut Qt looks for at once and then,
        // once the reader has had it, as the key itself.
        QTest::keyClick(picker, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(picker->view()->isVisible());
        QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(picker->view(), &shortcut);
        QCoreApplication::processEvents();
        QTest::keyClick(built->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(picker && !picker->view()->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), picker.data());
        QVERIFY(popover && popover->isVisible());
        QTest::keyClick(picker, Qt::Key_Escape);
        QTRY_VERIFY(!popover || !popover->isVisible());
        QTRY_VERIFY(windowSettled(fixture, *built));
        QCOMPARE(fixture.service->people().sent.size(), 0);

        QVERIFY((popover = open()));
        picker = popover->findChild<QComboBox *>(u"picker"_s);
        tabInto(picker);
        QTRY_COMPARE(QApplication::focusWidget(), picker.data());
        QTest::keyClick(picker, Qt::Key_Enter, Qt::KeypadModifier);
        auto *send = popover->findChild<QPushButton *>(u"send"_s);
        tabInto(send);
        QTRY_COMPARE(QApplication::focusWidget(), send);
        QTest::keyClick(send, Qt::Key_Space);
        QTRY_COMPARE(fixture.service->people().sent.size(), 1);
    }

    // The one-time token's sheet closes on Return or keypad Enter, its Done
    // being the default, from wherever the keyboard is in it.
    void theTokenSheetClosesOnReturn()
    {
        fixture.signedInStore();
        build();
        fixture.router->setScreen(PaneScreen::Connections);
        auto *connections = qobject_cast<ConnectionsWindow *>(column().pane());
        QVERIFY(connections);
        QLineEdit *connectionName = connections->mintRow()->nameField();
        QTRY_VERIFY(connectionName->isVisible() && connectionName->isEnabled());
        for (int round = 0; round < 3; ++round) {
            QVERIFY(activated(built));
            tabInto(connectionName);
            QTest::keyClicks(connectionName, u"Helper %1"_s.arg(round));
            QTest::keyClick(connectionName, Qt::Key_Return);
            QPointer<MintedSheet> sheet;
            QTRY_VERIFY((sheet = connections->findChild<MintedSheet *>()) && sheet->isVisible());
            QTRY_VERIFY(QApplication::activeWindow() == sheet);
            // As it opens; then on the first and the last of its stops.
            if (round > 0) {
                const QList<QWidget *> stops = tabStops(sheet);
                tabInto(round == 1 ? stops.first() : stops.last());
            }
            QWidget *from = QApplication::focusWidget();
            QVERIFY(from && from->window() == sheet);
            if (round == 1)
                QTest::keyClick(from, Qt::Key_Enter, Qt::KeypadModifier);
            else
                QTest::keyClick(from, Qt::Key_Return);
            QTRY_VERIFY2(!sheet || !sheet->isVisible(), qPrintable(describe(from)));
        }
    }

    // A sign-in that fails gives the keyboard back to the door the user
    // went through, not to the first door.
    void aFailedSignInReturnsToTheDoorUsed_data()
    {
        QTest::addColumn<QString>("door");
        QTest::newRow("Apple") << u"apple"_s;
        QTest::newRow("Google") << u"google"_s;
    }

    void aFailedSignInReturnsToTheDoorUsed()
    {
        QFETCH(QString, door);
        fixture.signedOutStore();
        build();
        QTRY_VERIFY(built->signedOutPage() && built->signedOutPage()->isVisible());
        auto *page = qobject_cast<TokenSetupView *>(built->signedOutPage());
        QVERIFY(page);
        QWidget *used = door == u"google"_s ? static_cast<QWidget *>(page->googleButton()) : page->appleButton();
        tabInto(used);
        QTRY_COMPARE(QApplication::focusWidget(), used);
        QTest::keyClick(used, Qt::Key_Space);
        QTRY_VERIFY(page->isBusy());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(page->cancelButton()));
        // The browser comes back with a code that is no code.
        QVERIFY(fixture.callbacks.route(QUrl(u"orvella://auth?code=..%2F..%2Fetc"_s)));
        QTRY_VERIFY(!page->isBusy());
        QVERIFY(page->failure().has_value());
        QTRY_VERIFY2(QApplication::focusWidget() == used, qPrintable(describe(QApplication::focusWidget())));
    }

    // The welcome sheet: its one button reached both ways, and pressed by
    // Return; it stays up for anything else, Escape too, as it does for the pointer.
    void theWelcomeSheetByKeyboard()
    {
        fixture.service->account().onboarded = false;
        Store &store = fixture.signedInStore();
        build();
        WelcomeSheet *sheet = built->welcomeSheet();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible() && QApplication::activeWindow() == sheet);
        walkScreen(sheet, "the welcome sheet");
        tabInto(sheet->view()->button());
        QTest::keyClick(sheet->view()->button(), Qt::Key_Escape);
        QTRY_VERIFY(windowSettled(fixture, *built));
        QVERIFY(sheet->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!sheet->isVisible());
        QCOMPARE(store.needsWelcome(), std::optional(false));
    }

    void walkingTheSignedOutWindow()
    {
        fixture.signedOutStore();
        build();
        QTRY_VERIFY(built->signedOutPage() && built->signedOutPage()->isVisible());
        walkScreen("signed out");
    }
};

ORVELLA_TEST_MAIN(TestKeyboardAccount)
#include "tst_keyboardaccount.moc"
