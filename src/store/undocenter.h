#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

namespace orvella {

// The model behind the undo bar: at most one offer to undo the user's last
// destructive step, withdrawn when its window ends.
class UndoCenter : public QObject
{
    Q_OBJECT

public:
    struct DeletedItem
    {
        QString id;
        QString title;
        friend bool operator==(const DeletedItem &, const DeletedItem &) = default;
    };

    // An item was deleted; undoing it is the caller's restore, not a stored step.
    struct Deleted
    {
        QString id;
        QString title;
        friend bool operator==(const Deleted &, const Deleted &) = default;
    };

    // Some other step was taken; taking the offer runs its revert step.
    struct Action
    {
        QString message;
        friend bool operator==(const Action &, const Action &) = default;
    };

    using Offer = std::variant<Deleted, Action>;
    using Revert = std::function<QCoro::Task<>()>;

    explicit UndoCenter(std::chrono::milliseconds window, QObject *parent = nullptr);

    const std::optional<Offer> &offer() const { return m_offer; }
    std::optional<QString> message() const;
    std::optional<DeletedItem> deleted() const;

    void show(const QString &id, const QString &title);
    void propose(const QString &message, Revert revert);
    // Withdraws the offer first, so the bar closes at once and a second take finds nothing.
    QCoro::Task<> take();
    void clear();
    // The offer standing now stays until it is taken, replaced or cleared,
    // whatever time passes.
    void hold();

Q_SIGNALS:
    void offerChanged();

private:
    void stand(Offer offer, Revert revert);
    void setOffer(std::optional<Offer> offer);

    std::optional<Offer> m_offer;
    Revert m_revert;
    QTimer m_expiry;
};

} // namespace orvella
