// The review pane against the stand-in service: what one press sends, when
// the pane goes away, and how the rows follow the list while it is open.

#include "app/editing/reviewheader.h"
#include "app/editing/reviewpane.h"
#include "app/editing/suggestionrowdelegate.h"
#include "app/editing/suggestionrowmodel.h"
#include "kit/marks/aiedgeglow.h"
#include "model/servicetext.h"
#include "reviewtesting.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QToolButton>

#include <chrono>

using namespace orvella;
using namespace orvella::testsupport;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The quarter second matters: the service must get this exact text back, so a time that was parsed
// and written again without its fraction would fail.
const QString stamp = u"2026-03-14T09:00:00.250Z"_s;

QJsonObject addLine(const QString &title, const QString &priority = u"medium"_s,
                    std::optional<QString> source = std::nullopt)
{
    QJsonObject item {{u"title"_s, title},
                      {u"section"_s, u"action"_s},
                      {u"channel"_s, u"email"_s},
                      {u"priority"_s, priority},
                      {u"links"_s, QJsonArray {}}};
    // The key is left out when there is no source, rather than sent as null or empty text.
    if (source)
        item.insert(u"source"_s, *source);
    return {{u"kind"_s, u"add"_s}, {u"item"_s, item}, {u"reason"_s, u"You promised Sam a reply"_s}};
}

QJsonObject itemLine(const QString &kind, const QString &itemId, const QString &reason = {})
{
    QJsonObject line {{u"kind"_s, kind}, {u"item_id"_s, itemId}};
    // An empty reason leaves the key out, so this also makes lines without a reason.
    if (!reason.isEmpty())
        line.insert(u"reason"_s, reason);
    return line;
}

QJsonObject ruleLine(const QString &kind, const QString &ruleId, const QString &reason)
{
    return {{u"kind"_s, kind}, {u"rule_id"_s, ruleId}, {u"reason"_s, reason}};
}

} // namespace

// One object serves all the tests, so init and cleanup renew what the members hold. A test usually
// calls storeWith, then open, then works the pane as a user would and looks at what reached the
// service.
class TestReviewPane : public QObject
{
    Q_OBJECT

    WindowFixture m_fixture;
    // Ids given out by the service when init seeds the list. They are new for each test, so lines
    // must name items through these members.
    QString m_bank;
    QString m_report;
    QString m_rule;
    // The pane works with the fixture's context, so cleanup destroys it before the window is
    // stopped.
    std::unique_ptr<ReviewPane> m_pane;
    // One entry for each time the pane asks to be put away, with the creation time it passed on.
    // The size shows whether it asked at all, and whether it asked twice.
    QList<std::optional<QDateTime>> m_later;

    StandInService &service() { return *m_fixture.service; }

    // A store that holds the list and the update made of `lines`.
    Store &storeWith(const QJsonArray &lines, std::optional<QString> agent = std::nullopt,
                     std::optional<QString> summary = std::nullopt)
    {
        QJsonObject proposal {{u"created_at"_s, stamp}, {u"deltas"_s, lines}};
        if (agent)
            proposal.insert(u"agent"_s, *agent);
        if (summary)
            proposal.insert(u"summary"_s, *summary);
        // The update must be with the service before the store asks for it. init has seeded the
        // items by then, so the store can read both.
        service().list().setProposal(proposal);
        Store &store = m_fixture.makeStore();
        finish(store.refresh());
        finish(StoreTestAccess::refreshProposal(store));
        // A QVERIFY cannot stand here, because it leaves with a plain return and this helper has
        // to return a store. Stopping outright also spares the tests an empty update that open
        // would dereference.
        if (!store.proposal() || store.document().items.isEmpty())
            qFatal("the store did not take the list and the update");
        // Forgets the loading requests, so what a test finds later comes from the pane or from its
        // own steps.
        service().clearRequests();
        return store;
    }

    ReviewPane &open(Store &store)
    {
        // Precondition: the store holds an update, which storeWith has made sure of. The callback
        // captures the test and not the pane, so it can still record an answer after the pane is
        // gone.
        m_pane = std::make_unique<ReviewPane>(
            m_fixture.context(), *store.proposal(),
            [this](const std::optional<QDateTime> &createdAt) { m_later.append(createdAt); });
        // A fixed size gives the list room to lay out its rows, which the clicks on the strike
        // buttons depend on.
        m_pane->resize(440, 640);
        return *m_pane;
    }

    QStringList rowIds() const
    {
        // Includes the notes, whose ids begin with "#", such as "#skipped". The result is
        // therefore what the list shows from top to bottom.
        QStringList ids;
        for (const SuggestionRow &row : m_pane->rows()->rows())
            ids << row.id;
        return ids;
    }

    const SuggestionRow &row(const QString &id) const
    {
        // Looked up anew at each call, so a test sees the row as it is after its last step. An
        // unknown id ends the run, and as qFatal does not return, no value is needed after it.
        for (const SuggestionRow &row : m_pane->rows()->rows()) {
            if (row.id == id)
                return row;
        }
        qFatal("no such row");
    }

    // The row number is the place in the shown list, notes included, and not the position that is
    // part of the id.
    QModelIndex indexOf(const QString &id) const { return m_pane->rows()->index(int(rowIds().indexOf(id))); }

    // The line's title field, which only the current line has open.
    SuggestionTitleEdit *field(const QString &id) const
    {
        // Makes the line current only when it is not already, so asking for a field that is open
        // leaves its cursor and focus alone.
        if (m_pane->list()->currentIndex() != indexOf(id))
            m_pane->list()->setCurrentIndex(indexOf(id));
        // Null when the line has no field, as with a struck add line. Some tests check for just
        // that.
        return qobject_cast<SuggestionTitleEdit *>(m_pane->list()->indexWidget(indexOf(id)));
    }

    void clickStrike(const QString &id)
    {
        // The delegate gives the button as a rectangle within the list, so the click goes to the
        // viewport at that point. An empty rectangle would mean there is no button to hit.
        const QRect button = m_pane->rowDelegate()->strikeButtonRect(indexOf(id));
        QVERIFY(!button.isEmpty());
        QTest::mouseClick(m_pane->list()->viewport(), Qt::LeftButton, {}, button.center());
    }

    QJsonObject sentResolution() const
    {
        // Finds the first answer sent since the requests were last cleared. Without one the result
        // is an empty object, on which the value checks fail.
        for (const RecordedRequest &request : m_fixture.service->requests()) {
            if (request.path == u"api/store" && request.procedure() == u"resolveProposal")
                return request.args().at(0).toObject();
        }
        return {};
    }

private Q_SLOTS:
    void init()
    {
        // The window comes first and the items next, before a store exists, so that the store's
        // first refresh already finds them.
        QVERIFY(m_fixture.startWindow());
        m_bank = service().list().seedItem({{u"title"_s, u"Call the bank"_s}}).value(u"id"_s).toString();
        m_report = service().list().seedItem({{u"title"_s, u"Send the report"_s}}).value(u"id"_s).toString();
        m_rule = service()
                     .list()
                     .seedRule({{u"reason"_s, u"Newsletters are noise"_s}, {u"created_by"_s, u"ai"_s}})
                     .value(u"id"_s)
                     .toString();
        // The list outlives a single test, and entries of the last one would upset the counts.
        m_later.clear();
    }

    void cleanup()
    {
        // The pane goes first. The store may still be loading, so that is waited out while the
        // service can still answer, and the window is stopped last.
        m_pane.reset();
        if (m_fixture.store)
            settle(service(), [this] { return m_fixture.store->isLoading(); });
        m_fixture.stopWindow();
    }

    void applySendsTheChoicesAndClosesOnce()
    {
        Store &store = storeWith(
            {addLine(u"Reply to Sam"_s), itemLine(u"complete"_s, m_bank), itemLine(u"remove"_s, m_report)});
        ReviewPane &pane = open(store);
        pane.show();
        QCOMPARE(pane.primaryButton()->text(), u"Accept all (3)"_s);

        SuggestionTitleEdit *title = field(u"add:0"_s);
        QVERIFY(title);
        // Selecting all makes the typing replace the proposed title instead of adding to it.
        title->selectAll();
        QTest::keyClicks(title, u" x "_s);
        clickStrike(u"remove:2"_s);
        QVERIFY(row(u"remove:2"_s).struck);
        // Three lines less the struck one. The typed title changes nothing in the count, since an
        // edited line is still accepted.
        QCOMPARE(pane.primaryButton()->text(), u"Accept (2)"_s);

        QTest::mouseClick(pane.primaryButton(), Qt::LeftButton);
        // The answer travels to the service and back, so the pane's request to go away arrives
        // later and has to be waited for.
        QTRY_COMPARE(m_later.size(), 1);
        QCOMPARE(m_later.first(), pane.proposal().createdAt);
        // Two empty times would also compare equal above, so this makes sure that there was one.
        QVERIFY(pane.proposal().createdAt.has_value());
        const QJsonObject sent = sentResolution();
        QCOMPARE(sent.value(u"created_at"_s).toString(), stamp);
        // Lines are answered by their position in the update: 0 is the added item, 1 the
        // completion and 2 the struck removal.
        QCOMPARE(sent.value(u"accepted"_s).toArray(), (QJsonArray {0, 1}));
        QCOMPARE(sent.value(u"rejected"_s).toArray(), QJsonArray {2});
        // Sent exactly as typed.
        QCOMPARE(sent.value(u"title_edits"_s).toObject(), (QJsonObject {{u"0"_s, u" x "_s}}));
        QVERIFY(!store.proposal());
        QVERIFY(!pane.isBusy());
        // Leaves time for a second request to go away, which the count after it would show.
        QTest::qWait(50);
        QCOMPARE(m_later.size(), 1);
    }

    // An add line whose title the agent sent at fifty thousand characters
    // (under the cut every text takes as it is read): the field is given its
    // start only, and left alone (or typed back as it was) it edits nothing:
    // the title goes back whole.
    void aHugeTitleIsEditedFromItsStartAndKeptWholeWhenLeftAlone_data()
    {
        QTest::addColumn<bool>("typedBack");
        QTest::newRow("left alone") << false;
        QTest::newRow("a character typed and taken back") << true;
    }

    void aHugeTitleIsEditedFromItsStartAndKeptWholeWhenLeftAlone()
    {
        QFETCH(bool, typedBack);
        // The repeated part has 17 characters, so 3000 times that and the 19 in front make 51019.
        const QString huge = u"Reply to Sam about "_s + u"the long thread. "_s.repeated(3000);
        Store &store = storeWith({addLine(huge), itemLine(u"complete"_s, m_bank)});
        ReviewPane &pane = open(store);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));

        SuggestionTitleEdit *title = field(u"add:0"_s);
        QVERIFY(title);
        // What the field lays out is the title's start, not a megabyte.
        const QString shown = title->toPlainText();
        QVERIFY2(shown.size() <= ServiceText::lineLimit, qPrintable(QString::number(shown.size())));
        // The shortened text has to be a true beginning of the title, with no mark of the cut
        // added, or the pane could not tell it from an edit.
        QVERIFY(huge.startsWith(shown));
        QVERIFY(row(u"add:0"_s).shown().fieldText.size() <= ServiceText::lineLimit);
        // The text for screen readers may hold more than the title, hence twice the limit; it must
        // still not carry the whole title.
        QVERIFY(indexOf(u"add:0"_s).data(Qt::AccessibleTextRole).toString().size() < 2 * ServiceText::lineLimit);
        // Typing a character and taking it back leaves an edit that equals the shown start. The
        // model does hold that edit, so the sending side must see that nothing was changed and not
        // send the cut text.
        if (typedBack) {
            title->moveCursor(QTextCursor::End);
            QTest::keyClicks(title, u"!"_s);
            QTest::keyClick(title, Qt::Key_Backspace);
            QCOMPARE(pane.review().edit(u"add:0"_s), std::optional(shown));
        }

        QTest::mouseClick(pane.primaryButton(), Qt::LeftButton);
        QTRY_COMPARE(m_later.size(), 1);
        const QJsonObject sent = sentResolution();
        QCOMPARE(sent.value(u"accepted"_s).toArray(), (QJsonArray {0, 1}));
        // Every accepted add goes out with its title: this one whole.
        const QString sentTitle = sent.value(u"title_edits"_s).toObject().value(u"0"_s).toString();
        // A failure prints the length alone, as the text itself would flood the log.
        QVERIFY2(sentTitle == huge, qPrintable(QString::number(sentTitle.size())));
    }

    void aRefusalKeepsEveryChoice()
    {
        Store &store = storeWith(
            {addLine(u"Reply to Sam"_s), itemLine(u"complete"_s, m_bank), itemLine(u"remove"_s, m_report)});
        ReviewPane &pane = open(store);
        pane.show();
        field(u"add:0"_s)->selectAll();
        QTest::keyClicks(field(u"add:0"_s), u"Oat milk"_s);
        clickStrike(u"complete:1"_s);
        // The failure is scripted for one call, so the second press further down reaches the
        // normal service.
        service().scriptProcedure(u"resolveProposal"_s,
                                  StandInScript::respond(StandInReply::text(500, "resting")).once());

        QTest::mouseClick(pane.primaryButton(), Qt::LeftButton);
        // The pane turns busy within the click itself, before the service had a chance to answer.
        QVERIFY(pane.isBusy());
        QTRY_VERIFY(!pane.isBusy());
        // A refused answer must leave the pane open, with the update still in the store, so that
        // the user can try again.
        QCOMPARE(m_later.size(), 0);
        QVERIFY(store.proposal());
        QVERIFY(store.lastError().has_value());
        QVERIFY(row(u"complete:1"_s).struck);
        QCOMPARE(field(u"add:0"_s)->toPlainText(), u"Oat milk"_s);
        QCOMPARE(pane.primaryButton()->text(), u"Accept (2)"_s);
        QVERIFY(pane.primaryButton()->isEnabled());
        QVERIFY(pane.laterButton()->isEnabled());

        // The same action again goes through.
        QTest::mouseClick(pane.primaryButton(), Qt::LeftButton);
        QTRY_COMPARE(m_later.size(), 1);
        // The new item is the last in the service's list and bears the typed title, so the edit
        // outlived the refusal and was sent with the second try.
        QCOMPARE(service().list().items().constLast().value(u"title"_s).toString(), u"Oat milk"_s);
    }

    void anUpdateClearedMeanwhileClosesThePane()
    {
        Store &store = storeWith({addLine(u"Reply to Sam"_s), itemLine(u"complete"_s, m_bank)});
        ReviewPane &pane = open(store);
        // The update disappears from the service and then from the store, while the open pane
        // still holds the one it was made with.
        service().list().setProposal(std::nullopt);
        finish(StoreTestAccess::refreshProposal(store));
        QVERIFY(!store.proposal());
        // The refresh made requests of its own, so they are dropped before the press.
        service().clearRequests();

        pane.apply();
        QTRY_COMPARE(m_later.size(), 1);
        // The pane closes and the store explains why, but no answer is sent for an update that is
        // no longer there.
        QVERIFY(!procedures(service()).contains(u"resolveProposal"_s));
        QCOMPARE(store.lastError(), std::optional(u"These suggestions are no longer pending."_s));
    }

    void onlyNewerKindsArePutAsideUnsent()
    {
        // An unknown kind and a stale completion: no line can be applied, and the unknown one
        // keeps the answer from being sent.
        Store &store = storeWith({QJsonObject {{u"kind"_s, u"merge"_s}}, itemLine(u"complete"_s, u"gone"_s)});
        ReviewPane &pane = open(store);
        QCOMPARE(pane.primaryButton()->text(), u"Close"_s);
        // Neither line gets a row of its own; each is told by a note, the skipped one first.
        QCOMPARE(rowIds(), (QStringList {u"#skipped"_s, u"#newer"_s}));
        QCOMPARE(row(u"#newer"_s).shown().text,
                 u"1 suggestion in a newer format \u2014 review on the website; deciding "
                 "here will skip it."_s);
        pane.apply();
        // With nothing to send there is nothing to wait for, so the pane asks to go away within
        // the call.
        QCOMPARE(m_later.size(), 1);
        // The wait would let a late request show. The update must also stay in the store, as no
        // one has decided it.
        QTest::qWait(50);
        QVERIFY(procedures(service()).isEmpty());
        QVERIFY(store.proposal());
    }

    void rowsFollowTheListAndTheFieldKeepsItsCursor()
    {
        // The completion stands above the add line: its leaving moves the field's row.
        Store &store = storeWith({itemLine(u"complete"_s, m_bank, u"Done on Friday"_s),
                                  addLine(u"Reply to Sam"_s), itemLine(u"remove"_s, m_report)});
        ReviewPane &pane = open(store);
        pane.show();
        // Keyboard focus needs an active window; one that is merely exposed would not do for the
        // focus checks below.
        QVERIFY(QTest::qWaitForWindowActive(&pane));
        QCOMPARE(pane.header()->summary(), u"1 addition, 1 completion and 1 removal"_s);

        SuggestionTitleEdit *title = field(u"add:1"_s);
        QVERIFY(title);
        title->setFocus();
        title->selectAll();
        QTest::keyClicks(title, u"Oat milk"_s);
        QTextCursor cursor = title->textCursor();
        // Position 3 is in the middle of "Oat milk". A field that was rebuilt or filled again
        // would hardly keep the cursor there, so the later check can tell.
        cursor.setPosition(3);
        title->setTextCursor(cursor);
        QCOMPARE(QApplication::focusWidget(), title);

        const std::optional<Item> bank = store.item(m_bank);
        QVERIFY(bank);
        // Deletes the item that the completion acts on, through the store and with the pane open.
        // The rows have to follow without the test telling the pane.
        finish(store.deleteItem(*bank));

        // The remaining lines keep the ids they had, although the add line now stands first. Their
        // numbers are positions in the update, not in the shown list.
        QCOMPARE(rowIds(), (QStringList {u"add:1"_s, u"remove:2"_s, u"#skipped"_s}));
        QCOMPARE(row(u"#skipped"_s).shown().text, u"1 suggestion skipped \u2014 those items are no longer here."_s);
        QCOMPARE(pane.header()->summary(), u"1 addition and 1 removal"_s);
        // The very same widget, not an equal one: a new field would lose focus, cursor and typing
        // state.
        QCOMPARE(field(u"add:1"_s), title);
        QCOMPARE(QApplication::focusWidget(), title);
        QCOMPARE(title->textCursor().position(), 3);
        QCOMPARE(title->toPlainText(), u"Oat milk"_s);
        // Two lines are left and both are accepted, but the typed title keeps "all" off the label.
        QCOMPARE(pane.primaryButton()->text(), u"Accept (2)"_s);
    }

    void strikingGivesWayToTheProposedTitleAndUndoBringsTheEditBack()
    {
        Store &store = storeWith({addLine(u"Reply to Sam"_s), itemLine(u"complete"_s, m_bank)});
        ReviewPane &pane = open(store);
        pane.show();
        field(u"add:0"_s)->selectAll();
        QTest::keyClicks(field(u"add:0"_s), u"Reply to Sam today"_s);

        clickStrike(u"add:0"_s);
        QVERIFY(row(u"add:0"_s).struck);
        // A struck line has no open field, even though field has just made it the current one.
        QVERIFY(!field(u"add:0"_s));
        QCOMPARE(row(u"add:0"_s).shown().text, u"Reply to Sam"_s);
        clickStrike(u"complete:1"_s);
        // Now both lines are struck, so there is nothing to accept.
        QCOMPARE(pane.primaryButton()->text(), u"Reject all"_s);

        clickStrike(u"add:0"_s);
        QVERIFY(field(u"add:0"_s));
        QCOMPARE(field(u"add:0"_s)->toPlainText(), u"Reply to Sam today"_s);
        // The add line is back and the completion is still struck, so one of the two is accepted.
        QCOMPARE(pane.primaryButton()->text(), u"Accept (1)"_s);
    }

    // Striking or restoring a line eases its look in over 0.15 s, drawn
    // frame by frame; with less motion it changes at once.
    void aStrikeEasesIn_data()
    {
        QTest::addColumn<bool>("lessMotion");
        QTest::addRow("motion") << false;
        QTest::addRow("less motion") << true;
    }

    void aStrikeEasesIn()
    {
        QFETCH(bool, lessMotion);
        m_fixture.appearance.setReduceMotion(lessMotion);
        // Put back through a guard because a failed check leaves the test early, and the setting
        // would carry into the tests after it.
        const auto motionBack = qScopeGuard([this] { m_fixture.appearance.setReduceMotion(false); });
        // Two lines, so the test can also see that striking one does not set the other easing.
        Store &store = storeWith({itemLine(u"complete"_s, m_bank), itemLine(u"complete"_s, m_report)});
        ReviewPane &pane = open(store);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        const SuggestionRowDelegate &rows = *pane.rowDelegate();
        // Struck, then restored.
        for (const QString &id : {u"complete:0"_s, u"complete:0"_s}) {
            // Started before the click, so the measured time covers the whole ease and can come
            // out too long but not too short.
            QElapsedTimer clock;
            clock.start();
            const bool struck = row(id).struck;
            clickStrike(id);
            QCOMPARE(row(id).struck, !struck);
            QVERIFY(!rows.strikeEase(u"complete:1"_s));
            // With less motion there must be no ease at any moment after the click, so there is no
            // progress to follow.
            if (lessMotion) {
                QVERIFY(!rows.strikeEase(id));
                continue;
            }
            // Right after the click the ease exists and stands at exactly 0, before a frame has
            // moved it.
            QCOMPARE(rows.strikeEase(id), std::optional<qreal>(0.0));
            // A finished ease has no value and counts as 1 here. On a slow machine it may be over
            // before it is looked at, and the check still passes.
            QTRY_VERIFY(rows.strikeEase(id).value_or(1) > 0);
            QTRY_VERIFY(!rows.strikeEase(id));
            // Ten milliseconds of slack allow for coarse timers.
            QVERIFY2(clock.elapsed() >= ReviewPane::strikeEase.count() - 10,
                     qPrintable(QString::number(clock.elapsed())));
        }
    }

    void whileSubmittingOnlyTheFieldsStayLive()
    {
        Store &store = storeWith({addLine(u"Reply to Sam"_s), itemLine(u"complete"_s, m_bank)});
        ReviewPane &pane = open(store);
        pane.show();
        // The delay keeps the answer out long enough for the steps below to happen while the pane
        // is busy.
        service().scriptProcedure(u"resolveProposal"_s, StandInScript::delayBy(400ms).once());

        QTest::mouseClick(pane.primaryButton(), Qt::LeftButton);
        QVERIFY(pane.isBusy());
        QCOMPARE(pane.primaryButton()->text(), u"Applying\u2026"_s);
        QVERIFY(!pane.primaryButton()->isEnabled());
        QVERIFY(!pane.laterButton()->isEnabled());
        // The click lands on the strike button as before, but it must change nothing, since the
        // choices have already been sent.
        clickStrike(u"complete:1"_s);
        QVERIFY(!row(u"complete:1"_s).struck);
        QVERIFY(field(u"add:0"_s)->isEnabled());
        QTest::keyClicks(field(u"add:0"_s), u"!"_s);
        // The typing goes into the model even now, so it would be there if the answer were
        // refused.
        QCOMPARE(pane.review().edit(u"add:0"_s), std::optional(u"Reply to Sam!"_s));

        QTRY_COMPARE(m_later.size(), 1);
        // What was typed meanwhile was not part of the answer.
        QCOMPARE(sentResolution().value(u"title_edits"_s).toObject(),
                 (QJsonObject {{u"0"_s, u"Reply to Sam"_s}}));
    }

    void helpAndBackKeepTheChoices()
    {
        Store &store = storeWith({addLine(u"Reply to Sam"_s), itemLine(u"complete"_s, m_bank)});
        ReviewPane &pane = open(store);
        pane.show();
        clickStrike(u"complete:1"_s);
        QTest::mouseClick(pane.header()->helpButton(), Qt::LeftButton);
        QVERIFY(pane.isHelping());
        // Found by its object name, as the test reaches it through no accessor of the pane.
        auto *back = pane.findChild<QToolButton *>(u"backToUpdates"_s);
        QVERIFY(back && back->isVisible());
        QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY(!pane.isHelping());
        // Help is shown over the same review, so the strike and the count on the button are as
        // they were before.
        QVERIFY(row(u"complete:1"_s).struck);
        QCOMPARE(pane.primaryButton()->text(), u"Accept (1)"_s);
    }

    void laterSendsNothing()
    {
        Store &store = storeWith({addLine(u"Reply to Sam"_s)});
        ReviewPane &pane = open(store);
        pane.show();
        QTest::mouseClick(pane.laterButton(), Qt::LeftButton);
        QCOMPARE(m_later.size(), 1);
        // The pane names the update it puts off, and the store still holds it.
        QCOMPARE(m_later.first(), store.proposal()->createdAt);
        QVERIFY(procedures(service()).isEmpty());
    }

    void closingWhileTheAnswerIsOut()
    {
        Store &store = storeWith({addLine(u"Reply to Sam"_s), itemLine(u"complete"_s, m_bank)});
        open(store).show();
        service().scriptProcedure(u"resolveProposal"_s, StandInScript::delayBy(300ms).once());
        m_pane->apply();
        // The request must be on its way before the pane is destroyed, or the test would show
        // nothing about an answer that is still out.
        QTRY_VERIFY(procedures(service()).contains(u"resolveProposal"_s));
        // Destroys the pane while the service holds the answer back. The callback is still
        // expected once, with the update's time, so it must not depend on the pane being alive.
        m_pane.reset();
        // The store's answer runs to its end, and the update it settled is put away.
        QTRY_VERIFY(!store.proposal());
        QTRY_COMPARE(m_later.size(), 1);
        QCOMPARE(m_later.first(), std::optional(QDateTime::fromString(stamp, Qt::ISODate)));
    }

    void theGlowBreathesOnlyWhileMotionIsAllowed()
    {
        Store &store = storeWith({addLine(u"Reply to Sam"_s)});
        ReviewPane &pane = open(store);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QVERIFY(pane.glow()->isVisible());
        // The glow covers the pane from edge to edge.
        QCOMPARE(pane.glow()->geometry(), pane.rect());
        QVERIFY(pane.glow()->isBreathing());
        m_fixture.appearance.setReduceMotion(true);
        // The change of setting may reach the glow a little later, so it is waited for; hiding the
        // pane below must stop it at once.
        QTRY_VERIFY(!pane.glow()->isBreathing());
        m_fixture.appearance.setReduceMotion(false);
        QTRY_VERIFY(pane.glow()->isBreathing());
        pane.hide();
        QVERIFY(!pane.glow()->isBreathing());
    }

    void looksRightInBothSchemes()
    {
        // Holds a line of each kind the client knows, one it does not know and one that is stale,
        // so the picture shows the tags, the rule heading and both notes together.
        Store &store = storeWith(
            {addLine(u"Reply to Sam about the offsite budget before Thursday"_s, u"high"_s, u"Sam Okafor"_s),
             itemLine(u"complete"_s, m_bank, u"You said it was done on the call"_s),
             QJsonObject {{u"kind"_s, u"update"_s},
                          {u"item_id"_s, m_report},
                          {u"patch"_s, QJsonObject {{u"priority"_s, u"high"_s}, {u"due"_s, u"2026-03-16"_s}}},
                          {u"reason"_s, u"The board meets on Monday"_s}},
             itemLine(u"remove"_s, m_bank),
             QJsonObject {
                 {u"kind"_s, u"add_rule"_s},
                 {u"rule"_s,
                  QJsonObject {
                      {u"action"_s, u"exclude"_s},
                      {u"match"_s,
                       QJsonObject {{u"op"_s, u"all"_s},
                                    {u"conditions"_s,
                                     QJsonArray {QJsonObject {{u"field"_s, u"channel"_s},
                                                              {u"op"_s, u"equals"_s},
                                                              {u"value"_s, QJsonArray {u"email"_s}}}}}}},
                      {u"params"_s, QJsonObject {}},
                      {u"reason"_s, u"You turned down five newsletters"_s},
                      {u"origin"_s,
                       QJsonObject {
                           {u"from"_s, u"manual"_s}, {u"rejection_ids"_s, QJsonArray {}}, {u"count"_s, 0}}}}},
                 {u"reason"_s, u"You turned down five newsletters"_s}},
             QJsonObject {{u"kind"_s, u"update_rule"_s},
                          {u"rule_id"_s, m_rule},
                          {u"patch"_s, QJsonObject {{u"reason"_s, u"Still noise"_s}}},
                          {u"reason"_s, u"Sharper wording"_s}},
             ruleLine(u"remove_rule"_s, m_rule, u"It hid a client"_s),
             ruleLine(u"pause_rule"_s, m_rule, u"Quiet week"_s), QJsonObject {{u"kind"_s, u"merge"_s}},
             itemLine(u"complete"_s, u"gone"_s)},
            u"Nightly"_s, u"Three things from yesterday's calls and a rule for the newsletters."_s);
        // A factory, so that each scheme gets a pane of its own. The callback does nothing, as no
        // button is pressed here.
        const auto make = [&]() -> std::unique_ptr<QWidget> {
            auto pane = std::make_unique<ReviewPane>(m_fixture.context(), *store.proposal(),
                                                     [](const std::optional<QDateTime> &) {});
            return pane;
        };
        // Tall enough for a long list of rows, so that more of them come into the picture.
        const QImage light = renderInScheme(u"review-pane"_s, ColorScheme::Light, QSize(460, 1100), make);
        const QImage dark = renderInScheme(u"review-pane"_s, ColorScheme::Dark, QSize(460, 1100), make);
        QVERIFY(!light.isNull() && !dark.isNull());
        // Compares the two pictures with each other instead of with stored ones: the dark one must
        // be darker on average.
        QVERIFY(meanLightness(dark) < meanLightness(light));

        const auto help = [&]() -> std::unique_ptr<QWidget> {
            auto pane = std::make_unique<ReviewPane>(m_fixture.context(), *store.proposal(),
                                                     [](const std::optional<QDateTime> &) {});
            // Help is opened by call rather than by a click, since the pane is not yet on screen
            // when the factory returns it.
            pane->setHelping(true);
            return pane;
        };
        QVERIFY(!renderInScheme(u"review-help"_s, ColorScheme::Dark, QSize(460, 500), help).isNull());
    }
};

ORVELLA_TEST_MAIN(TestReviewPane)
#include "tst_reviewpane.moc"
