#pragma once

// The Briefings tab: reads the latest briefing when it is built and when the
// user asks, asks the service for a new one, and holds what the briefing
// pages show and change. It lives only while the tab shows it: every visit
// builds a new panel, which reads the briefing again.

#include "api/briefingrecords.h"
#include "app/context/windowcontext.h"
#include "model/briefingaction.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace orvella {

class FindingActions;
class BriefedTasks;
class Item;
struct Palette;

class BriefingPanel : public QWidget
{
    Q_OBJECT

public:
    enum class Mode {
        Latest, // the latest briefing
        History, // the list of past briefings
        Past, // one past briefing, read-only
    };

    // Builds the history list or a past briefing's page. The panel keeps a
    // past page until its mode changes, and the history page for as long as
    // it lives: each visit shows the one built first (with what it holds)
    // and announces itself with historyOpened().
    using PageFactory = std::function<QWidget *(BriefingPanel &panel, QWidget *parent)>;
    using FocusTest = std::function<bool(const Item &)>;
    using StampFormat = std::function<QString(const QDateTime &)>;

    static inline const QString runningNotice = QStringLiteral(
        "Reading your list. It takes about half a minute \u2014 you can close this and come back.");
    static inline const QString failedNotice = QStringLiteral("That didn't work. Try again in a moment.");

    // The pages and helpers other screens provide, given as the panel is
    // made so that its first page is built once, with all of them.
    struct Parts
    {
        PageFactory history;
        PageFactory past;
        FocusTest focused;
        StampFormat stamp;
        BriefedTasks *briefed = nullptr;
    };

    // Starts reading the latest briefing at once.
    explicit BriefingPanel(const WindowContext &ctx, QWidget *parent = nullptr);
    BriefingPanel(const WindowContext &ctx, Parts parts, QWidget *parent = nullptr);
    ~BriefingPanel() override;

    const std::optional<Briefing> &briefing() const { return m_briefing; }
    // What a reader hears as an asked-for briefing comes onto the page: its
    // time and the headings it shows.
    QString landedNotice() const;
    // What a reader hears as an answered card leaves the page: the card's
    // title and the answer in the words the briefing's records use.
    static QString answeredNotice(const QString &title, const QString &word);
    bool isLoading() const { return m_loading; }
    bool loadFailed() const { return m_loadFailed; }
    // A request is under way, or the store is watching for the briefing it asked for.
    bool isRunning() const;
    bool helpHint() const { return m_helpHint; }
    const std::optional<QString> &notice() const { return m_notice; }
    const QSet<QString> &expanded() const { return m_expanded; }
    FindingActions &actions() { return *m_actions; }
    const FindingActions &actions() const { return *m_actions; }

    Mode mode() const { return m_mode; }
    const std::optional<Briefing> &pastBriefing() const { return m_past; }
    void showLatest();
    // Only with a history page (setHistoryPage); the footer offers it then.
    void showHistory();
    void showPast(Briefing briefing);

    // The pages and helpers other screens provide.
    void setHistoryPage(PageFactory history, PageFactory past);
    void setFocusTest(FocusTest test);
    void setStampFormat(StampFormat format);
    // Where the window keeps the briefing's tasks as first shown.
    void setBriefedTasks(BriefedTasks *briefed);

    // Reads the latest briefing, or takes `read` when the store has just
    // read it; the load started last owns the result.
    QCoro::Task<> load(std::optional<BriefingRead> read = std::nullopt);
    static bool namesTasksNotInList(const Briefing &briefing, const Store &store);
    // Asks the service to write a briefing, then lets the store watch for it.
    QCoro::Task<> run();

    // The page on screen (rebuilt on every change).
    QWidget *page() const { return m_page; }
    // How many latest pages the panel has built since it was made.
    int latestPagesBuilt() const { return m_latestPagesBuilt; }

Q_SIGNALS:
    // The page was rebuilt.
    void pageRebuilt();
    // The history page came on screen through showHistory().
    void historyOpened();

protected:
    void changeEvent(QEvent *event) override;

private:
    // A card by its section and what it answers for.
    struct CardPlace
    {
        QString section;
        QString target;
    };
    // The cards a reader can answer, in reading order, and which of them
    // had the keyboard.
    struct CardFocus
    {
        QList<CardPlace> cards;
        qsizetype at;
    };

    void rebuild();
    std::optional<CardFocus> cardFocus() const;
    void restoreCardFocus(const CardFocus &focus);
    // The name of the control of the page with the keyboard, if any; and
    // that control's place on a new page.
    QString controlWithKeyboard() const;
    void restoreControlFocus(const QString &name);
    void keepKeyboardOnPage();
    // Rebuilds for a change of the answers, and follows a drop taken back.
    void followAnswers();
    // Takes the page off the panel.
    void retire(QWidget *page);
    QWidget *latestPage();
    // The latest page's blocks under its run row.
    void addLatestBlocks(QVBoxLayout *blocks, const Palette &palette);
    QString stampOf(const Briefing &briefing) const;
    // The blocks of the latest page.
    QWidget *runRow(const Palette &palette, QWidget *parent);
    // Shows in `bar` (a run row) whether a briefing is being asked for.
    void showRunState(QWidget &bar, const Palette &palette);
    // With the keyboard in the latest page's run row, that page is filled
    // anew around the row, which stays: a new row would take the keyboard
    // and be heard again at every change while a briefing is written.
    bool refillAroundRunRow();
    QWidget *noticeBanner(const QString &text, QWidget *parent);
    QWidget *failureLine(const Palette &palette, QWidget *parent);
    QWidget *loadingRow(const Palette &palette, QWidget *parent);
    QWidget *noBriefingYet(const Palette &palette, QWidget *parent);
    QWidget *allClear(const Palette &palette, QWidget *parent);
    QWidget *footer(const Palette &palette, QWidget *parent);
    void addBriefing(QVBoxLayout *page, const Briefing &briefing, const Palette &palette);
    void sayAnswered(BriefingAction::Kind kind, const QString &target, const QString &word);
    void toggleTasks(const QString &slug);
    void startLoad();

    WindowContext m_ctx;
    FindingActions *m_actions;
    QScrollArea *m_scroll;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_keptHistory;

    Mode m_mode = Mode::Latest;
    std::optional<Briefing> m_past;
    std::optional<Briefing> m_briefing;
    bool m_loading = true;
    bool m_loadFailed = false;
    bool m_running = false;
    bool m_helpHint = false;
    std::optional<QString> m_notice;
    // A request went through: the briefing it asked for is newer than this
    // (any briefing at all when there was none), and "reading" is said until
    // a read brings it.
    std::optional<std::optional<QDateTime>> m_awaited;
    QSet<QString> m_expanded;
    quint64 m_loadGeneration = 0;

    PageFactory m_historyPage;
    PageFactory m_pastPage;
    FocusTest m_focused;
    StampFormat m_stamp;
    BriefedTasks *m_briefed = nullptr;
    bool m_rebuilding = false;
    int m_latestPagesBuilt = 0;
    // A control that was off when its page was rebuilt lent the keyboard to
    // the next control of its row.
    QString m_keyboardLentBy;
    QString m_keyboardLentTo;
    // The control the next page takes the keyboard on, in place of the one
    // of the same name as it had (back from the past briefings, their link).
    QString m_keyboardGoesTo;
    // The cards being answered, by their answer's key, until the answer is
    // recorded: each one's title, and whether its task was in the list then.
    struct Answering
    {
        QString title;
        bool taskListed = false;
    };
    QHash<QString, Answering> m_answering;
    // The targets of the drops answered here, by their answer's key.
    QHash<QString, QString> m_dropped;
};

} // namespace orvella
