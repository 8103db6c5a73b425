#pragma once

#include "api/sharerecords.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

namespace orvella {

class APIClient;
class ClientFactory;
class PeopleRowList;
class Store;
class ToneLabel;
struct WindowContext;

// What connected people have sent: tasks to accept or decline, and tasks the
// user sent that came back as done, to agree with or not. Loads each time it
// is shown; with nothing waiting (or nothing to be had) it shows nothing at
// all. Each answer runs to its end even when the pane goes: it reloads the
// entries and then brings the store up to date without announcing it.
//
// The host sets the insets around it (16 at the sides, 10 on top).
class SharedInboxPane : public QWidget
{
    Q_OBJECT

public:
    SharedInboxPane(Store &store, ClientFactory &clients, QWidget *parent = nullptr);
    SharedInboxPane(const WindowContext &context, QWidget *parent = nullptr);
    ~SharedInboxPane() override;

    const std::optional<ShareInbox> &inbox() const { return m_inbox; }
    // The entries whose answer is under way; their buttons are off.
    const QSet<QString> &answering() const { return m_answering; }
    const std::optional<QString> &refusal() const { return m_refusal; }
    PeopleRowList *cards() const { return m_cards; }

    QCoro::Task<> load();

    // Said after the answer that leaves nothing waiting, in the same notice
    // (what the host shows in the inbox's place): two notices at once, a
    // reader keeps only the last.
    void setSaidWhenEmptied(std::function<QString()> words) { m_saidWhenEmptied = std::move(words); }

    void accept(const QString &id);
    void decline(const QString &id);
    void markDone(const QString &id);
    void notYet(const QString &id);

Q_SIGNALS:
    // The entries came from the service (or could not be had): whether any wait.
    void loaded(bool waiting);

protected:
    void showEvent(QShowEvent *event) override;

private:
    using Answer = std::function<QCoro::Task<>(APIClient &)>;
    // What a reader hears of an answer, from the store once the list shows it.
    using Said = std::function<std::optional<QString>(const Store &)>;

    // `done` is said once the answer has gone through and the list shows it.
    void act(const QString &id, Answer answer, Said done);
    static QCoro::Task<> answer(QPointer<SharedInboxPane> self, Store &store, ClientFactory &clients,
                                QString id, Answer send, Said done);
    std::optional<QString> incomingTitle(const QString &id) const;
    Said standingOf(const QString &id) const;
    static QCoro::Task<std::optional<ShareInbox>> fetch(ClientFactory &clients);
    // Takes a loaded inbox unless a load started later has already landed.
    void take(quint64 ticket, std::optional<ShareInbox> inbox);
    void pressed(const QString &id, int action);
    void showState();

    Store &m_store;
    ClientFactory &m_clients;
    std::optional<ShareInbox> m_inbox;
    QSet<QString> m_answering;
    std::optional<QString> m_refusal;
    quint64 m_loads = 0;
    quint64 m_landed = 0;
    std::function<QString()> m_saidWhenEmptied;

    ToneLabel *m_heading = nullptr;
    ToneLabel *m_refusalLine = nullptr;
    PeopleRowList *m_cards = nullptr;
};

} // namespace orvella
