#include "app/window/sidepanes.h"

#include "app/account/connectionswindow.h"
#include "app/account/peoplepane.h"
#include "app/account/sharedinboxpane.h"
#include "app/ai/aipane.h"
#include "app/ai/creditspanel.h"
#include "app/ai/historyview.h"
#include "app/ai/tunepanel.h"
#include "app/context/windowcontext.h"
#include "app/editing/keptreview.h"
#include "app/editing/reviewpane.h"
#include "app/editing/rulesview.h"
#include "app/window/detailcolumn.h"
#include "app/window/mainwindowstate.h"
#include "model/briefingdays.h"
#include "model/focusterms.h"
#include "store/store.h"

#include <QPointer>
#include <QTimeZone>

#include <memory>

namespace orvella {

namespace {

QWidget *makeAIPane(DetailColumn &column, const std::shared_ptr<KeptReview> &kept)
{
    const WindowContext &ctx = column.context();
    MainWindowState &state = column.state();
    // The pane lives inside the column; only a review's closing may come
    // after the pane (and the window) went.
    const QPointer<DetailColumn> host(&column);
    auto *pane = new AIPane(
        ctx,
        [host](std::optional<QDateTime> stamp) {
            if (host)
                host->deferUpdate(std::move(stamp));
        },
        [&column](McpSetupHelp::Destination destination) { column.openFromSetup(destination); },
        [&column] { column.openPeople(); });

    pane->setBriefedTasks(&state.briefedTasks());
    pane->setInboxPane([&ctx, pane](QWidget *parent) {
        auto *inbox = new SharedInboxPane(ctx, parent);
        QObject::connect(inbox, &SharedInboxPane::loaded, pane, &AIPane::inboxLoaded);
        inbox->setSaidWhenEmptied([owner = QPointer<AIPane>(pane)] {
            return owner ? owner->emptyStateAfterAnswer() : QString();
        });
        return inbox;
    });
    pane->setReviewPane(
        [&ctx, kept](const Proposal &proposal, std::function<void()> onLater, QWidget *lead, QWidget *parent) {
            auto *review = new ReviewPane(
                ctx, proposal, [onLater = std::move(onLater)](const std::optional<QDateTime> &) { onLater(); },
                lead, parent);
            review->keepChoicesIn(kept);
            return review;
        });
    pane->setCreditsPanel([&ctx](QWidget *parent) { return new CreditsPanel(ctx, parent); });
    pane->setTunePanel([&ctx](QWidget *parent) { return new TunePanel(ctx, parent); });
    // The history view shows a past briefing itself, so the panel needs no
    // page of its own for one. The panel keeps the view: each visit reads the
    // list again while the rows held stay on screen.
    pane->setBriefingHistory(
        [&ctx](BriefingPanel &panel, QWidget *parent) {
            const QPointer<BriefingPanel> owner(&panel);
            auto *history = new BriefingHistoryView(
                ctx,
                [owner] {
                    if (owner)
                        owner->showLatest();
                },
                parent);
            QObject::connect(&panel, &BriefingPanel::historyOpened, history, &BriefingHistoryView::openHistory);
            return history;
        },
        {});
    Store &store = ctx.store;
    pane->setFocusTest(
        [&store](const Item &item) { return FocusMatch::isFocused(item, store.document().focus); });
    const Clock &clock = ctx.clock;
    pane->setStampFormat([&clock](const QDateTime &instant) {
        return BriefingDays::stamp(instant, clock.now(), QTimeZone::systemTimeZone());
    });

    pane->setTab(state.aiTab());
    QObject::connect(pane, &AIPane::tabPicked, &state, &MainWindowState::setAiTab);
    QObject::connect(&state, &MainWindowState::aiTabChanged, pane,
                     [pane, &state] { pane->setTab(state.aiTab()); });
    return pane;
}

} // namespace

void installSidePanes(DetailColumn &column, std::function<bool(std::function<void()>)> beforeSignOut)
{
    // A rule or a connection's name half written waits, as the editor does,
    // while another pane covers its pane, until it is made or let go.
    const KeptRuleDraft draft = std::make_shared<std::optional<RuleDraft>>();
    column.setPaneFactory(PaneScreen::Rules, [draft](DetailColumn &host) {
        auto *rules = new RulesView(host.context());
        rules->keepDraftIn(draft);
        return rules;
    });
    column.setPaneFactory(PaneScreen::People,
                          [](DetailColumn &host) { return new PeoplePane(host.context()); });
    column.setPaneFactory(PaneScreen::Connections, [name = std::make_shared<QString>(),
                                                    beforeSignOut = std::move(beforeSignOut)](DetailColumn &host) {
        auto *connections = new ConnectionsWindow(host.context(), host.context().router.connectionsAnchor());
        connections->keepNameIn(name);
        connections->setBeforeSignOut(beforeSignOut);
        return connections;
    });
    // The pane goes while another covers it; what the user decided in its
    // review stays for the window's life, carried over to a newer update,
    // until the update is answered or gone.
    auto kept = std::make_shared<KeptReview>();
    Store &store = column.context().store;
    QObject::connect(&store, &Store::proposalChanged, &column, [kept, &store] {
        if (!store.proposal())
            kept->forget();
    });
    column.setPaneFactory(PaneScreen::AI, [kept](DetailColumn &host) { return makeAIPane(host, kept); });
}

} // namespace orvella
