// The connections pane over the stand-in service: loading both lists,
// creating a connection and showing its secret once, revoking tokens (this
// computer's own signs it out), and closing the pane while requests run.

#include "app/account/connectionlist.h"
#include "app/account/connectionswindow.h"
#include "app/account/mintedsheet.h"
#include "app/account/mintrow.h"
#include "app/account/samplepromptspanel.h"
#include "kit/help/copyrow.h"
#include "kit/help/mcpcopyfields.h"
#include "colourfaults.h"
#include "kit/theme/controledgestyle.h"
#include "kit/theme/theme.h"
#include "renders.h"
#include "schemeshots.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QElapsedTimer>
#include <QGraphicsEffect>
#include <QJsonArray>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextEdit>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Builds one entry of the token list as the service sends it. A null name goes out as JSON null,
// while an undefined kind leaves the key out altogether, which is how a test plays a service that
// does not state the kind.
QJsonObject listed(const QString &hash, const QJsonValue &name, const QJsonValue &kind, bool current = false)
{
    QJsonObject entry {{u"hash"_s, hash},
                       {u"name"_s, name},
                       {u"created_at"_s, u"2026-01-05T09:00:00Z"_s},
                       {u"current"_s, current}};
    if (!kind.isUndefined())
        entry.insert(u"kind"_s, kind);
    return entry;
}

// Returns the first button holding the role, or null when there is none. The tests use the result
// without a check, so ask only for a role the alert really has: DestructiveRole to go ahead,
// RejectRole to cancel.
QAbstractButton *dialogButton(AlertDialog &box, QDialogButtonBox::ButtonRole role)
{
    for (QAbstractButton *button : box.buttons()->buttons()) {
        if (box.buttons()->buttonRole(button) == role)
            return button;
    }
    return nullptr;
}

} // namespace

class TestConnectionsPane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(fixture.startWindow());
        fixture.makeStore();
        // The prompts are not this test's business: answer them at once and alike.
        fixture.service->script(u"GET"_s, u"api/prompts"_s,
                                StandInScript::respond(StandInReply::text(404, "")));
    }
    void cleanup()
    {
        // The pane was built from the fixture's context, so it has to go before the fixture's
        // window is stopped. Resetting is harmless when the test has already closed the pane
        // itself.
        pane.reset();
        // Let what is still under way for the closed pane end before the session goes.
        if (!requestsSettled(fixture))
            qWarning("a request to the stand-in was still out when the test ended");
        fixture.stopWindow();
    }

    // All rows list the same three tokens, one AI connection and two devices, and vary only the
    // limits. Without caps the deviceCap column is not used, hence its 0.
    void listsAndMaxima_data()
    {
        QTest::addColumn<bool>("caps");
        QTest::addColumn<qint64>("deviceCap");
        QTest::addColumn<QString>("connections");
        QTest::addColumn<QString>("devices");
        QTest::addColumn<bool>("full");
        QTest::newRow("caps per kind")
            << true << qint64(2) << u"AI connections — 1 of 1"_s << u"Signed-in devices — 2 of 2"_s << true;
        // The overall maximum of 3 is shown in both titles, and each kind is counted against it
        // separately. Three tokens are listed in all, yet the row for a new connection is not
        // full, because only one of them is an AI connection.
        QTest::newRow("one overall maximum")
            << false << qint64(0) << u"AI connections — 1 of 3"_s << u"Signed-in devices — 2 of 3"_s << false;
        // More listed than the service's own limit is no "2 of 1": the count alone.
        QTest::newRow("more than the cap")
            << true << qint64(1) << u"AI connections — 1 of 1"_s << u"Signed-in devices — 2"_s << true;
    }

    void listsAndMaxima()
    {
        QFETCH(bool, caps);
        QFETCH(qint64, deviceCap);
        QFETCH(QString, connections);
        QFETCH(QString, devices);
        QFETCH(bool, full);
        QJsonObject reply {
            {u"tokens"_s,
             QJsonArray {listed(u"a"_s, u"Claude"_s, u"mcp"_s), listed(u"b"_s, u"Desk"_s, u"device"_s, true),
                         listed(u"c"_s, QJsonValue(), QJsonValue::Undefined)}},
            {u"max"_s, 3}};
        // Caps per kind win over the overall maximum: "max" stays 3 in the reply, but with caps
        // the titles must show 1 for connections and 1 or 2 for devices.
        if (caps)
            reply.insert(u"caps"_s, QJsonObject {{u"device"_s, deviceCap}, {u"mcp"_s, 1}});
        fixture.service->script(u"GET"_s, u"api/tokens"_s, StandInScript::respond(StandInReply::json(reply)));
        make();
        // The spy is created after the pane, which works because the answer arrives through the
        // event loop, and that first runs inside wait(). The same pattern is used for the first
        // load throughout.
        QVERIFY(QSignalSpy(pane.get(), &ConnectionsWindow::reloadEnded).wait(patienceMs));

        QCOMPARE(pane->connectionsTitle(), connections);
        QCOMPARE(pane->devicesTitle(), devices);
        QCOMPARE(pane->tokens().size(), 1);
        // A token whose kind the service left out is a device.
        QCOMPARE(pane->devices().size(), 2);
        QCOMPARE(pane->devices().last().kind, u"device"_s);
        QCOMPARE(pane->deviceList()->model()->rowCount(), 2);
        QVERIFY(!pane->showsNoDevicesLine());
        QCOMPARE(pane->mintRow()->isFull(), full);
        if (full)
            QCOMPARE(pane->mintRow()->noticeText(),
                     u"Your one AI connection slot is in use. Revoke it above to make room for a new one."_s);
    }

    // Checks the pane twice: with the limits it assumes before any answer, and after the service
    // reports a maximum smaller than the number of connections it lists.
    void beforeTheFirstLoadAndWithALoweredMaximum()
    {
        const QJsonObject lowered {
            {u"tokens"_s,
             QJsonArray {listed(u"a"_s, u"A"_s, u"mcp"_s), listed(u"b"_s, u"B"_s, u"mcp"_s),
                         listed(u"c"_s, u"C"_s, u"mcp"_s)}},
            {u"max"_s, 2}};
        // The delay keeps the first answer away long enough for the checks right after make() to
        // see the pane still empty.
        fixture.service->script(u"GET"_s, u"api/tokens"_s,
                                StandInScript::respond(StandInReply::json(lowered)).after(300ms));
        make();
        // Until the service has named its limits the pane assumes one AI connection and two
        // devices. Nothing is listed yet, so a connection can already be asked for and the line
        // for no devices shows.
        QCOMPARE(pane->connectionsTitle(), u"AI connections — 0 of 1"_s);
        QCOMPARE(pane->devicesTitle(), u"Signed-in devices — 0 of 2"_s);
        QVERIFY(!pane->mintRow()->isFull());
        QVERIFY(pane->showsNoDevicesLine());

        QVERIFY(QSignalSpy(pane.get(), &ConnectionsWindow::reloadEnded).wait(patienceMs));
        // More than the lowered maximum: the count alone, never "3 of 2".
        QCOMPARE(pane->connectionsTitle(), u"AI connections — 3"_s);
        // Three connections against a maximum of 2 count as full, not just an exact match. The
        // notice names the maximum, 2, and not the number listed, 3.
        QVERIFY(pane->mintRow()->isFull());
        QCOMPARE(pane->mintRow()->noticeText(),
                 u"All 2 AI connection slots are in use. Revoke one above to make room."_s);
    }

    // A rejected token is tried beside a server error because it is the one answer that could be
    // taken as a reason to sign this computer out.
    void aFailedLoadKeepsTheListsAndNeverSignsOut_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("server error") << 500;
        QTest::newRow("rejected token") << 401;
    }

    // Loads two devices, then makes only the load that follows a revocation fail. The script is
    // set after the first load, applies once and matches GET alone, so the DELETE before it is
    // still answered normally.
    void aFailedLoadKeepsTheListsAndNeverSignsOut()
    {
        QFETCH(int, status);
        const QString phone = issueDevice(u"Phone"_s);
        make();
        QVERIFY(QSignalSpy(pane.get(), &ConnectionsWindow::reloadEnded).wait(patienceMs));
        QCOMPARE(pane->devices().size(), 2);
        QVERIFY(!pane->showsLoadFailure());

        // The load after a revocation fails: the line shows, the lists stay as they were.
        fixture.service->script(u"GET"_s, u"api/tokens"_s,
                                StandInScript::respond(StandInReply::text(status, "no")).once());
        // The spy is in place before the revocation starts, so the load that follows cannot end
        // unseen.
        QSignalSpy loads(pane.get(), &ConnectionsWindow::reloadEnded);
        confirm(pane->devices().last());
        QVERIFY(loads.wait(patienceMs));
        QVERIFY(pane->loadFailed());
        QVERIFY(pane->showsLoadFailure());
        // The phone's token is already revoked at the service, but the pane has no newer list to
        // show and keeps both rows beside the failure line.
        QCOMPARE(pane->devices().size(), 2);
        QVERIFY(fixture.store->hasToken());
        Q_UNUSED(phone);
    }

    // Two loads overlap here, the first sent with a token and the second started after the
    // sign-out. Both end with reloadEnded, but only the outcome of the second may reach the lists
    // and the failure state.
    void anAnswerForAnEarlierTokenIsDropped()
    {
        // The first load is slow; meanwhile this computer signs out and the pane loads again.
        fixture.service->script(u"GET"_s, u"api/tokens"_s, StandInScript::delayBy(400ms).once());
        make();
        // Signing out has to wait until the first load has reached the service. Otherwise there
        // would be no answer under way for the earlier token and nothing to drop.
        QTRY_COMPARE(fixture.service->requestsTo(u"api/tokens"_s).size(), 1);
        QSignalSpy loads(pane.get(), &ConnectionsWindow::reloadEnded);
        finish(fixture.store->disconnectAccount());
        QTRY_COMPARE(loads.size(), 2);
        // The later load (without a token) failed; the earlier answer came after it and was not taken.
        QVERIFY(pane->loadFailed());
        QVERIFY(pane->tokens().isEmpty());
        QVERIFY(pane->devices().isEmpty());
        // Still one request: the load without a token failed before anything was sent.
        QCOMPARE(fixture.service->requestsTo(u"api/tokens"_s).size(), 1);
    }

    // Overlaps two loads under the same token and lets the older one answer last. The older answer
    // still lists the phone, so taking it would bring a revoked device back into the list.
    void anOlderAnswerNeverOverwritesANewerOne()
    {
        issueDevice(u"Phone"_s);
        // The service names tokens by hash in its list and in revocations. The scripted entry
        // needs the phone's real hash, or the DELETE would not remove the phone and the second
        // load would still list it.
        const QString phoneHash = StandInTokens::hashOf(fixture.service->tokens().entries().last().token);
        // The pane's first load is slow and lists the phone; a revocation's load starts after it and answers
        // first.
        const QJsonObject before {{u"tokens"_s,
                                   QJsonArray {listed(u"own"_s, u"Desk"_s, u"device"_s, true),
                                               listed(phoneHash, u"Phone"_s, u"device"_s)}},
                                  {u"max"_s, 5}};
        fixture.service->script(u"GET"_s, u"api/tokens"_s,
                                StandInScript::respond(StandInReply::json(before)).after(600ms).once());
        make();
        QTRY_COMPARE(fixture.service->requestsTo(u"api/tokens"_s).size(), 1);
        // Written by hand because the first load is still out and the pane has no device to pick
        // from.
        const TokenInfo phone {phoneHash, u"Phone"_s, QString(), std::nullopt, false, u"device"_s};
        QSignalSpy loads(pane.get(), &ConnectionsWindow::reloadEnded);
        confirm(phone);
        QTRY_COMPARE(loads.size(), 1);
        QCOMPARE(pane->devices().size(), 1);
        // The first answer comes last and is not taken.
        QTRY_COMPARE(loads.size(), 2);
        // Two devices here would mean the older list was taken. Dropping it is not a failure
        // either, so the failure state stays clear.
        QCOMPARE(pane->devices().size(), 1);
        QVERIFY(!pane->loadFailed());
    }

    // Follows a connection from the name field to the sheet: which names are accepted, what is
    // sent, what the pane shows afterwards and what the sheet offers to copy.
    void creatingAConnectionShowsItsSecretOnce()
    {
        make();
        QVERIFY(QSignalSpy(pane.get(), &ConnectionsWindow::reloadEnded).wait(patienceMs));
        fixture.service->clearRequests();
        MintRow *row = pane->mintRow();
        QVERIFY(!row->generateButton()->isEnabled());
        // A name of nothing but blanks counts as no name. Return in the field must respect that as
        // well as the button does; a creation sent from here would show up in the count of posts
        // below.
        row->nameField()->setText(u" \t "_s);
        QVERIFY(!row->generateButton()->isEnabled());
        QTest::keyClick(row->nameField(), Qt::Key_Return);
        // The blanks around the name are cut before sending: " My AI \t" reaches the service as
        // "My AI", and the request carries no other field.
        row->nameField()->setText(u" My AI \t"_s);
        QVERIFY(row->generateButton()->isEnabled());

        QSignalSpy loads(pane.get(), &ConnectionsWindow::reloadEnded);
        row->generateButton()->click();
        QVERIFY(loads.wait(patienceMs));

        const QList<RecordedRequest> posts = postsToTokens();
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().object(), (QJsonObject {{u"name"_s, u"My AI"_s}}));
        QCOMPARE(fixture.service->requestsTo(u"api/tokens"_s).size(), 2); // the creation and one load
        // The field is emptied once the connection exists, so pressing again cannot create a
        // second one under the same name.
        QCOMPARE(row->nameField()->text(), QString());
        QCOMPARE(pane->mintFailed(), std::nullopt);
        QCOMPARE(pane->tokens().size(), 1);
        QCOMPARE(pane->tokens().first().name, u"My AI"_s);

        MintedSheet *sheet = pane->mintedSheet();
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->width(), MintedSheet::sheetWidth);
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        const StandInTokens::Entry &created = fixture.service->tokens().entries().last();
        const QString base = fixture.service->baseURL().toString();
        const QList<CopyRow *> rows = sheet->copyFields()->rows();
        QCOMPARE(rows.size(), 3);
        // The three rows are the address with the token in its path, the plain address, and the
        // token alone, for programs that take the two separately.
        QCOMPARE(rows.at(0)->value(), base + u"/mcp/"_s + created.token);
        QCOMPARE(rows.at(1)->value(), base + u"/mcp"_s);
        QCOMPARE(rows.at(2)->value(), created.token);

        // Return presses "Done"; the sheet goes, and with it the only copy of the secret.
        QVERIFY(sheet->doneButton()->isDefault());
        // The pointer turns null only when the sheet is destroyed. Checking that it is hidden
        // would not do, as a hidden sheet would still hold the secret.
        const QPointer<MintedSheet> watched(sheet);
        QTest::keyClick(sheet, Qt::Key_Return);
        QTRY_VERIFY(watched.isNull());
        QVERIFY(!pane->mintedSheet());
    }

    // Holds the first creation open for 300 ms and tries every other way to start one: the button,
    // Return in the name field, and a direct call. One POST and one mintEnded may come of it.
    void twoQuickPressesCreateOneConnection()
    {
        make();
        QVERIFY(QSignalSpy(pane.get(), &ConnectionsWindow::reloadEnded).wait(patienceMs));
        fixture.service->script(u"POST"_s, u"api/tokens"_s, StandInScript::delayBy(300ms));
        MintRow *row = pane->mintRow();
        row->nameField()->setText(u"Agent"_s);
        QSignalSpy ended(pane.get(), &ConnectionsWindow::mintEnded);
        row->generateButton()->click();
        QVERIFY(pane->isMinting());
        QVERIFY(!row->generateButton()->isEnabled());
        row->generateButton()->click();
        QTest::keyClick(row->nameField(), Qt::Key_Return);
        // The direct call goes past the disabled button, so the pane itself has to refuse a second
        // creation while one is running.
        pane->mint();
        QVERIFY(ended.wait(patienceMs));
        // The count comes after all requests have ended, so that a second POST sent late would
        // still be seen.
        QVERIFY(requestsSettled(fixture));
        QCOMPARE(postsToTokens().size(), 1);
        QCOMPARE(ended.size(), 1);
        QVERIFY(!pane->isMinting());
    }

    // The pane is loaded and "Generate" works, but the token goes before the press. The creation
    // must end with its failure line and without a request, and the typed name stays for another
    // try.
    void creatingWithoutATokenSendsNothing()
    {
        make();
        QVERIFY(QSignalSpy(pane.get(), &ConnectionsWindow::reloadEnded).wait(patienceMs));
        // As a sign-out begins: the account's client holds no token any more.
        fixture.store->client().setToken(std::nullopt);
        fixture.service->clearRequests();
        pane->mintRow()->nameField()->setText(u"Agent"_s);
        QSignalSpy ended(pane.get(), &ConnectionsWindow::mintEnded);
        pane->mintRow()->generateButton()->click();
        QVERIFY(ended.wait(patienceMs));
        QCOMPARE(pane->mintFailed(), u"Couldn't create the connection — No access token yet."_s);
        QCOMPARE(pane->mintRow()->nameField()->text(), u"Agent"_s);
        QVERIFY(fixture.service->requests().isEmpty());
        QVERIFY(!pane->mintedSheet());
    }

    // The plain course of a revocation: the alert's wording for another device, then the DELETE
    // with the token's hash, then one load that brings the shorter list. This computer stays
    // signed in.
    void revokingAnotherTokenReloads()
    {
        const QString phone = issueDevice(u"Phone"_s);
        make();
        QVERIFY(QSignalSpy(pane.get(), &ConnectionsWindow::reloadEnded).wait(patienceMs));
        QCOMPARE(pane->devices().size(), 2);
        fixture.service->clearRequests();

        QSignalSpy loads(pane.get(), &ConnectionsWindow::reloadEnded);
        // Taken as a copy, because the load after the revocation replaces the pane's list and the
        // hash is still needed for the check on the request.
        const TokenInfo target = pane->devices().last();
        AlertDialog *box = openDialog(target);
        QCOMPARE(box->title(), u"Sign out “Phone”?"_s);
        QCOMPARE(box->message(), u"That device asks for a sign-in next time it opens."_s);
        QCOMPARE(dialogButton(*box, QDialogButtonBox::DestructiveRole)->text(), u"Sign out"_s);
        dialogButton(*box, QDialogButtonBox::DestructiveRole)->click();
        QVERIFY(loads.wait(patienceMs));

        const QList<RecordedRequest> sent = fixture.service->requestsTo(u"api/tokens"_s);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).method, u"DELETE"_s);
        QCOMPARE(sent.at(0).object(), (QJsonObject {{u"hash"_s, target.hash}}));
        QCOMPARE(sent.at(1).method, u"GET"_s);
        QCOMPARE(pane->devices().size(), 1);
        QVERIFY(fixture.store->hasToken());
        QCOMPARE(pane->revokeFailed(), std::nullopt);
        Q_UNUSED(phone);
    }

    // A click on a device's row takes the keyboard there: the Space after it
    // creates no connection, though "Generate" had the keyboard before.
    void aClickOnARowTakesTheKeyboard()
    {
        issueDevice(u"Phone"_s);
        make();
        QVERIFY(QSignalSpy(pane.get(), &ConnectionsWindow::reloadEnded).wait(patienceMs));
        pane->show();
        // A widget has the keyboard focus only in the active window, so the focus checks below
        // mean something only once the pane is active.
        pane->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(pane.get()));
        ConnectionList *devices = pane->deviceList();
        QTRY_VERIFY(devices->isVisible() && devices->model()->rowCount() == 2);
        MintRow *row = pane->mintRow();
        // The name enables "Generate". A disabled button could not take the focus, and the Space
        // later on would prove nothing.
        row->nameField()->setText(u"Agent"_s);
        row->generateButton()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), row->generateButton());
        fixture.service->clearRequests();

        // On the row's name, away from its button.
        const QRect first = devices->visualRect(devices->model()->index(0, 0));
        QTest::mouseClick(devices->viewport(), Qt::LeftButton, {}, QPoint(first.left() + 40, first.center().y()));
        QTRY_COMPARE(QApplication::focusWidget(), devices);
        QTest::keyClick(devices, Qt::Key_Space);
        // Any creation the Space might have started gets time to reach the service before the
        // posts are checked.
        QVERIFY(requestsSettled(fixture));
        QVERIFY(postsToTokens().isEmpty());
        QVERIFY(!pane->mintedSheet());
    }

    // The question is asked in the program's own alert, in either scheme: as
    // wide as its title needs so the title stays whole on one line (in the
    // alert, not in the window manager's title bar, which cuts it), plain
    // text, no stock warning picture, every text and button edge readable.
    void confirmationFitsItsTitle_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<bool>("own");
        // Gives four rows: this computer and a connection, each in the light and the dark scheme.
        // Their titles differ in length, so the alert's width is tried with a long and a short
        // one.
        for (const auto &[name, scheme] : {std::pair("light", ColorScheme::Light), std::pair("dark", ColorScheme::Dark)}) {
            QTest::addRow("this computer-%s", name) << scheme << true;
            QTest::addRow("a connection-%s", name) << scheme << false;
        }
    }

    void confirmationFitsItsTitle()
    {
        QFETCH(ColorScheme, scheme);
        QFETCH(bool, own);
        const ApplicationScheme inScheme(scheme);
        // Drawn as the program draws it, with the style its theme puts in place.
        QApplication::setStyle(new ControlEdgeStyle);
        // The style belongs to the whole application. The guard puts Fusion back on every way out,
        // including the early return of a failed check, so later tests do not run with this one.
        const auto stockStyle = qScopeGuard([] { QApplication::setStyle(u"Fusion"_s); });
        fixture.service->script(
            u"GET"_s, u"api/tokens"_s,
            StandInScript::respond(StandInReply::json(QJsonObject {
                {u"tokens"_s, QJsonArray {listed(u"a"_s, u"Claude for Orvella"_s, u"mcp"_s),
                                          listed(u"b"_s, u"Desk"_s, u"device"_s, true)}},
                {u"max"_s, 5}})));
        make();
        pane->resize(640, 600);
        pane->show();
        QVERIFY(QSignalSpy(pane.get(), &ConnectionsWindow::reloadEnded).wait(patienceMs));
        const TokenInfo token = own ? pane->devices().first() : pane->tokens().first();
        AlertDialog *box = openDialog(token);
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        // Runs the pending layout and paint events, so the sizes and the picture below are those
        // of the finished alert.
        QApplication::processEvents();

        const QString title = own ? u"Sign this computer out? The app will return to the sign-in screen."_s
                                  : u"Revoke “Claude for Orvella”?"_s;
        auto *label = box->findChild<QLabel *>(u"title"_s);
        QVERIFY(label);
        QCOMPARE(label->text(), title);
        // The title bar names the program; the question is the alert's name.
        QCOMPARE(box->windowTitle(), QCoreApplication::applicationName());
        QCOMPARE(box->accessibleName(), title);
        // One line, whole: the label is as wide as the text and one line high.
        const QFontMetrics metrics(label->font());
        QVERIFY2(label->contentsRect().width() >= metrics.horizontalAdvance(title),
                 qPrintable(u"%1 < %2"_s.arg(label->contentsRect().width()).arg(metrics.horizontalAdvance(title))));
        // A title wrapped onto two lines would need at least two line spacings, so anything lower
        // is a single line. Together with the width check this shows that the title is neither cut
        // nor wrapped.
        QVERIFY2(label->height() < 2 * metrics.lineSpacing(), qPrintable(QString::number(label->height())));
        QVERIFY(box->width() <= AlertDialog::widest + 60);
        for (const QLabel *shown : box->findChildren<QLabel *>())
            QVERIFY(shown->pixmap().isNull());

        const QImage grab = box->grab().toImage();
        // Each fault comes back as a line of text, and all of them go into the failure message, so
        // one run names every unreadable spot.
        const QStringList faint = colourFaults(*box, grab);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(u'\n')));
        dialogButton(*box, QDialogButtonBox::RejectRole)->click();
    }

    // Closes the alert with its reject button and expects the alert to be destroyed and no request
    // sent, not even a load.
    void cancellingRevokesNothing()
    {
        make();
        QVERIFY(QSignalSpy(pane.get(), &ConnectionsWindow::reloadEnded).wait(patienceMs));
        fixture.service->clearRequests();
        AlertDialog *box = openDialog(pane->devices().first());
        const QPointer<AlertDialog> watched(box);
        dialogButton(*box, QDialogButtonBox::RejectRole)->click();
        QTRY_VERIFY(watched.isNull());
        // That nothing is sent can only be seen by waiting a little: a request started late would
        // be recorded in this time.
        QTest::qWait(100);
        QVERIFY(fixture.service->requests().isEmpty());
    }

    // Revoking the token in use ends the session: the store and the keychain both lose the token,
    // and the load that follows other revocations must not come, as there is no token left to load
    // with.
    void revokingThisComputerSignsOutWithoutALoad()
    {
        make();
        QVERIFY(QSignalSpy(pane.get(), &ConnectionsWindow::reloadEnded).wait(patienceMs));
        const TokenInfo own = pane->devices().first();
        QVERIFY(own.current);
        fixture.service->clearRequests();

        AlertDialog *box = openDialog(own);
        QCOMPARE(box->title(), u"Sign this computer out? The app will return to the sign-in screen."_s);
        QSignalSpy ended(pane.get(), &ConnectionsWindow::revokeEnded);
        dialogButton(*box, QDialogButtonBox::DestructiveRole)->click();
        QVERIFY(ended.wait(patienceMs));
        QVERIFY(requestsSettled(fixture));

        QVERIFY(!fixture.store->hasToken());
        // Reading the keychain has to succeed and find nothing. The outer value is the result of
        // the read, the inner one the token that may be missing.
        QCOMPARE(finish(fixture.keychain->readToken()).value->has_value(), false);
        const QList<RecordedRequest> sent = fixture.service->requestsTo(u"api/tokens"_s);
        // The DELETE is the only request. All requests have ended by now, so a load started after
        // it would be counted too.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, u"DELETE"_s);
        QCOMPARE(sent.first().object(), (QJsonObject {{u"hash"_s, own.hash}}));
    }

    void signingOutWithUnsentEditsSaysSo()
    {
        // Puts two edits straight into the store's queue, which makes the alert add its warning in
        // the plural, "2 changes".
        StoreTestAccess::setQueue(*fixture.store,
                                  {PendingOp {PendingOp::SetDone {u"i-0"_s, true}},
                                   PendingOp {PendingOp::SetDone {u"i-1"_s, true}}});
        make();
        QVERIFY(QSignalSpy(pane.get(), &ConnectionsWindow::reloadEnded).wait(patienceMs));
        AlertDialog *box = openDialog(pane->devices().first());
        QCOMPARE(
            box->message(),
            u"Your list stays on the service; sign in again to see it here.\n\n2 changes not yet sent will be lost."_s);
        QVERIFY(box->isVisible());
    }

    // The open confirmation counts what is queued now: edits queued or sent
    // while it is open change its warning.
    void theUnsentCountFollowsTheQueueWhileOpen()
    {
        fixture.service->list().seedItem(QJsonObject {{u"id"_s, u"i-1"_s}, {u"title"_s, u"One"_s}});
        fixture.service->list().seedItem(QJsonObject {{u"id"_s, u"i-2"_s}, {u"title"_s, u"Two"_s}});
        Store &store = *fixture.store;
        QVERIFY(finish(store.refresh()).succeeded());
        // With the service down the toggled item cannot be sent and stays queued, which gives a
        // real unsent edit. The service comes back before the pane is made so that the first load
        // succeeds; that load does not send the edit, and the alert still counts one.
        fixture.service->setDown(true);
        finish(store.toggle(*store.item(u"i-1"_s)));
        QCOMPARE(store.queuedEdits(), qint64(1));
        fixture.service->setDown(false);
        make();
        QVERIFY(QSignalSpy(pane.get(), &ConnectionsWindow::reloadEnded).wait(patienceMs));
        AlertDialog *box = openDialog(pane->devices().first());
        QVERIFY(box);
        const QString warning = u"Your list stays on the service; sign in again to see it here."_s;
        QCOMPARE(box->message(), warning + u"\n\n1 change not yet sent will be lost."_s);

        fixture.service->setDown(true);
        finish(store.toggle(*store.item(u"i-2"_s)));
        QCOMPARE(store.queuedEdits(), qint64(2));
        // Compared without waiting: the message has to be up to date as soon as the queue has
        // changed. Going from 1 to 2 also changes the wording from "change" to "changes".
        QCOMPARE(box->message(), warning + u"\n\n2 changes not yet sent will be lost."_s);

        fixture.service->setDown(false);
        // The refresh sends what is queued. At zero the whole sentence about lost changes goes and
        // only the general one stays.
        QVERIFY(finish(store.refresh()).succeeded());
        QTRY_COMPARE(store.queuedEdits(), qint64(0));
        QCOMPARE(box->message(), warning);
        QVERIFY(box->isVisible());
        // The alert that was open is the one updated; it was neither closed nor replaced by a new
        // one.
        QCOMPARE(pane->revokeDialog(), box);
    }

    // A step through the sample prompts eases the new prompt in over 0.15 s,
    // and shows it at once when the desktop asks for less motion.
    void steppingThePromptsEasesTheNewOneIn_data()
    {
        QTest::addColumn<bool>("lessMotion");
        QTest::addRow("motion") << false;
        QTest::addRow("less motion") << true;
    }

    void steppingThePromptsEasesTheNewOneIn()
    {
        QFETCH(bool, lessMotion);
        const bool motionBefore = fixture.appearance.reduceMotion();
        fixture.appearance.setReduceMotion(lessMotion);
        // The setting is put back even when a check fails and returns early, so the next row
        // starts from the same state.
        const auto motionBack = qScopeGuard([&] { fixture.appearance.setReduceMotion(motionBefore); });
        make();
        pane->resize(440, 700);
        pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
        auto *prompts = pane->findChild<SamplePromptsPanel *>();
        QVERIFY(prompts);
        // Counts the widgets in the panel with an enabled graphics effect. An effect that is
        // present but switched off does not count, so 0 means nothing is being faded.
        const auto fading = [prompts] {
            int enabled = 0;
            for (const QWidget *widget : prompts->findChildren<QWidget *>()) {
                if (widget->graphicsEffect() && widget->graphicsEffect()->isEnabled())
                    ++enabled;
            }
            return enabled;
        };
        QCOMPARE(fading(), 0);
        const QString before = prompts->promptBox()->toPlainText();
        QElapsedTimer clock;
        clock.start();
        prompts->nextButton()->click();
        // The text changes at once in both rows. Only the opacity is eased, from 0 to 1, so the
        // old prompt is never seen fading.
        QVERIFY(prompts->promptBox()->toPlainText() != before);
        if (lessMotion) {
            QCOMPARE(prompts->shownOpacity(), 1.0);
            QCOMPARE(fading(), 0);
            return;
        }
        QCOMPARE(prompts->shownOpacity(), 0.0);
        // The title, the counter, the subtitle and the prompt's box.
        QCOMPARE(fading(), 4);
        QTRY_COMPARE(prompts->shownOpacity(), 1.0);
        // Allows 10 ms for timers that fire early: an ease of 150 ms has to take at least 140.
        // There is no upper limit, since a busy machine may take longer.
        QVERIFY2(clock.elapsed() >= SamplePromptsPanel::stepEase.count() - 10,
                 qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(fading(), 0);
    }

    // A failed revocation leaves its line in the pane until another one succeeds. The connection
    // has no name, so the alert's title shows empty quotes while the failure line says "that
    // connection".
    void aFailedRevocationStaysUntilOneSucceeds()
    {
        fixture.service->tokens().issue(u"mcp"_s, std::nullopt, u"2026-02-01T00:00:00Z"_s);
        make();
        QVERIFY(QSignalSpy(pane.get(), &ConnectionsWindow::reloadEnded).wait(patienceMs));
        QCOMPARE(pane->tokens().size(), 1);
        fixture.service->script(u"DELETE"_s, u"api/tokens"_s,
                                StandInScript::respond(StandInReply::text(500, "boom")).once());
        fixture.service->clearRequests();

        AlertDialog *box = openDialog(pane->tokens().first());
        QCOMPARE(box->title(), u"Revoke “”?"_s);
        QCOMPARE(box->message(), u"Whatever used this connection stops working immediately."_s);
        QSignalSpy ended(pane.get(), &ConnectionsWindow::revokeEnded);
        dialogButton(*box, QDialogButtonBox::DestructiveRole)->click();
        QVERIFY(ended.wait(patienceMs));
        QVERIFY(requestsSettled(fixture));
        QCOMPARE(pane->revokeFailed(),
                 u"Couldn't revoke “that connection” — it is still active. Server error 500: boom"_s);
        QCOMPARE(fixture.service->requestsTo(u"api/tokens"_s).size(), 1); // no load after a failure
        QCOMPARE(pane->tokens().size(), 1);

        // A later load keeps the line; a later successful revocation clears it.
        const QString phone = issueDevice(u"Phone"_s);
        QSignalSpy loads(pane.get(), &ConnectionsWindow::reloadEnded);
        confirm(pane->tokens().first());
        QVERIFY(loads.wait(patienceMs));
        QCOMPARE(pane->revokeFailed(), std::nullopt);
        QVERIFY(pane->tokens().isEmpty());
        Q_UNUSED(phone);
    }

    // Closes the pane while a creation and the revocation of this computer's token are both under
    // way. The sign-out must not depend on the pane, and the late answer to the creation must find
    // nothing to break.
    void closingMidRequest()
    {
        // The revocation of this computer's token still signs it out once the pane is gone.
        make();
        QVERIFY(QSignalSpy(pane.get(), &ConnectionsWindow::reloadEnded).wait(patienceMs));
        fixture.service->script(u"DELETE"_s, u"api/tokens"_s, StandInScript::delayBy(300ms));
        fixture.service->script(u"POST"_s, u"api/tokens"_s, StandInScript::delayBy(300ms));
        pane->mintRow()->nameField()->setText(u"Agent"_s);
        pane->mintRow()->generateButton()->click();
        AlertDialog *box = openDialog(pane->devices().first());
        dialogButton(*box, QDialogButtonBox::DestructiveRole)->click();
        // The three requests are the first load, the creation and the revocation, as nothing was
        // cleared in between. Waiting for them ensures that both delayed requests are out before
        // the pane goes.
        QTRY_COMPARE(fixture.service->requestsTo(u"api/tokens"_s).size(), 3);
        pane.reset();
        QTRY_VERIFY(!fixture.store->hasToken());
        QCOMPARE(finish(fixture.keychain->readToken()).value->has_value(), false);
        QVERIFY(requestsSettled(fixture));
    }

    // Finds the links by their text and clicks them. The fixture records what would be opened, in
    // order, and both addresses must be built on the service's own base address.
    void webLinksOpenTheServicePages()
    {
        make();
        QVERIFY(QSignalSpy(pane.get(), &ConnectionsWindow::reloadEnded).wait(patienceMs));
        const QList<QAbstractButton *> links = pane->findChildren<QAbstractButton *>();
        const auto linkTitled = [&](const QString &text) -> QAbstractButton * {
            for (QAbstractButton *button : links)
                if (button->text() == text)
                    return button;
            return nullptr;
        };
        QVERIFY(linkTitled(u"Manage on the web…"_s));
        linkTitled(u"Manage on the web…"_s)->click();
        linkTitled(u"Delete my account on the web…"_s)->click();
        const QString base = fixture.service->baseURL().toString();
        QCOMPARE(fixture.links.launched,
                 (QList<QUrl> {QUrl(base + u"/connections"_s), QUrl(base + u"/account/delete"_s)}));
    }

    void theAnchorScrollsToThePrompts()
    {
        pane = std::make_unique<ConnectionsWindow>(fixture.context(), u"prompts"_s);
        QSignalSpy anchoredLoad(pane.get(), &ConnectionsWindow::reloadEnded);
        pane->resize(440, 500);
        pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
        QScrollBar *bar = pane->scrollArea()->verticalScrollBar();
        // The panel's top within the scrolled content, which is the bar value that brings it to
        // the upper edge. It has to be above 0, or an unscrolled pane would pass as well.
        const int top = pane->promptsPanel()->mapTo(pane->scrollArea()->widget(), QPoint()).y();
        QVERIFY(top > 0);
        // The bar cannot go past its maximum, so near the end of the content the panel stays below
        // the upper edge: with a top of 700 and a maximum of 600 the bar would stop at 600.
        QTRY_COMPARE(bar->value(), std::min(top, bar->maximum()));
        // Lets this pane's load end before the next pane takes its place.
        QTRY_VERIFY(!anchoredLoad.isEmpty());

        pane = std::make_unique<ConnectionsWindow>(fixture.context(), std::nullopt);
        QSignalSpy plainLoad(pane.get(), &ConnectionsWindow::reloadEnded);
        pane->resize(440, 500);
        pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
        // Without an anchor the pane must stay at the top. The short wait gives a scroll that
        // comes late the time to show itself.
        QTest::qWait(50);
        QCOMPARE(pane->scrollArea()->verticalScrollBar()->value(), 0);
        QTRY_VERIFY(!plainLoad.isEmpty());
    }

    // Saves pictures of the pane and the sheet in both schemes for viewing. Nothing is compared
    // with an earlier picture; the test fails only if a window does not appear, the sheet has the
    // wrong width or a file cannot be saved.
    void picturesInBothSchemes()
    {
        fixture.service->tokens().issue(u"mcp"_s, u"Claude"_s, u"2026-02-01T10:00:00Z"_s);
        fixture.service->tokens().markUsed(fixture.service->tokens().entries().last().token,
                                           u"2026-03-10T10:00:00Z"_s);
        issueDevice(u"Phone"_s);
        fixture.service->setToken(fixture.service->token()); // keep the primary first
        for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
            make();
            QSignalSpy loaded(pane.get(), &ConnectionsWindow::reloadEnded);
            pane->setPalette(qtPalette(scheme));
            pane->resize(440, 900);
            pane->show();
            QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
            QTRY_VERIFY(!loaded.isEmpty());
            pane->mintRow()->nameField()->setText(u"My AI"_s);
            QCoreApplication::processEvents();
            const QString name = scheme == ColorScheme::Dark ? u"dark"_s : u"light"_s;
            QVERIFY(pane->grab().save(testsupport::renderPath(u"conn-pane-"_s + name + u".png"_s)));

            const CreatedToken created {u"0f8c2d4e-7a1b-4c9d-9e3f-5b6a7c8d9e0f"_s, u"h"_s, u"My AI"_s};
            // The sheet lives on the stack although the pane is its parent. That is sound because
            // it is destroyed at the end of each round, before make() replaces the pane, and so
            // takes itself off the parent first.
            MintedSheet sheet(created, fixture.service->baseURL(), QGuiApplication::clipboard(), pane.get());
            sheet.setPalette(qtPalette(scheme));
            sheet.show();
            QVERIFY(QTest::qWaitForWindowExposed(&sheet));
            QCoreApplication::processEvents();
            QCOMPARE(sheet.width(), MintedSheet::sheetWidth);
            QVERIFY(sheet.grab().save(testsupport::renderPath(u"conn-sheet-"_s + name + u".png"_s)));
        }
    }

private:
    // Builds a pane without an anchor and drops any earlier one. A spy on the old pane does not
    // follow, so create spies after this call.
    void make() { pane = std::make_unique<ConnectionsWindow>(fixture.context(), std::nullopt); }

    // Adds a signed-in device at the service as its newest entry, beside this computer's own. Call
    // it before make() or before a later load, as the pane learns of it only by loading.
    QString issueDevice(const QString &name)
    {
        return fixture.service->tokens().issue(u"device"_s, name, u"2026-02-10T09:00:00Z"_s);
    }

    // Creations only: loads and revocations use the same path and are left out by their method.
    QList<RecordedRequest> postsToTokens() const
    {
        QList<RecordedRequest> posts;
        for (const RecordedRequest &request : fixture.service->requestsTo(u"api/tokens"_s))
            if (request.method == u"POST")
                posts << request;
        return posts;
    }

    // Asks the pane to confirm the revocation and returns the alert it opened, or null if there is
    // none. Nothing is sent until a button of the alert is pressed.
    AlertDialog *openDialog(const TokenInfo &token)
    {
        pane->confirmRevoke(token);
        AlertDialog *box = pane->revokeDialog();
        if (box) {
            // The title is shown as it reads, never as markup.
            [&] {
                // The check returns from its function without a value when it fails, which a
                // function returning a pointer cannot do. Inside this small function the failure
                // is recorded and the alert is still handed back.
                QCOMPARE(box->findChild<QLabel *>(u"title"_s)->textFormat(), Qt::PlainText);
            }();
        }
        return box;
    }

    // Opens the alert and accepts it, returning while the revocation is still under way; set up a
    // spy first and wait on it afterwards. A failed check here ends only this helper, not the test
    // that called it.
    void confirm(const TokenInfo &token)
    {
        AlertDialog *box = openDialog(token);
        QVERIFY(box);
        dialogButton(*box, QDialogButtonBox::DestructiveRole)->click();
    }

    // Declared before the pane so that it is destroyed after it: members go in reverse order, and
    // the pane uses the fixture's context.
    WindowFixture fixture;
    std::unique_ptr<ConnectionsWindow> pane;
};

// The test class is declared in this source file, so the code moc generates for its slots has to
// be included here, after the class.
ORVELLA_TEST_MAIN(TestConnectionsPane)
#include "tst_connections_pane.moc"
