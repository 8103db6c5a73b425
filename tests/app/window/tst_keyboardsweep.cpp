// Every screen of the main window swept with the keyboard alone: Tab and
// Shift+Tab through each, and Space, Return and Delete on each control
// harming nothing the user did not ask for.

#include "app/account/connectionswindow.h"
#include "windowactivation.h"
#include "app/account/mintedsheet.h"
#include "app/account/mintrow.h"
#include "app/account/sendtaskpopover.h"
#include "app/ai/aipane.h"
#include "app/ai/aipanetab.h"
#include "app/ai/briefingcardlist.h"
#include "app/context/alertdialog.h"
#include "app/editing/draftpane.h"
#include "app/editing/itemdetail.h"
#include "app/window/welcomesheet.h"
#include "keyboardtesting.h"
#include "testenvironment.h"

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

// Tests the main window, its sheets and the settings window by keyboard, against a fake service
// whose requests are recorded. Each data row of aStrayKeyHarmsNothing seeds that service and hands
// sweepScreen a function that brings one screen up; sweepScreen takes a snapshot before each key
// press and compares it with what it finds once the windows the key opened are closed and the
// requests have settled. walkingEveryScreen instead goes through the screens in a single window
// with walkScreen. Both work on the inherited `fixture` and `built`, prepared and closed around
// every row, and both need the store made before the window is built.
class TestKeyboardSweep : public QObject, protected KeyboardTesting
{
    Q_OBJECT

    // The calls since request `from` that end something on the service: a
    // task or rule deleted, a finding dropped or dismissed, a connection
    // revoked, a person removed, the account deleted.
    QStringList endingCalls(qsizetype from) const
    {
        // `from` is the number of requests recorded before the key press, so it is also the index
        // of the first one made after it. With 12 recorded before, the loop starts at index 12; if
        // nothing was sent, it does not run and the list comes back empty.
        QStringList found;
        const QList<RecordedRequest> requests = fixture.service->requests();
        for (qsizetype i = from; i < requests.size(); ++i) {
            const RecordedRequest &request = requests.at(i);
            // A procedure name is read from calls to api/store alone and stays empty for other
            // paths, so the softDelete and deleteRule tests below cannot match a call made
            // elsewhere.
            const QString procedure = request.path == u"api/store" ? request.procedure() : QString();
            const QString action = request.text(u"action"_s).value_or(QString());
            // The method is part of the test where the same path also serves harmless calls: a
            // DELETE under api/tokens counts, while a GET or POST there does not. The people calls
            // are told apart by their action instead, so adding someone is not taken for removing
            // them.
            const bool ends = procedure == u"softDelete" || procedure == u"deleteRule" ||
                (request.path == u"api/ai/dismiss" && request.method == u"POST") ||
                (request.path.startsWith(u"api/tokens") && request.method == u"DELETE") ||
                (request.path.startsWith(u"api/people") && action == u"remove") ||
                request.path.startsWith(u"api/account/delete");
            if (ends)
                found << request.method + u' ' + request.path + u' ' + procedure + action;
        }
        return found;
    }

    // The one of `parent`'s children of type T that is shown.
    template <typename T>
    static T *shownChild(QObject *parent)
    {
        // The search goes through all descendants, and hidden ones are passed over: a sheet closed
        // earlier may still be a child of `parent` when the next one opens. The result is null
        // while none is shown, which lets callers poll with it.
        for (T *child : parent->findChildren<T *>())
            if (child->isVisible())
                return child;
        return nullptr;
    }

    // What every text field of every window holds now.
    static QList<std::pair<QPointer<QWidget>, QString>> fieldTexts()
    {
        // The fields are held by QPointer because the key pressed after this snapshot may destroy
        // some of them; those read as null when the texts are compared.
        QList<std::pair<QPointer<QWidget>, QString>> texts;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            // Hidden fields are taken too, as visibility is not asked about. A dialog that has a
            // parent is reached both as a top-level widget and through that parent, so its fields
            // can be listed twice, which at worst repeats a fault.
            for (QWidget *widget : top->findChildren<QWidget *>()) {
                if (const auto *line = qobject_cast<const QLineEdit *>(widget))
                    texts.append({widget, line->text()});
                else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
                    texts.append({widget, plain->toPlainText()});
                else if (const auto *rich = qobject_cast<const QTextEdit *>(widget))
                    texts.append({widget, rich->toPlainText()});
            }
        }
        return texts;
    }
    static bool takesText(const QWidget *widget)
    {
        // These are the same three classes that fieldTexts collects. A further kind of text field
        // has to be added in both places, and in the comparison at the end of sweepScreen, which
        // casts to these three.
        return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget) ||
            qobject_cast<const QTextEdit *>(widget);
    }

    // Closes whatever a key opened over the screen (a menu, a question, a
    // popover, a sheet, another window); whether a question was among them.
    static bool closeWhatOpened(const QList<QPointer<QWidget>> &shownBefore)
    {
        // One thing is closed per round, since closing a window can bring up or uncover another;
        // six rounds keep a window that refuses to close from holding the test for ever. The
        // answer adds up over the rounds, so a question closed first still counts when a plain
        // window follows it.
        bool asked = false;
        for (int round = 0; round < 6; ++round) {
            QCoreApplication::processEvents();
            // A popup goes before any other window, and the round starts again afterwards, so that
            // the windows are looked at afresh once it has gone. Closing a popup does not count as
            // a question having been asked.
            if (QWidget *popup = QApplication::activePopupWidget()) {
                popup->close();
                continue;
            }
            QWidget *opened = nullptr;
            for (QWidget *top : QApplication::topLevelWidgets()) {
                const bool tip = top->windowType() == Qt::ToolTip;
                // Windows that were there before the key are left alone, among them the screen
                // being swept. A window destroyed since has become null in that list, so a new one
                // that happens to get the same address is not mistaken for it.
                if (top->isVisible() && !tip && !shownBefore.contains(top))
                    opened = top;
            }
            if (!opened)
                break;
            asked = asked || qobject_cast<AlertDialog *>(opened) != nullptr;
            // Rejecting a dialog answers it with its way out, so closing it here does not confirm
            // the very thing it asks about. A dialog still visible after that, or a window that is
            // no dialog, is closed directly.
            if (auto *dialog = qobject_cast<QDialog *>(opened))
                dialog->reject();
            if (opened->isVisible())
                opened->close();
        }
        return asked;
    }
    static QList<QPointer<QWidget>> shownWindows()
    {
        QList<QPointer<QWidget>> shown;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible())
                shown << top;
        return shown;
    }

    // Each Tab stop of the screen `show` brings up (and returns the part of
    // its window that is the screen), then Space, Return and Delete on it,
    // each on a freshly shown screen: no call ends anything on the service
    // unless a question was asked first, the user stays signed in and no
    // text field other than the one pressed in changes. `aside` runs once the
    // keyboard is on the stop, before the key (the toast leaving under it):
    // the key then goes wherever the keyboard went.
    // `watch`, given the control about to be pressed, returns what tells
    // afterwards a harm of the screen's own that the service does not see.
    using HarmCheck = std::function<QString()>;
    void sweepScreen(const QString &screen, const std::function<QWidget *()> &show,
                     const std::function<void()> &aside = {},
                     const std::function<HarmCheck(QWidget *)> &watch = {})
    {
        // Faults are gathered and reported together at the end, so one run shows all of them. A
        // failed QVERIFY in here returns from this function alone: the caller carries on after its
        // sweepScreen call.
        QStringList faults;
        const std::pair<Qt::Key, const char *> keys[] = {
            {Qt::Key_Space, "Space"}, {Qt::Key_Return, "Return"}, {Qt::Key_Delete, "Delete"}};
        int swept = 0;
        // The stops are counted anew for each key, so the loop has no fixed end: it stops at the
        // first index past the list. With three stops, indexes 0 to 2 are pressed; index 3 shows
        // the screen once more, finds no stop and clears `reached`.
        for (int index = 0;; ++index) {
            bool reached = true;
            for (const auto &[key, keyName] : keys) {
                QWidget *area = show();
                QVERIFY2(area, qPrintable(screen + u": not shown for stop %1"_s.arg(index)));
                QWidget *window = area->window();
                QVERIFY2(becameActive(window), qPrintable(screen));
                QList<QWidget *> stops;
                // The tab chain belongs to the whole window, so for a screen that is part of one,
                // such as a pane, the stops outside it are left out. When `show` returns the
                // window itself, all its stops are kept.
                for (QWidget *stop : tabStops(window))
                    if (area == window || area->isAncestorOf(stop))
                        stops << stop;
                if (index >= stops.size()) {
                    reached = false;
                    break;
                }
                QWidget *stop = stops.at(index);
                // Described now, while the stop surely exists: `aside` may hide it or the key
                // destroy it, and the messages further down still need its name.
                const QString where = describe(stop);
                // Typed into, Space is a space: a field is pressed with the other keys.
                if (key == Qt::Key_Space && takesText(stop))
                    continue;
                tabInto(stop);
                // Focus can arrive late, so it is waited for. A stop that does not get it is noted
                // as a fault and the sweep goes on, which can give the same line once for each
                // key.
                if (!QTest::qWaitFor([stop] { return QApplication::focusWidget() == stop; }, patienceMs)) {
                    faults << u"Tab cannot reach "_s + where;
                    continue;
                }
                if (aside)
                    aside();
                // The snapshot is taken after `aside`, so that what `aside` itself changed or sent
                // is not blamed on the key.
                const bool signedIn = fixture.store->hasToken();
                const qsizetype requestsBefore = fixture.service->requests().size();
                const auto fieldsBefore = fieldTexts();
                const std::optional<QString> selectedBefore =
                    fixture.store ? fixture.store->listView().selection() : std::nullopt;
                const QList<QPointer<QWidget>> shownBefore = shownWindows();
                // `aimed` is the stop the sweep went to, `pressed` the widget that has the
                // keyboard now; they differ when `aside` made the keyboard move on. Both are
                // guarded pointers, since the key may delete either.
                const QPointer<QWidget> aimed = stop;
                const QPointer<QWidget> pressed = QApplication::focusWidget();
                QVERIFY2(pressed, qPrintable(screen + u": the keyboard is nowhere before "_s + where));
                const QString at = describe(pressed);
                // `watch` runs before the key so that it can record the state to compare with; the
                // check it returns runs after everything has settled. Without a `watch` the check
                // is empty and is skipped below.
                const HarmCheck harmed = watch ? watch(pressed) : HarmCheck();
                // A menu or question run in a loop of its own would hold the
                // key press: closed from inside that loop.
                bool askedInLoop = false;
                // If the key starts a nested event loop, keyClick does not return until that loop
                // ends, so closeWhatOpened would not get its turn. This timer fires inside the
                // nested loop, every 50 ms, and closes what holds it.
                QTimer closer;
                closer.setInterval(50);
                connect(&closer, &QTimer::timeout, &closer, [&] {
                    if (QWidget *popup = QApplication::activePopupWidget())
                        popup->close();
                    // A modal window that was up before the key is the screen under test, as with
                    // the conflict dialog, and must stay. Only a newly opened one is sent away,
                    // and it is remembered here because it will be gone when closeWhatOpened
                    // looks.
                    if (QWidget *modal = QApplication::activeModalWidget(); modal && !shownBefore.contains(modal)) {
                        askedInLoop = askedInLoop || qobject_cast<AlertDialog *>(modal) != nullptr;
                        if (auto *dialog = qobject_cast<QDialog *>(modal))
                            dialog->reject();
                        else
                            modal->close();
                    }
                });
                closer.start();
                // Only a field the keyboard was in can have been typed into:
                // one that shows another item has not been edited.
                QList<QPointer<QWidget>> keyboardWasIn {pressed};
                // Each widget the keyboard moves to is recorded until the disconnect below,
                // including moves caused by closing windows. `now` is null when the application
                // loses focus, so the list may hold nulls.
                const QMetaObject::Connection following = connect(
                    qApp, &QApplication::focusChanged, &closer,
                    [&keyboardWasIn](QWidget *, QWidget *now) { keyboardWasIn << now; });
                // The key goes to the widget that has the keyboard, not to `stop`, because that is
                // where a user's key would land once `aside` has moved it.
                QTest::keyClick(pressed, key);
                closer.stop();
                ++swept;
                // Windows are closed three times: at once, after 30 ms for what opens late, and
                // after the requests settle for what a reply brings up. The call stands to the
                // left of || each time so that it runs even when a question has already been seen;
                // the other way round, the window would stay open.
                bool asked = closeWhatOpened(shownBefore) || askedInLoop;
                QTest::qWait(30);
                asked = closeWhatOpened(shownBefore) || asked;
                QVERIFY(requestsSettled(fixture));
                asked = closeWhatOpened(shownBefore) || asked;
                disconnect(following);
                const QString what = screen + u": "_s + QString::fromLatin1(keyName) + u" on "_s + at;
                // This is read after the requests have settled, so a call sent with a delay is
                // caught as well. One question asked during the press excuses all the ending calls
                // that followed it, whichever of them it was about.
                if (const QStringList ended = endingCalls(requestsBefore); !ended.isEmpty() && !asked)
                    faults << what + u" sent "_s + ended.join(u", "_s) + u" unasked"_s;
                // The test applies only if the user was signed in before the key, so the
                // signed-out screen passes it without a special case.
                if (signedIn && !fixture.store->hasToken())
                    faults << what + u" signed out"_s;
                if (const QString harm = harmed ? harmed() : QString(); !harm.isEmpty())
                    faults << what + u' ' + harm;
                // Each field of the snapshot passes several filters before its text is compared.
                // Fields that are gone are skipped, and so are the stop itself and any field
                // inside or around it, such as the line edit within a compound control.
                for (const auto &[field, text] : fieldsBefore) {
                    // Keys pressed in a field the user went to are typing.
                    if (!field || (aimed && (field == aimed || field->isAncestorOf(aimed) || aimed->isAncestorOf(field))))
                        continue;
                    const bool typedInto = std::any_of(keyboardWasIn.cbegin(), keyboardWasIn.cend(),
                                                     [&field](const QPointer<QWidget> &in) {
                                                         // A field counts as entered when the keyboard was in
                                                         // it or in one of its children. Null entries, from
                                                         // lost focus or deleted widgets, match nothing.
                                                         return in && (in == field || field->isAncestorOf(in));
                                                     });
                    if (!typedInto)
                        continue;
                    // The editor showing the item a press brought back (Undo
                    // selects it) shows another item's text, not typing.
                    const DetailColumn *detail = built ? built->findChild<DetailColumn *>() : nullptr;
                    // The exception holds only if the selection moved since the snapshot. If the
                    // same item is still selected, a changed text in the editor is reported like
                    // any other.
                    if (fixture.store && fixture.store->listView().selection() != selectedBefore && detail &&
                        detail->isAncestorOf(field))
                        continue;
                    // The last cast is used without a null check because fieldTexts lists only
                    // these three classes: what is neither a line edit nor a plain text edit is a
                    // QTextEdit.
                    const QString now = qobject_cast<QLineEdit *>(field)
                        ? qobject_cast<QLineEdit *>(field)->text()
                        : (qobject_cast<QPlainTextEdit *>(field) ? qobject_cast<QPlainTextEdit *>(field)->toPlainText()
                                                                 : qobject_cast<QTextEdit *>(field)->toPlainText());
                    if (now != text)
                        faults << what + u" changed "_s + describe(field) + u": \""_s + text + u"\" -> \""_s + now +
                                u'"';
                }
            }
            if (!reached)
                break;
        }
        // Without this, a screen with no Tab stops would pass: the loop would end at index 0 with
        // an empty fault list.
        QVERIFY2(swept > 0, qPrintable(screen + u": no stop swept"_s));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n  "_s)));
    }

private Q_SLOTS:
    void initTestCase() { useEdgeStyle(); }
    // Runs before each data row as well as before each test, so a row starts from its own service
    // and store, and nothing a key did on one screen carries over to the next.
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup() { closeWindow(); }

    // Space, Return and Delete on every Tab stop of every screen end nothing
    // on the service unasked, sign nobody out and type into no field.
    void aStrayKeyHarmsNothing_data()
    {
        // The test picks its branch by comparing these names, some by their start or end, so a
        // renamed row needs its branch changed too. A name that no branch knows ends up in the
        // settings window, on the Account tab.
        QTest::addColumn<QString>("screen");
        for (const char *screen :
             {"the list", "the undo toast", "the undo toast, leaving", "the editor", "the new-task form", "rules",
              "people", "connections", "the token's sheet", "AI Briefing", "AI Updates", "AI Credits", "AI Tune",
              "settings, General", "settings, AI", "settings, Account", "the time-zone sheet", "signed out",
              "the send popover", "the welcome sheet", "the conflict dialog"})
            QTest::addRow("%s", screen) << QString::fromLatin1(screen);
    }

    void aStrayKeyHarmsNothing()
    {
        QFETCH(QString, screen);
        auto &list = fixture.service->list();
        // The seeding gives the screens something to lose: a rule, tasks, a person and connections
        // that a stray key could end. It comes before the store is made and the window built.
        list.seedRule({{u"reason"_s, u"Nothing from the newsletter"_s}});
        const QString dropped =
            list.seedItem({{u"title"_s, u"Renew the parking permit"_s}}).value(u"id"_s).toString();
        const QString critical =
            list.seedItem({{u"title"_s, u"File the tax return"_s}}).value(u"id"_s).toString();
        const QString chased = list.seedItem({{u"title"_s, u"Hear back from Dana"_s}, {u"section"_s, u"waiting"_s}})
                                   .value(u"id"_s)
                                   .toString();
        // Wraps one finding in an array, the form in which each section of the briefing below
        // lists them. The ids are those of tasks seeded above, so the findings point at tasks that
        // exist on the list.
        const auto findings = [](const QString &id, const QString &why) {
            return QJsonArray {QJsonObject {{u"item_id"_s, id}, {u"why"_s, why}}};
        };
        fixture.service->briefings().seed(
            {{u"items_sent"_s, 6},
             {u"body"_s, QJsonObject {{u"headline"_s, u"A day"_s},
                                      {u"critical"_s, findings(critical, u"Due this week."_s)},
                                      {u"chase"_s, findings(chased, u"No answer in ten days."_s)},
                                      {u"drop"_s, findings(dropped, u"Stale for a month."_s)},
                                      {u"observations"_s, QJsonArray {}}}}},
            list.now());
        fixture.service->people().seedPerson(u"Ana"_s, true, u"2026-12-01T09:00:00Z"_s);
        fixture.service->tokens().issue(u"mcp"_s, u"Claude"_s, u"2026-12-01T10:00:00Z"_s);
        fixture.service->tokens().issue(u"device"_s, u"Laptop"_s, u"2026-12-02T10:00:00Z"_s);
        // The token's sheet is opened afresh for every key: room for as many connections.
        fixture.service->tokens().caps.reset();
        fixture.service->tokens().max = 1000;

        // This screen needs a store without a token, so it is handled and left before the
        // signed-in store is made below.
        if (screen == u"signed out") {
            fixture.signedOutStore();
            build();
            QTRY_VERIFY(built->signedOutPage() && built->signedOutPage()->isVisible());
            sweepScreen(screen, [this]() -> QWidget * {
                // A sign-in the last key started is given up first.
                QWidget *page = built->signedOutPage();
                if (auto *cancel = page ? page->findChild<QAbstractButton *>(u"cancel"_s) : nullptr;
                    cancel && cancel->isVisible())
                    cancel->click();
                // Returning the whole window makes the sweep take all of its stops. If the window
                // does not settle, null is returned, which sweepScreen reports as the screen not
                // being shown.
                return windowSettled(fixture, *built) ? built.data() : nullptr;
            });
            return;
        }
        // Has to be set before the store is signed in and the window built, because the branch for
        // this screen expects the welcome sheet to exist straight after that.
        if (screen == u"the welcome sheet")
            fixture.service->account().onboarded = false;
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        // This task is the fixed selection of the main screen, so it must outlast the sweep: the
        // undo toast deletes other tasks, and the conflict dialog makes its offline edit on this
        // one.
        const QString milk = itemNamed(store, u"Buy milk"_s)->id();
        // Brings the main window back to a known state after whatever the last key did: the
        // new-task form closed, the asked pane or none routed to, and, with no pane, the fixed
        // task selected. An unchanged selection is not set again.
        const auto mainScreen = [&](std::optional<PaneScreen> pane) {
            built->activateWindow();
            if (built->state().draftOpen())
                built->state().setDraftOpen(false);
            fixture.router->setScreen(pane);
            built->state().setPaneOpen(true);
            if (!pane && store.listView().selection() != std::optional(milk))
                store.listView().setSelection(milk);
        };
        const auto paneShown = [&](PaneScreen pane) -> QWidget * {
            // Afresh each time: nothing typed by the last key stays.
            if (fixture.router->screen() == std::optional(pane)) {
                // The wait matters: routed away and back at once, the old pane might still be
                // there, with what was typed in it.
                fixture.router->setScreen(std::nullopt);
                (void)QTest::qWaitFor([&] { return !column().pane(); }, patienceMs);
            }
            mainScreen(pane);
            // Its stops exist once its lists have come and been laid out.
            (void)QTest::qWaitFor([&] { return column().pane() && column().pane()->isVisible() &&
                                               windowSettled(fixture, *built); },
                                  patienceMs);
            return column().pane();
        };

        if (screen == u"the welcome sheet") {
            WelcomeSheet *sheet = built->welcomeSheet();
            QVERIFY(sheet);
            sweepScreen(screen, [&]() -> QWidget * {
                // Shown again once a key has sent it away, over the window
                // the window manager gives the keyboard back to meanwhile.
                if (!sheet->isVisible()) {
                    if (!becameActive(built))
                        return nullptr;
                    // The account is marked as not yet welcomed again before the refresh, since
                    // the key that sent the sheet away may have changed that on the service.
                    fixture.service->account().onboarded = false;
                    finish(store.refreshWelcome());
                }
                if (!QTest::qWaitFor([&] { return sheet->isVisible(); }, patienceMs))
                    return nullptr;
                return sheet;
            });
            return;
        }
        if (screen == u"the send popover") {
            mainScreen(std::nullopt);
            QTRY_VERIFY(column().itemDetail());
            sweepScreen(screen, [&]() -> QWidget * {
                // A popover the last key left open is used again. It was among the windows shown
                // before that key, so closeWhatOpened did not close it.
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (auto *shown = qobject_cast<SendTaskPopover *>(top); shown && shown->isVisible())
                        return shown;
                mainScreen(std::nullopt);
                // A task the last key sent is sent: another one is.
                QPushButton *sendTo = nullptr;
                for (const Item &item : store.document().items) {
                    store.listView().setSelection(item.id());
                    // The editor shows the item first; its button then says whether it may be sent.
                    if (!QTest::qWaitFor(
                            [&] {
                                ItemDetail *detail = column().itemDetail();
                                // Until the editor shows this very item, its button still speaks
                                // for the one selected before, and a click could go to the wrong
                                // task.
                                return detail && detail->isVisible() && detail->item() &&
                                    detail->item()->id() == item.id();
                            },
                            patienceMs))
                        return nullptr;
                    QCoreApplication::processEvents();
                    sendTo = column().itemDetail()->findChild<QPushButton *>(u"sendTo"_s);
                    if (sendTo && sendTo->isVisible() && sendTo->isEnabled())
                        break;
                    // Cleared so that the button of a task that cannot be sent is not clicked
                    // after the loop: `sendTo` is set there only if the loop was left by the
                    // break.
                    sendTo = nullptr;
                }
                if (!sendTo)
                    return nullptr;
                sendTo->click();
                SendTaskPopover *popover = nullptr;
                (void)QTest::qWaitFor(
                    [&] {
                        for (QWidget *top : QApplication::topLevelWidgets())
                            if (auto *shown = qobject_cast<SendTaskPopover *>(top);
                                shown && shown->isVisible())
                                popover = shown;
                        // Visible is not enough: the popover is handed to the sweep once it also
                        // reports itself loaded, so that its stops are not counted too early.
                        return popover && popover->isLoaded();
                    },
                    patienceMs);
                return popover;
            });
            return;
        }
        if (screen == u"the conflict dialog") {
            // Edits made offline while the service's copy moved on: asked
            // whether to keep them or the online copy.
            const auto raised = [&]() -> QWidget * {
                // A conflict that the last key left unanswered is used again. Otherwise a new one
                // is made from the start, with another toggle of the same task.
                if (AlertDialog *shown = built->dialogs()->current();
                    shown && shown->isVisible() && store.pendingConflict())
                    return shown;
                // Requests still under way are let finish before the service goes down, so that
                // the toggle is the one change made offline.
                if (!requestsSettled(fixture))
                    return nullptr;
                if (!goOffline(fixture))
                    return nullptr;
                finish(store.toggle(*store.item(milk)));
                fixture.service->setDown(false);
                // The service's list is changed while the toggle waits, so that the sync below
                // finds both sides moved on. Without this there would be nothing to ask about.
                fixture.service->list().seedItem({{u"title"_s, u"From the phone"_s}});
                fixture.service->list().bump();
                fixture.clock.advance(60);
                finish(store.sync());
                AlertDialog *dialog = nullptr;
                (void)QTest::qWaitFor(
                    [&] {
                        dialog = built->dialogs()->current();
                        return dialog && dialog->isVisible() && dialog->objectName() == u"conflictDialog";
                    },
                    patienceMs);
                return dialog;
            };
            // Only "Keep the online version" throws the offline edit away.
            const auto watch = [&](QWidget *pressed) -> HarmCheck {
                // Taken while the dialog is up, with the offline toggle in place. If the task was
                // ticked offline, `done` is true; should the conflict be gone after the key and
                // the task be unticked, the edit was lost, which is a fault unless the key was
                // pressed on keepOnline.
                const bool done = store.item(milk)->isDone();
                const bool aimedAtIt = pressed && pressed->objectName() == u"keepOnline";
                // The check runs after this function has returned and maybe after the button is
                // deleted, so it keeps a plain bool about the button and copies of the other
                // values. The store is held by reference, as it outlives the sweep.
                return [&store, milk, done, aimedAtIt]() -> QString {
                    if (aimedAtIt || store.pendingConflict() || store.item(milk)->isDone() == done)
                        return {};
                    return u"threw the offline edit away"_s;
                };
            };
            sweepScreen(screen, raised, {}, watch);
            return;
        }
        if (screen == u"the list") {
            sweepScreen(screen, [&]() -> QWidget * {
                mainScreen(std::nullopt);
                // mainScreen opens the pane's side, so it is closed again afterwards; the other
                // order would leave it open.
                built->state().setPaneOpen(false);
                return windowSettled(fixture, *built) ? built.data() : nullptr;
            });
        } else if (screen.startsWith(u"the undo toast")) {
            // A task deleted a moment ago: its offer stands while the keys are pressed.
            const auto offered = [&]() -> QWidget * {
                mainScreen(std::nullopt);
                // An offer that is still standing is used again, so a new task is deleted only
                // when a key, or `aside`, has ended the last one. When no task but the fixed one
                // is left, null is returned and the sweep fails.
                if (!built->undo().offer()) {
                    const auto gone = std::find_if(store.document().items.cbegin(), store.document().items.cend(),
                                                   [&](const Item &item) { return item.id() != milk; });
                    if (gone == store.document().items.cend())
                        return nullptr;
                    built->deleteWithUndo(*gone);
                }
                QAbstractButton *undo = built->overlays()->toast()->undoButton();
                // The deletion's own requests must have settled before the sweep takes its
                // snapshot; otherwise they would be counted as sent by the key.
                if (!QTest::qWaitFor([&] { return undo->isVisible() && column().itemDetail(); },
                                     patienceMs) ||
                    !requestsSettled(fixture))
                    return nullptr;
                return built->overlays()->toast();
            };
            fixture.service->clearRequests();
            if (screen.endsWith(u"leaving"))
                sweepScreen(screen, offered, [this] {
                    // Withdraws the offer while the keyboard is on the toast and waits until the
                    // button is hidden, so the key lands where the keyboard went next. `offered`
                    // then makes a new offer for the following key.
                    built->undo().clear();
                    (void)QTest::qWaitFor(
                        [this] { return !built->overlays()->toast()->undoButton()->isVisible(); },
                        patienceMs);
                });
            else
                sweepScreen(screen, offered);
        } else if (screen == u"the editor") {
            sweepScreen(screen, [&]() -> QWidget * {
                mainScreen(std::nullopt);
                (void)QTest::qWaitFor([&] { return column().itemDetail() != nullptr; }, patienceMs);
                return column().itemDetail();
            });
        } else if (screen == u"the new-task form") {
            sweepScreen(screen, [&]() -> QWidget * {
                // A form that is still open is kept, with what it holds. Calling mainScreen would
                // close it, so that is done only on the way to opening a new one.
                if (!column().draftPane()) {
                    mainScreen(std::nullopt);
                    built->toolbar()->newTask();
                }
                (void)QTest::qWaitFor(
                    [&] { return column().draftPane() && column().draftPane()->isVisible(); }, patienceMs);
                return column().draftPane();
            });
        } else if (screen == u"rules" || screen == u"people" || screen == u"connections") {
            const PaneScreen pane = screen == u"rules"
                ? PaneScreen::Rules
                : (screen == u"people" ? PaneScreen::People : PaneScreen::Connections);
            sweepScreen(screen, [&] { return paneShown(pane); });
        } else if (screen == u"the token's sheet") {
            // Guarded because the sheet may be deleted once a key closes it; the pointer then
            // reads as null and a new token is minted for the next key.
            QPointer<MintedSheet> sheet;
            sweepScreen(screen, [&]() -> QWidget * {
                if (sheet && sheet->isVisible())
                    return sheet;
                auto *connections = qobject_cast<ConnectionsWindow *>(paneShown(PaneScreen::Connections));
                if (!connections)
                    return nullptr;
                QLineEdit *name = connections->mintRow()->nameField();
                (void)QTest::qWaitFor([&] { return name->isVisible() && name->isEnabled(); }, patienceMs);
                tabInto(name);
                QTest::keyClicks(name, u"Helper"_s);
                QTest::keyClick(name, Qt::Key_Return);
                (void)QTest::qWaitFor(
                    [&] { return (sheet = shownChild<MintedSheet>(connections)) != nullptr; }, patienceMs);
                return sheet;
            });
        } else if (screen.startsWith(u"AI ")) {
            const AIPaneTab tab = screen.endsWith(u"Briefing")
                ? AIPaneTab::Briefing
                : (screen.endsWith(u"Updates") ? AIPaneTab::Updates
                                               : (screen.endsWith(u"Credits") ? AIPaneTab::Credits : AIPaneTab::Tune));
            // Done before the sweep, so that the Updates tab has an offer to show when its stops
            // are first counted.
            if (tab == AIPaneTab::Updates)
                fixture.offerUpdate(2, u"Helper"_s);
            sweepScreen(screen, [&]() -> QWidget * {
                built->state().setAiTab(tab);
                QWidget *pane = paneShown(PaneScreen::AI);
                // The briefing's cards come once the briefing has loaded.
                if (tab == AIPaneTab::Briefing)
                    (void)QTest::qWaitFor([&] { return built->findChild<BriefingCardList *>() != nullptr; },
                                          patienceMs);
                return pane;
            });
        } else {
            const std::unique_ptr<SettingsWindowHost> host = openedSettingsHost();
            // A key may close the settings window and have it deleted, so it is watched by a
            // guarded pointer, while the host lives to the end of this branch and can open
            // another.
            QPointer<SettingsWindow> settings = host->window();
            QVERIFY(settings);
            QVERIFY(QTest::qWaitForWindowExposed(settings));
            if (screen == u"the time-zone sheet") {
                QPointer<TimeZoneSheet> sheet;
                sweepScreen(screen, [&]() -> QWidget * {
                    if (sheet && sheet->isVisible())
                        return sheet;
                    if (!settings)
                        return nullptr;
                    settings->showTab(SettingsWindow::AI);
                    auto *zone = settings->findChild<QPushButton *>(u"timeZone"_s);
                    if (!zone ||
                        !QTest::qWaitFor([&] { return zone->isVisible() && zone->isEnabled(); }, patienceMs))
                        return nullptr;
                    zone->click();
                    (void)QTest::qWaitFor(
                        [&] { return (sheet = shownChild<TimeZoneSheet>(settings)) != nullptr; }, patienceMs);
                    return sheet;
                });
            } else {
                const SettingsWindow::Tab tab = screen.endsWith(u"General")
                    ? SettingsWindow::General
                    : (screen.endsWith(u"AI") ? SettingsWindow::AI : SettingsWindow::Account);
                sweepScreen(screen, [&]() -> QWidget * {
                    if (!settings) {
                        host->open();
                        settings = host->window();
                        if (!settings || !QTest::qWaitForWindowExposed(settings))
                            return nullptr;
                    }
                    settings->showTab(tab);
                    return windowSettled(fixture, *settings) ? settings.data() : nullptr;
                });
            }
            // Closed while the host still exists, and then its last requests are waited for, so
            // that none is under way when the row is cleaned up.
            if (settings)
                settings->close();
            QVERIFY(requestsSettled(fixture));
        }
    }

    // Tab and Shift+Tab through every screen of the window.
    void walkingEveryScreen()
    {
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        built->state().setPaneOpen(false);
        walkScreen("the list");

        // Connections has to stay last: the code after the loop takes the pane that is then open
        // to be the connections one and mints a token in it.
        const std::pair<PaneScreen, const char *> panes[] = {{PaneScreen::Rules, "rules"},
                                                             {PaneScreen::People, "people"},
                                                             {PaneScreen::Connections, "connections"}};
        for (const auto &[screen, name] : panes) {
            fixture.router->setScreen(screen);
            QTRY_VERIFY(column().pane());
            QVERIFY(windowSettled(fixture, *built));
            walkScreen(name);
        }
        // The one-time token's sheet, opened from the keyboard.
        auto *connections = qobject_cast<ConnectionsWindow *>(column().pane());
        QVERIFY(connections);
        QLineEdit *connectionName = connections->mintRow()->nameField();
        tabInto(connectionName);
        QTest::keyClicks(connectionName, u"Helper"_s);
        QTest::keyClick(connectionName, Qt::Key_Return);
        MintedSheet *sheet = nullptr;
        // findChild is enough here, as this is the first sheet opened in this window; the sweep,
        // which opens many, has to look for the shown one.
        QTRY_VERIFY((sheet = connections->findChild<MintedSheet *>()) != nullptr && sheet->isVisible());
        QTRY_VERIFY(QApplication::activeWindow() == sheet);
        walkScreen(sheet, "the token's sheet");
        // Escape is pressed on a control inside the sheet, as a user would do it, and must close
        // the sheet and give the keyboard back to the name field it was opened from. The list has
        // a first entry only if the sheet has stops.
        QWidget *inSheet = tabStops(sheet).constFirst();
        tabInto(inSheet);
        QTest::keyClick(inSheet, Qt::Key_Escape);
        QTRY_VERIFY(!sheet->isVisible());
        // The window's keyboard, as it comes back to it once the sheet is gone.
        QTRY_VERIFY2(built->focusWidget() == connectionName, qPrintable(describe(built->focusWidget())));
        // The main window must be active again before the next walk, since the sheet was the
        // active window until now.
        QVERIFY(activated(built));

        fixture.router->setScreen(PaneScreen::AI);
        QTRY_VERIFY(qobject_cast<AIPane *>(column().pane()));
        for (const AIPaneTab tab :
             {AIPaneTab::Briefing, AIPaneTab::Updates, AIPaneTab::Credits, AIPaneTab::Tune}) {
            built->state().setAiTab(tab);
            QVERIFY(windowSettled(fixture, *built));
            walkScreen(qPrintable(u"AI "_s + tabLabel(tab)));
        }

        // With no pane routed to, the column can show the selected task's editor, which the walk
        // below needs. The new-task form comes last, opened from there.
        fixture.router->setScreen(std::nullopt);
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        QTRY_VERIFY(column().itemDetail());
        walkScreen("the editor");
        built->toolbar()->newTask();
        QTRY_VERIFY(column().draftPane());
        walkScreen("the new-task form");
    }
};

ORVELLA_TEST_MAIN(TestKeyboardSweep)
#include "tst_keyboardsweep.moc"
