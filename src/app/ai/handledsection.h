#pragma once

// The second block of the Tune tab: the findings the user already acted on,
// which the briefing leaves alone for a while, each with a button to let it
// come back. Read from the service each time the tab is shown.

#include "api/briefingrecords.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

namespace orvella {

class ClientFactory;
class HandledListModel;
class ToneLabel;
class TuneListView;

class HandledSection : public QWidget
{
    Q_OBJECT

public:
    explicit HandledSection(const ClientFactory &clients, QWidget *parent = nullptr);

    // A list already shown stays while the new one is read.
    QCoro::Task<> loadHandled();
    // Asks the service to forget the answer; the row goes once it has.
    QCoro::Task<> undo(HandledFinding finding);

    const std::optional<QList<HandledFinding>> &handled() const { return m_handled; }
    bool handledFailed() const { return m_handledFailed; }
    const std::optional<QString> &removing() const { return m_removing; }
    TuneListView *findingList() const { return m_list; }

private:
    void refresh();

    const ClientFactory &m_clients;
    HandledListModel *m_rows;
    ToneLabel *m_failed;
    QWidget *m_loading;
    ToneLabel *m_empty;
    QWidget *m_box;
    TuneListView *m_list;
    std::optional<QList<HandledFinding>> m_handled;
    bool m_handledFailed = false;
    std::optional<QString> m_removing;
};

} // namespace orvella
