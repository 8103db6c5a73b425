#pragma once

// The second block of the Tune tab: the findings the user already acted on,
// which the briefing leaves alone for a while, each with a button to let it
// come back. Read from the service each time the tab is shown.

#include "api/briefingrecords.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace orvella {

class ClientFactory;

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

private:
    void rebuild();
    QWidget *row(const HandledFinding &finding, QWidget *parent);

    const ClientFactory &m_clients;
    QVBoxLayout *m_state;
    std::optional<QList<HandledFinding>> m_handled;
    bool m_handledFailed = false;
    std::optional<QString> m_removing;
};

} // namespace orvella
