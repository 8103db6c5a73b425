#pragma once

#include "app/context/windowcontext.h"
#include "app/editing/reviewlinelist.h"
#include "app/editing/reviewmodel.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPersistentModelIndex>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QListView;
class QMenu;
class QModelIndex;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVariantAnimation;

namespace orvella {

class AIEdgeGlow;
class KeptReview;
class MotionDriver;
class ReviewHeader;
class Store;
class SuggestionRowDelegate;
class SuggestionRowModel;

// Where the user decides on the agent's pending update: every line starts
// accepted; the user strikes what they do not want, may retype the title of
// a suggested new task, and answers the whole update at once. "Later" puts
// it aside unanswered.
//
// One pane serves one update: the host builds a new pane when an update with
// another creation time arrives, and keeps this one (with the user's choices)
// while the same update is delivered again. The lines follow the live list:
// a line whose item or rule leaves the list moves to the skipped note.
class ReviewPane : public QWidget
{
    Q_OBJECT

public:
    // Hides the pane and leaves the update pending; given the update's creation time.
    using LaterCallback = std::function<void(const std::optional<QDateTime> &createdAt)>;

    // How long a line takes to look struck or restored.
    static constexpr std::chrono::milliseconds strikeEase {150};

    // `lead`, if any, is shown above the lines and scrolls with them.
    ReviewPane(const WindowContext &context, Proposal proposal, LaterCallback onLater,
               QWidget *lead = nullptr, QWidget *parent = nullptr);
    ~ReviewPane() override;

    // The update this pane reviews; the host compares its creation time.
    const Proposal &proposal() const { return m_review.proposal(); }
    const ReviewModel &review() const { return m_review; }
    bool isBusy() const { return m_busy; }
    bool isHelping() const { return m_helping; }

    // For the tests and the host's keyboard handling.
    QListView *list() const { return m_list; }
    // The one scroll of the lines and what stands above them.
    QScrollArea *scroller() const { return m_scroller; }
    SuggestionRowModel *rows() const { return m_rows; }
    SuggestionRowDelegate *rowDelegate() const { return m_delegate; }
    ReviewHeader *header() const { return m_header; }
    QPushButton *primaryButton() const { return m_primary; }
    QPushButton *laterButton() const { return m_later; }
    AIEdgeGlow *glow() const { return m_glow; }

    // Takes up the choices `kept` holds for this update and keeps every
    // later choice there, for the next review of it after this pane goes.
    void keepChoicesIn(std::shared_ptr<KeptReview> kept);

    void toggleStruck(const QString &id);
    void setEdit(const QString &id, const QString &title);
    void setHelping(bool helping);
    // The primary button's action.
    void apply();
    void later();
    // The menu of the line at `index` (Reject or Undo), as the Menu key or
    // Shift+F10 opens it for the current line; null for a note. The caller
    // shows it.
    QMenu *menuFor(const QModelIndex &index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showLine(const QModelIndex &index);
    // The current line alone has its title field open, when it has one.
    void followField();
    // A click on a line's drawn title field puts the keyboard in it, at the
    // place clicked.
    bool enterField(const QModelIndex &index, const QPoint &at);
    void showMenuFor(const QModelIndex &index, const QPoint &globalPosition, bool byKeyboard);
    void refresh();
    // The help page, made on first use.
    QWidget *helpPage();
    void setBusy(bool busy);
    void restyle();
    QCoro::Task<> submit(ReviewSubmission submission);

    Store &m_store;
    ReviewModel m_review;
    std::shared_ptr<KeptReview> m_kept;
    LaterCallback m_onLater;
    bool m_busy = false;
    bool m_helping = false;
    ReviewSnapshot::Tint m_tint = ReviewSnapshot::Tint::Accent;

    QStackedWidget *m_pages;
    QWidget *m_helpPage = nullptr;
    ReviewHeader *m_header;
    ReviewLineList *m_list;
    QScrollArea *m_scroller = nullptr;
    SuggestionRowModel *m_rows;
    SuggestionRowDelegate *m_delegate;
    QPushButton *m_later;
    QPushButton *m_primary;
    AIEdgeGlow *m_glow;
    const MotionDriver &m_motion;
    // A line's strike or restore eases in over this.
    QVariantAnimation *m_strikeEase;
    QPersistentModelIndex m_fieldLine;
};

} // namespace orvella
