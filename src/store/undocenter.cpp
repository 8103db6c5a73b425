#include "store/undocenter.h"

using namespace Qt::StringLiterals;

namespace orvella {

UndoCenter::UndoCenter(std::chrono::milliseconds window, QObject *parent)
    : QObject(parent)
{
    m_expiry.setSingleShot(true);
    m_expiry.setTimerType(Qt::PreciseTimer);
    m_expiry.setInterval(window);
    // The timer belongs to this object, so an expiry can never outlive it, and
    // stopping it when a newer offer arrives keeps an old window from closing the new one.
    connect(&m_expiry, &QTimer::timeout, this, [this] {
        m_revert = nullptr;
        setOffer(std::nullopt);
    });
}

std::optional<QString> UndoCenter::message() const
{
    if (!m_offer)
        return std::nullopt;
    if (const auto *deletedOffer = std::get_if<Deleted>(&*m_offer))
        return u"Deleted \u201C"_s + deletedOffer->title + u"\u201D"_s;
    return std::get<Action>(*m_offer).message;
}

std::optional<UndoCenter::DeletedItem> UndoCenter::deleted() const
{
    if (!m_offer)
        return std::nullopt;
    if (const auto *deletedOffer = std::get_if<Deleted>(&*m_offer))
        return DeletedItem {deletedOffer->id, deletedOffer->title};
    return std::nullopt;
}

void UndoCenter::show(const QString &id, const QString &title)
{
    stand(Deleted {id, title}, nullptr);
}

void UndoCenter::propose(const QString &message, Revert revert)
{
    stand(Action {message}, std::move(revert));
}

QCoro::Task<> UndoCenter::take()
{
    Revert step = std::move(m_revert);
    clear();
    if (step)
        co_await step();
}

void UndoCenter::clear()
{
    m_expiry.stop();
    m_revert = nullptr;
    setOffer(std::nullopt);
}

void UndoCenter::hold()
{
    m_expiry.stop();
}

void UndoCenter::stand(Offer offer, Revert revert)
{
    m_revert = std::move(revert);
    // Started before the offer is told, so one told may hold it.
    m_expiry.start();
    setOffer(std::move(offer));
}

void UndoCenter::setOffer(std::optional<Offer> offer)
{
    if (m_offer == offer)
        return;
    m_offer = std::move(offer);
    Q_EMIT offerChanged();
}

} // namespace orvella
