#pragma once

// A briefing as the service sends it: its findings about single items and
// its observations about patterns; the answers the user gave to findings;
// and the schedule of the daily briefing.

#include "api/replytimestamps.h"
#include "model/briefingkind.h"
#include "model/cappedtext.h"
#include "model/wirejson.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace orvella {

// "critical", "chase", "drop", "observation"; read from text with fromRawValue.
using FindingKind = BriefingAction::Kind;

// A critical, chase or drop finding about one item.
struct BriefingFinding
{
    QString itemId; // its identity
    QString why;
    std::optional<QString> disposition {}; // how the user answered it; none while unanswered

    const QString &id() const { return itemId; }

    static constexpr std::string_view wireName = "BriefingFinding";
    static constexpr auto fields = std::tuple {
        field("item_id", &BriefingFinding::itemId),
        field<ParagraphText>("why", &BriefingFinding::why),
        field("disposition", &BriefingFinding::disposition),
    };
};

// A remark about a pattern, with the items it was drawn from.
struct BriefingObservation
{
    QString slug; // its identity and its dismissal target
    QString text;
    std::optional<QString> disposition {};
    QList<QString> itemIds; // may be empty

    const QString &id() const { return slug; }

    static constexpr std::string_view wireName = "BriefingObservation";
    static constexpr auto fields = std::tuple {
        field("slug", &BriefingObservation::slug),
        field<ParagraphText>("text", &BriefingObservation::text),
        field("disposition", &BriefingObservation::disposition),
        field("item_ids", &BriefingObservation::itemIds),
    };
};

struct BriefingBody
{
    QString headline;
    QList<BriefingFinding> critical;
    QList<BriefingFinding> chase;
    QList<BriefingFinding> drop;
    QList<BriefingObservation> observations;

    // Nothing found at all; the headline plays no part.
    bool isEmpty() const
    {
        return critical.isEmpty() && chase.isEmpty() && drop.isEmpty() && observations.isEmpty();
    }

    static constexpr std::string_view wireName = "BriefingBody";
    static constexpr auto fields = std::tuple {
        field<ParagraphText>("headline", &BriefingBody::headline),
        field("critical", &BriefingBody::critical),
        field("chase", &BriefingBody::chase),
        field("drop", &BriefingBody::drop),
        field("observations", &BriefingBody::observations),
    };
};

struct Briefing
{
    QString id; // its identity; the briefing id of dismissals
    QDateTime createdAt;
    QString localDay; // "yyyy-MM-dd", kept as text
    std::optional<qint64> itemsSent {};
    std::optional<BriefingBody> body {}; // none when the service wrote no content

    static constexpr std::string_view wireName = "Briefing";
    static constexpr auto fields = std::tuple {
        field("id", &Briefing::id),
        field<BriefingTimestamp>("created_at", &Briefing::createdAt),
        field("local_day", &Briefing::localDay),
        field<CountNumber>("items_sent", &Briefing::itemsSent),
        field("body", &Briefing::body),
    };
};

// The latest briefing, if any, with the two flags that come with it.
struct BriefingRead
{
    std::optional<Briefing> briefing;
    bool helpHint = false;
    bool unread = false;

    friend bool operator==(const BriefingRead &, const BriefingRead &) = default;
};

// The service declined to write a briefing; `message` is the sentence to show.
class BriefingRefused : public std::exception
{
public:
    BriefingRefused(QString reason, QString message);

    const QString &reason() const { return m_reason; }
    const QString &message() const { return m_message; }
    bool isNothingToDo() const { return m_reason == u"nothing_to_do"; }

    const char *what() const noexcept override { return m_utf8.constData(); }

    friend bool operator==(const BriefingRefused &a, const BriefingRefused &b)
    {
        return a.m_reason == b.m_reason && a.m_message == b.m_message;
    }

private:
    QString m_reason;
    QString m_message;
    QByteArray m_utf8;
};

// An answer the user gave to a finding, as the service keeps it.
struct HandledFinding
{
    QString target; // an item id, or an observation's slug
    QString finding; // the finding kind's text
    QString label; // the line to show for it
    bool approximate;
    QString createdAt; // the service's text, not read as a time here

    // "<target>:<finding>", e.g. "i-4:drop".
    QString id() const { return target + u':' + finding; }

    static constexpr std::string_view wireName = "HandledFinding";
    static constexpr auto fields = std::tuple {
        field("target", &HandledFinding::target),        field("finding", &HandledFinding::finding),
        field<ParagraphText>("label", &HandledFinding::label),          field("approximate", &HandledFinding::approximate),
        field("created_at", &HandledFinding::createdAt),
    };
};

// The schedule of the daily briefing.
struct AISettings
{
    std::optional<QString> timezone {};
    std::optional<qint64> scheduleHour {}; // none while no time is set
    bool briefingEnabled;

    static constexpr std::string_view wireName = "AISettings";
    static constexpr auto fields = std::tuple {
        field("timezone", &AISettings::timezone),
        field("schedule_hour", &AISettings::scheduleHour),
        field("briefing_enabled", &AISettings::briefingEnabled),
    };
};

// What a settings change does to the briefing hour: leaves it alone (nothing
// about it is sent), clears it (sent as null) or sets it.
class HourChange
{
public:
    static HourChange keep() { return HourChange(false, std::nullopt); }
    static HourChange clear() { return HourChange(true, std::nullopt); }
    static HourChange set(qint64 hour) { return HourChange(true, hour); }

    bool isGiven() const { return m_given; }
    // The new hour; none when it is cleared (or left alone).
    const std::optional<qint64> &hour() const { return m_hour; }

private:
    HourChange(bool given, std::optional<qint64> hour)
        : m_given(given)
        , m_hour(hour)
    {
    }

    bool m_given;
    std::optional<qint64> m_hour;
};

} // namespace orvella
