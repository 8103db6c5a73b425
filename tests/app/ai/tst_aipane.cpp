// The AI pane: its tabs and what each shows, the Updates tab's order of
// precedence and the review's identity, the briefing help and the route to
// the set-up steps, a fresh view on every visit, the drop's undo after the
// tab has changed, and the pane drawn with every section in both schemes.

#include "app/ai/aipane.h"
#include "app/ai/updatesemptypanel.h"
#include "app/context/panerouter.h"
#include "briefingseeds.h"
#include "kit/controls/segmentedcontrol.h"
#include "kit/controls/symbolbutton.h"
#include "kit/help/helplinkbutton.h"
#include "kit/theme/theme.h"
#include "panelprobe.h"
#include "renders.h"
#include "store/findingactions.h"
#include "store/undocenter.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "shownmainwindow.h"
#include "windowfixture.h"

#include <QApplication>
#include <QJsonArray>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

QJsonObject addLine(const QString &title)
{
    return {{u"kind"_s, u"add"_s},
            {u"item"_s,
             QJsonObject {{u"title"_s, title},
                          {u"section"_s, u"action"_s},
                          {u"channel"_s, u"email"_s},
                          {u"priority"_s, u"medium"_s},
                          {u"links"_s, QJsonArray {}}}}};
}

} // namespace

class TestAIPane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One object serves all the tests, so the lists and counters have to be emptied by hand or
    // they would carry over. The request log is cleared after the refresh, so count() starts at
    // zero for the pane's own requests.
    void init()
    {
        QVERIFY(fixture.startWindow());
        seeds = BriefingSeeds::plant(*fixture.service);
        fixture.makeStore();
        QVERIFY(finish(fixture.store->refresh()).succeeded());
        fixture.service->clearRequests();
        later.clear();
        opened.clear();
        peopleShown = 0;
        reviewsBuilt = 0;
        creditsBuilt = 0;
    }
    void cleanup()
    {
        // The pane goes first, so that it starts no new requests while the ones still out are
        // awaited. One that never settles gives a warning and does not fail the test.
        pane.reset();
        if (!requestsSettled(fixture))
            qWarning("a request to the stand-in was still out when the test ended");
        fixture.stopWindow();
    }

    // The body below the inbox follows a fixed order: a proposal comes before the set-up steps,
    // and these before the empty panel.
    void theUpdatesTabFollowsProposalAndSetUp()
    {
        openPane(AIPaneTab::Updates);
        // The pointer is kept to show that the inbox is the same widget after the body beneath it
        // has changed, not one built again.
        QWidget *inbox = part(pane->content(), u"inbox"_s);
        QVERIFY(inbox);
        auto *empty = qobject_cast<UpdatesEmptyPanel *>(pane->updatesBody());
        QVERIFY(empty);
        QVERIFY(texts(empty).contains(u"Nothing to review"_s));
        empty->peopleButton()->click();
        QCOMPARE(peopleShown, 1);

        empty->setUpButton()->click();
        // Whether the steps are open is held by the router, not the pane, which is why the choice
        // outlasts the proposal that covers it below.
        QVERIFY(fixture.router->aiSetupOpen());
        QCOMPARE(pane->updatesBody()->objectName(), u"setUp"_s);
        QVERIFY(buttonNamed(pane->updatesBody(), u"Back to your updates"_s));
        QCOMPARE(part(pane->content(), u"inbox"_s), inbox);

        // A proposal replaces the set-up steps; once resolved, they come back.
        propose(u"2026-03-14T08:00:00Z"_s, u"Reply to Sam"_s);
        QCOMPARE(pane->updatesBody()->objectName(), u"review"_s);
        // Taking the proposal off the service changes nothing on screen until the store has read
        // it again.
        fixture.service->list().setProposal(std::nullopt);
        finish(StoreTestAccess::refreshProposal(*fixture.store));
        QCOMPARE(pane->updatesBody()->objectName(), u"setUp"_s);

        buttonNamed(pane->updatesBody(), u"Back to your updates"_s)->click();
        QVERIFY(!fixture.router->aiSetupOpen());
        QVERIFY(qobject_cast<UpdatesEmptyPanel *>(pane->updatesBody()));
        QCOMPARE(part(pane->content(), u"inbox"_s), inbox);
    }

    void theSetUpStepsOpenTheHostsDestinations()
    {
        // The flag is set before the pane exists, so this also covers a pane that has to read the
        // router's state when it is built, not only follow its changes.
        fixture.router->setAiSetupOpen(true);
        openPane(AIPaneTab::Updates);
        QCOMPARE(pane->updatesBody()->objectName(), u"setUp"_s);
        auto *steps = pane->updatesBody()->findChild<McpSetupHelpView *>();
        QVERIFY(steps && !steps->linkButtons().isEmpty());
        steps->linkButtons().first()->click();
        QCOMPARE(opened.size(), 1);
    }

    // The review's identity is the created_at stamp alone. The count goes to 1 with the 08:00
    // stamp, stays there for the same stamp with either title, and reaches 2 with 09:30.
    void aDifferentProposalGetsAFreshReview()
    {
        openPane(AIPaneTab::Updates);
        propose(u"2026-03-14T08:00:00Z"_s, u"Reply to Sam"_s);
        QCOMPARE(reviewsBuilt, 1);
        // The same proposal read again keeps its review and whatever was marked in it.
        propose(u"2026-03-14T08:00:00Z"_s, u"Reply to Sam"_s);
        QCOMPARE(reviewsBuilt, 1);
        // The stamp names the update: sent again with other lines, it is still
        // the one under review.
        propose(u"2026-03-14T08:00:00Z"_s, u"Reply to Dana"_s);
        QCOMPARE(reviewsBuilt, 1);
        propose(u"2026-03-14T09:30:00Z"_s, u"Reply to Dana"_s);
        QCOMPARE(reviewsBuilt, 2);
        buttonNamed(pane->updatesBody(), u"Later"_s)->click();
        QCOMPARE(later.size(), 1);
        // Later hands back the stamp of the proposal under review, here the second one, which the
        // host needs to know which update was put off.
        QCOMPARE(later.first(), QDateTime(QDate(2026, 3, 14), QTime(9, 30), QTimeZone::utc()));
    }

    void theHelpButtonIsOnTheBriefingsTabOnly()
    {
        openPane(AIPaneTab::Briefing);
        // The first two texts are the title and the line under it. They are kept to show that the
        // other tabs leave the header unchanged.
        const QStringList header = texts(pane.get()).mid(0, 2);
        QCOMPARE(header,
                 (QStringList {u"AI Assistant"_s,
                               u"A read of your open list once a day \u2014 what's critical, "
                               u"who to chase, what to drop."_s}));
        QVERIFY(pane->helpButton()->isVisibleTo(pane.get()));
        QCOMPARE(pane->helpButton()->toolTip().contains(u"What this screen means"_s), true);
        // The first read has to be over before it is counted, or it could be mistaken for the one
        // that coming back from the help causes.
        QTRY_VERIFY(!pane->briefingPanel()->isLoading());
        const int reads = count(u"GET"_s, u"api/ai/briefing"_s);
        pane->helpButton()->click();
        QCOMPARE(pane->content()->objectName(), u"briefingHelp"_s);
        buttonNamed(pane->content(), u"Back to your briefing"_s)->click();
        QVERIFY(pane->briefingPanel());
        // Opening the help replaces the briefing, and going back builds a new panel that reads the
        // briefing once more.
        QTRY_COMPARE(count(u"GET"_s, u"api/ai/briefing"_s), reads + 1);

        for (const AIPaneTab tab : {AIPaneTab::Updates, AIPaneTab::Credits, AIPaneTab::Tune}) {
            pane->setTab(tab);
            QVERIFY(!pane->helpButton()->isVisibleTo(pane.get()));
            QCOMPARE(texts(pane.get()).mid(0, 2), header);
        }
    }

    // The counts follow the visits: one briefing read, one credits panel, a second read, a second
    // panel. A read is sent in its own time and so is waited for, whereas the credits builder has
    // run by the time setTab returns.
    void everyVisitBuildsTheTabAfresh()
    {
        openPane(AIPaneTab::Briefing);
        QTRY_COMPARE(count(u"GET"_s, u"api/ai/briefing"_s), 1);
        pane->setTab(AIPaneTab::Credits);
        QCOMPARE(creditsBuilt, 1);
        pane->setTab(AIPaneTab::Briefing);
        QTRY_COMPARE(count(u"GET"_s, u"api/ai/briefing"_s), 2);
        pane->setTab(AIPaneTab::Credits);
        QCOMPARE(creditsBuilt, 2);
    }

    void pickingASegmentTellsTheHost()
    {
        openPane(AIPaneTab::Briefing);
        QSignalSpy picked(pane.get(), &AIPane::tabPicked);
        SegmentedControl *tabs = pane->tabControl();
        QCOMPARE(tabs->segments(), (QStringList {u"Briefings"_s, u"Updates"_s, u"Credits"_s, u"Tune"_s}));
        // Segment 1 is the second one, Updates, as the positions count from zero in the order of
        // the labels above.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->segmentRect(1).center().toPoint());
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first().first().value<AIPaneTab>(), AIPaneTab::Updates);
        QCOMPARE(pane->tab(), AIPaneTab::Updates);
        QCOMPARE(pane->content()->objectName(), u"updates"_s);
        // The host's own change is not reported back.
        pane->setTab(AIPaneTab::Tune);
        QCOMPARE(picked.size(), 1);
        QCOMPARE(tabs->currentIndex(), 3);
    }

    void theDropsUndoStillWorksAfterTheTabChanged()
    {
        openPane(AIPaneTab::Briefing);
        pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
        // The panel pointer may be null, so it is tested before isLoading() is called on it.
        QTRY_VERIFY(pane->briefingPanel() && !pane->briefingPanel()->isLoading());
        QVERIFY(clickCard(pane->briefingPanel()->page(), u"findings:drop"_s, seeds.drop, CardAction::Act));
        // The click only starts the drop. The offer appears once the service has taken the delete,
        // so it is waited for before the tab changes.
        QTRY_VERIFY(fixture.undo->offer());
        pane->setTab(AIPaneTab::Credits);
        // Waiting until the panel is gone makes sure that the undo below runs without the view
        // that offered it.
        QTRY_VERIFY(!pane->briefingPanel()); // deleted a turn later
        QVERIFY(finish(fixture.undo->take()).succeeded());
        QCOMPARE(count(u"DELETE"_s, u"api/ai/dismiss"_s), 1);
        QVERIFY(fixture.store->item(seeds.drop));
        QVERIFY(fixture.service->briefings().dismissals.isEmpty());
    }

    void thePaneWithEverySectionInBothSchemes()
    {
        fixture.service->briefings().helpHint = true;
        fixture.store->listView().setSelection(std::nullopt);
        // The lambda returns an image, so it cannot use QVERIFY, which returns nothing from the
        // enclosing function. An empty image stands for a failure instead, and the callers check
        // for it.
        const auto draw = [this](ColorScheme scheme, const QString &name,
                                 const std::function<void()> &arrange) -> QImage {
            const QPalette started = QApplication::palette();
            QApplication::setPalette(qtPalette(scheme));
            // The guard puts the palette back on each way out, including the early returns. It
            // refers to the saved palette, which is declared before it and therefore still exists
            // when the guard runs.
            const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
            openPane(AIPaneTab::Briefing);
            // The match is case-sensitive: "Signed contract back from legal" is in focus, while a
            // title beginning with "Contract" and not using the word again would not be.
            pane->setFocusTest([](const Item &item) { return item.title.contains(u"contract"_s); });
            pane->resize(440, 1180);
            pane->show();
            if (!QTest::qWaitFor(
                    [this] { return pane->briefingPanel() && !pane->briefingPanel()->isLoading(); },
                    patienceMs))
                return {};
            // The page must have loaded before the arrangement runs, since it clicks cards or
            // answers findings on the panel. Whatever it sets off has to settle before the image
            // is taken.
            arrange();
            if (!windowSettled(fixture, *pane))
                return {};
            const QImage image = pane->grab().toImage();
            image.save(testsupport::renderPath(u"ai-"_s + name +
                                               (scheme == ColorScheme::Dark ? u"-dark.png"_s : u"-light.png"_s)));
            // The pane is removed while its own palette is still in force; the guard changes the
            // application's palette only after this.
            pane.reset();
            return image;
        };
        const auto openObservation = [this] {
            clickCard(pane->briefingPanel()->page(), u"observations"_s, u"greer-load"_s, CardAction::ToggleTasks);
        };
        const QImage light = draw(ColorScheme::Light, u"briefing"_s, openObservation);
        const QImage dark = draw(ColorScheme::Dark, u"briefing"_s, openObservation);
        QVERIFY(!light.isNull() && light != dark);
        // The sums can be compared because both images are drawn at the same size. The difference
        // alone would not show which of the two is the dark one.
        QVERIFY(lightness(dark) < lightness(light));

        // Everything answered, with a refusal in the notice banner.
        const auto answerAll = [this] {
            fixture.service->script(
                u"POST"_s, u"api/ai/briefing"_s,
                StandInScript::respond(StandInReply::json(
                    QJsonObject {{u"ok"_s, false},
                                 {u"reason"_s, u"no_credits"_s},
                                 {u"message"_s, u"You have no credits left this month."_s}},
                    402)));
            BriefingPanel *panel = pane->briefingPanel();
            finish(panel->run());
            FindingActions &actions = panel->actions();
            finish(actions.ignore(BriefingAction::Kind::Critical, seeds.critical));
            finish(actions.ignore(BriefingAction::Kind::Chase, seeds.chase));
            finish(actions.ignore(BriefingAction::Kind::Drop, seeds.drop));
            finish(actions.ignore(BriefingAction::Kind::Drop, seeds.gone));
            finish(actions.finish(BriefingAction::Kind::Observation, u"greer-load"_s, u"gotIt"_s));
            finish(actions.ignore(BriefingAction::Kind::Observation, u"no-dates"_s));
        };
        QVERIFY(!draw(ColorScheme::Light, u"closing"_s, answerAll).isNull());
        QVERIFY(!draw(ColorScheme::Dark, u"closing"_s, answerAll).isNull());
        // Every report has to be in before the dismissals are cleared, as a late one would add an
        // entry again. Without the clearing, the next pane could take its findings as already
        // answered, and the card checks below need them open.
        QVERIFY(requestsSettled(fixture));
        fixture.service->briefings().dismissals.clear();
        fixture.service->clearScripts();

        // The critical card holds every detail: source, late due day, stars, focus chip.
        QApplication::setPalette(qtPalette(ColorScheme::Light));
        openPane(AIPaneTab::Briefing);
        pane->setFocusTest([](const Item &item) { return item.title.contains(u"contract"_s); });
        pane->resize(440, 1180);
        pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
        QTRY_VERIFY(pane->briefingPanel() && !pane->briefingPanel()->isLoading());
        const QWidget *page = pane->briefingPanel()->page();
        const BriefingCard *critical = cardAbout(page, u"findings:critical"_s, seeds.critical);
        // The lookup gives null when there is no such card, so this check has to come before the
        // fields are read.
        QVERIFY(critical);
        QCOMPARE(critical->source, u"Greer Ashdown"_s);
        QVERIFY(critical->due.has_value());
        QVERIFY(critical->overdue);
        QVERIFY(critical->highPriority);
        QVERIFY(critical->focused);
        // Each detail has its place on the card, left to right, none overlapping.
        const BriefingCardList *list = cardsOf(page, u"findings:critical"_s);
        // The geometry is asked for row 0, with true marking it as the last row: the critical
        // section holds this one card, which is first and last at once.
        const CardGeometry shape =
            list->cardDelegate()->geometry(*critical, list->visualRect(list->cards()->index(0)), true);
        // The list is in the order the details must appear, since each one is compared with its
        // neighbour only. QRect::right() is the last column inside, so a rectangle at 10 with
        // width 20 ends at 29 and the next may start at 30.
        const QList<QRect> details {shape.source, shape.due, shape.stars, shape.chip};
        for (qsizetype i = 0; i < details.size(); ++i) {
            QVERIFY2(!details.at(i).isEmpty(), qPrintable(QString::number(i)));
            if (i > 0)
                QVERIFY(details.at(i - 1).right() < details.at(i).left());
        }
        QStringList labels;
        for (const CardButton &button : cardButtons(*critical))
            labels.append(button.label);
        QCOMPARE(labels, (QStringList {u"Flag it"_s, u"Ignore"_s}));
        labels.clear();
        // A chase finding has one button more than a critical one, Escalate, placed between the
        // action and Ignore.
        for (const CardButton &button : cardButtons(*cardAbout(page, u"findings:chase"_s, seeds.chase)))
            labels.append(button.label);
        QCOMPARE(labels, (QStringList {u"Chase"_s, u"Escalate"_s, u"Ignore"_s}));
        pane.reset();

        // These images are saved to be looked at and are not compared. One pane serves both per
        // scheme: first the Updates tab, then the help opened from the briefing.
        for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
            QApplication::setPalette(qtPalette(scheme));
            const QString suffix = scheme == ColorScheme::Dark ? u"-dark.png"_s : u"-light.png"_s;
            openPane(AIPaneTab::Updates);
            pane->resize(440, 700);
            pane->show();
            QVERIFY(windowSettled(fixture, *pane));
            pane->grab().save(testsupport::renderPath(u"ai-updates"_s + suffix));
            pane->setTab(AIPaneTab::Briefing);
            pane->helpButton()->click();
            QVERIFY(windowSettled(fixture, *pane));
            pane->grab().save(testsupport::renderPath(u"ai-help"_s + suffix));
            pane.reset();
        }
        QApplication::setPalette(qtPalette(ColorScheme::Light));
    }

private:
    void openPane(AIPaneTab tab)
    {
        // The new pane is built before the assignment destroys the old one. The callbacks capture
        // this test object, so the pane must not outlive it.
        pane = std::make_unique<AIPane>(
            fixture.context(), [this](std::optional<QDateTime> at) { later.append(at); },
            [this](McpSetupHelp::Destination destination) { opened.append(destination); },
            [this] { ++peopleShown; });
        pane->setInboxPane([](QWidget *parent) { return new QLabel(u"Shared with you"_s, parent); });
        pane->setReviewPane([this](const Proposal &proposal, std::function<void()> onLater, QWidget *,
                                   QWidget *parent) {
            ++reviewsBuilt;
            auto *review = new QWidget(parent);
            auto *putOff = new QPushButton(u"Later"_s, review);
            putOff->setAccessibleName(u"Later"_s);
            // The callback is copied into the connection, so it is still there after the builder
            // has returned. With the review as context, the connection ends together with that
            // widget.
            QObject::connect(putOff, &QPushButton::clicked, review, [onLater] { onLater(); });
            Q_UNUSED(proposal);
            return review;
        });
        pane->setCreditsPanel([this](QWidget *parent) {
            ++creditsBuilt;
            return new QWidget(parent);
        });
        // The tab is set last, when all the builders are in place, so that the tab's content can
        // be made with them.
        pane->setTab(tab);
    }

    void propose(const QString &stamp, const QString &title)
    {
        fixture.service->list().setProposal(
            QJsonObject {{u"created_at"_s, stamp}, {u"deltas"_s, QJsonArray {addLine(title)}}});
        finish(StoreTestAccess::refreshProposal(*fixture.store));
        // A failing QVERIFY leaves only this helper: the test is marked as failed, but its
        // remaining lines still run.
        QVERIFY(fixture.store->proposal());
    }

    int count(const QString &method, const QString &path) const
    {
        // Method and path must match exactly, and the count runs from the last time the log was
        // cleared, which is in init.
        int found = 0;
        for (const RecordedRequest &request : fixture.service->requests())
            found += request.method == method && request.path == path ? 1 : 0;
        return found;
    }

    static qint64 lightness(const QImage &image)
    {
        // Every third pixel in each direction is enough for a comparison. An image of 440 by 1180
        // pixels gives 147 columns and 394 rows, or 57,918 samples in place of about 519,000.
        qint64 sum = 0;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                sum += image.pixelColor(x, y).lightness();
        return sum;
    }

    // The fixture is declared before the pane, so if the object is destroyed with a pane still
    // there, the pane goes first.
    WindowFixture fixture;
    BriefingSeeds seeds;
    std::unique_ptr<AIPane> pane;
    QList<std::optional<QDateTime>> later;
    QList<McpSetupHelp::Destination> opened;
    int peopleShown = 0;
    // Raised by the builders in openPane. An unchanged count after a step means that the existing
    // widget was kept.
    int reviewsBuilt = 0;
    int creditsBuilt = 0;
};

ORVELLA_TEST_MAIN(TestAIPane)
#include "tst_aipane.moc"
