#pragma once

// The briefing panel's two pages about past briefings: the list the service
// keeps, and one past briefing with what it raised and what became of each
// finding. Read only; nothing here answers a finding.

#include "api/briefingrecords.h"
#include "app/context/windowcontext.h"
#include "model/briefingkind.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace orvella {

class HistoryListModel;

class BriefingHistoryView : public QWidget
{
    Q_OBJECT

public:
    enum class Page { History, Past };

    // `onLatest` is the back link to the latest briefing. Keep one view for
    // as long as the briefing panel lives: it holds the list between visits.
    // It has no scroll area of its own: the panel's column scrolls it.
    BriefingHistoryView(const WindowContext &context, std::function<void()> onLatest,
                        QWidget *parent = nullptr);

    // The footer link of the latest briefing: the history page, and a new
    // read of it, whose answer lands even if the page is left meanwhile.
    void openHistory();
    // A row of the list: one briefing's page. Nothing is read.
    void openPast(const Briefing &briefing);
    // The back link of a past page: the list held, not read again.
    void backToHistory();

    QCoro::Task<> loadHistory();

    Page page() const { return m_page; }
    const QList<Briefing> &history() const { return m_history; }
    bool historyFailed() const { return m_historyFailed; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild();
    // A fresh, empty column beside the shown one (`old`), which goes once
    // the event that asked for it (a click inside it, say) has been handled.
    QVBoxLayout *renew();
    void retire(QWidget *old);
    // Puts the keyboard on what the new page shows: the row it stood on, the
    // control of that name, or the page's own landing place.
    void landKeyboard(const QString &control);
    void sayPage();
    void buildHistory(QVBoxLayout *column);
    void buildPast(QVBoxLayout *column, const Briefing &briefing);
    QWidget *findingSection(const QString &title, BriefingAction::Kind kind, const QList<BriefingFinding> &findings,
                            QWidget *parent);
    QWidget *observationSection(const QList<BriefingObservation> &observations, QWidget *parent);
    QString dayLabel(const QString &localDay) const;

    WindowContext m_context;
    std::function<void()> m_onLatest;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_body;
    HistoryListModel *m_rows;
    Page m_page = Page::History;
    std::optional<Briefing> m_past;
    QList<Briefing> m_history;
    bool m_historyFailed = false;
    bool m_loading = false;
    // A page was asked for and the keyboard has yet to reach its landing
    // place: the list's rows may come only with its read.
    bool m_landing = false;
    // The briefing of the row the keyboard stands on (or last opened), so a
    // list built again, or come back to, has the keyboard on it.
    QString m_rowBriefing;
};

} // namespace orvella
