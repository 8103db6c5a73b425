#pragma once

#include "api/smartinsertrecords.h"
#include "model/item.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace orvella {

// A task from words the user has spoken: Smart Add may draft it within a
// short time, or the words themselves become its title. It recognises no
// speech and stores nothing; the caller hands in the words and the request.
namespace SpokenAdd {

// How long the service has to answer.
inline constexpr std::chrono::milliseconds defaultBudget {3000};

struct Fields
{
    QString title;
    std::optional<QString> note;
    std::optional<QString> source; // the person the task involves
    Section section = Section::Action;
    std::optional<QDate> due;
    Priority priority = Priority::Medium;
    QList<ItemLink> links;

    friend bool operator==(const Fields &, const Fields &) = default;
};

// Raised when the answer is no longer wanted; a request should stop when it fires.
class Cancellation : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    bool isRequested() const { return m_requested; }
    void request();

Q_SIGNALS:
    void requested();

private:
    bool m_requested = false;
};

// Performs the Smart Add request for the text; it may throw.
using Call = std::function<QCoro::Task<SmartInsertOutcome>(QString text, const Cancellation &cancellation)>;

// The draft's fields when its title is more than white space, else the
// spoken words as the title, untouched, with nothing else.
Fields fields(const QString &spoken, const std::optional<SmartDraft> &draft);

// The draft Smart Add makes of the first 1000 characters of the words, when
// it answers with one within `budget` (`defaultBudget` unless a caller needs another); none offline (nothing
// is asked), on a refusal, an error or a late answer. A late request is cancelled and has wound up by the
// time this returns.
QCoro::Task<std::optional<SmartDraft>> enrich(QString spoken, bool isOffline,
                                              std::chrono::milliseconds budget, Call call);

} // namespace SpokenAdd

} // namespace orvella
