/*
 * Keeps a list in memory as JSON objects and hands it out as one document. Items and rules enter
 * through the seeding methods, which fill in absent fields and append, so the document shows them
 * in seeding order. findItem() and findRule() return pointers for changing what is stored, while
 * item() and rule() return copies. Time stamps come from now(), which follows the given clock if
 * there is one. A proposal is held beside the list and is not part of document().
 */
#include "standinlist.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace orvella::testsupport {

namespace {

QJsonArray toArray(const QList<QJsonObject> &objects)
{
    QJsonArray array;
    for (const QJsonObject &object : objects)
        array.append(object);
    return array;
}

// Looks for the key, not at its value, so a field the caller set to null stays null.
void fillIn(QJsonObject &object, const QString &key, const QJsonValue &value)
{
    if (!object.contains(key))
        object.insert(key, value);
}

// Works on const and non-const lists and returns a pointer of matching constness to the first
// object with the id. It points into the list, so adding or removing entries can leave it
// dangling.
template<typename List>
auto *findById(List &list, const QString &id)
{
    for (auto &object : list) {
        if (object.value(u"id"_s).toString() == id)
            return &object;
    }
    // Both returns must deduce the same type, hence the cast. decltype does not run first(), so an
    // empty list is fine here.
    return static_cast<decltype(&list.first())>(nullptr);
}

std::optional<QJsonObject> copyOf(const QJsonObject *object)
{
    return object ? std::optional<QJsonObject>(*object) : std::nullopt;
}

} // namespace

StandInList::StandInList(const Clock *clock)
    : m_clock(clock)
{
}

QString StandInList::now() const
{
    const QDateTime instant = m_clock ? m_clock->now() : QDateTime::currentDateTimeUtc();
    // Converting to UTC gives stamps one shape, such as 2026-03-10T07:00:00.000Z, whatever zone
    // the clock answers in. StandInBriefings::seed() cuts the day from the first ten characters of
    // such a stamp.
    return instant.toUTC().toString(Qt::ISODateWithMs);
}

QJsonObject StandInList::document() const
{
    return QJsonObject {
        {u"schema_version"_s, 1},
        {u"items"_s, toArray(m_items)},
        {u"rejections"_s, toArray(m_rejections)},
        {u"rules"_s, toArray(m_rules)},
        {u"suppressions"_s, toArray(m_suppressions)},
        {u"focus"_s, QJsonArray::fromStringList(m_focus)},
        {u"settings"_s, QJsonObject {{u"hide_done"_s, m_hideDone}}},
    };
}

QJsonObject StandInList::seedItem(QJsonObject fields)
{
    // The default is worked out before fillIn() looks for the key, so newItemId() runs even when
    // the caller supplies an id.
    fillIn(fields, u"id"_s, newItemId());
    fillIn(fields, u"title"_s, u"Untitled"_s);
    fillIn(fields, u"section"_s, u"action"_s);
    fillIn(fields, u"channel"_s, u"self"_s);
    fillIn(fields, u"priority"_s, u"medium"_s);
    fillIn(fields, u"links"_s, QJsonArray {});
    fillIn(fields, u"status"_s, u"open"_s);
    fillIn(fields, u"origin"_s, u"user"_s);
    fillIn(fields, u"created_at"_s, now());
    m_items.append(fields);
    return fields;
}

QJsonObject StandInList::seedRule(QJsonObject fields)
{
    // One stamp serves both dates, so a new rule has equal created_at and updated_at; two calls to
    // now() could differ by a millisecond.
    const QString stamp = now();
    fillIn(fields, u"id"_s, newRuleId());
    fillIn(fields, u"status"_s, u"active"_s);
    fillIn(fields, u"action"_s, u"exclude"_s);
    fillIn(fields, u"match"_s, QJsonObject {{u"op"_s, u"all"_s}, {u"conditions"_s, QJsonArray {}}});
    fillIn(fields, u"params"_s, QJsonObject {});
    fillIn(fields, u"reason"_s, QString());
    fillIn(fields, u"origin"_s,
           QJsonObject {{u"from"_s, u"manual"_s}, {u"rejection_ids"_s, QJsonArray {}}, {u"count"_s, 0}});
    fillIn(fields, u"created_by"_s, u"user"_s);
    fillIn(fields, u"created_at"_s, stamp);
    fillIn(fields, u"updated_at"_s, stamp);
    fillIn(fields, u"apply_count"_s, 0);
    m_rules.append(fields);
    return fields;
}

QJsonObject *StandInList::findItem(const QString &id)
{
    return findById(m_items, id);
}

QJsonObject *StandInList::findRule(const QString &id)
{
    return findById(m_rules, id);
}

std::optional<QJsonObject> StandInList::item(const QString &id) const
{
    return copyOf(findById(m_items, id));
}

std::optional<QJsonObject> StandInList::rule(const QString &id) const
{
    return copyOf(findById(m_rules, id));
}

void StandInList::seedDemo()
{
    // Due days count from the system's local date, not from m_clock: on 2026-03-10, day(3) is
    // 2026-03-13 and day(-1) is 2026-03-09.
    const QDate today = QDate::currentDate();
    const auto day = [&](int offset) {
        return today.addDays(offset).toString(Qt::ISODate);
    };

    seedItem({{u"title"_s, u"Send the quarterly numbers to Dana"_s},
              {u"section"_s, u"action"_s},
              {u"priority"_s, u"high"_s},
              {u"due"_s, day(0)},
              {u"source"_s, u"Dana"_s},
              {u"flagged"_s, true}});
    seedItem({{u"title"_s, u"Book the venue for the offsite"_s},
              {u"section"_s, u"action"_s},
              {u"due"_s, day(3)},
              {u"links"_s,
               QJsonArray {QJsonObject {{u"label"_s, u"Venue list"_s},
                                        {u"url"_s, u"https://example.com/venues"_s}}}}});
    seedItem({{u"title"_s, u"Renew the parking permit"_s},
              {u"section"_s, u"action"_s},
              {u"priority"_s, u"low"_s},
              {u"due"_s, day(-1)}});
    seedItem({{u"title"_s, u"Legal to come back on the contract"_s},
              {u"section"_s, u"waiting"_s},
              {u"channel"_s, u"email"_s},
              {u"source"_s, u"Legal"_s},
              {u"shared"_s, QJsonObject {{u"with"_s, u"Robin"_s}, {u"state"_s, u"pending"_s}}}});
    seedItem({{u"title"_s, u"Design review notes"_s},
              {u"section"_s, u"note"_s},
              {u"channel"_s, u"meeting"_s},
              {u"note"_s, u"Keep the header compact.\nRevisit colours next week."_s}});
    // The only finished item of the set; starting from an empty list, the demo leaves five open
    // ones.
    seedItem({{u"title"_s, u"Order new badges"_s},
              {u"section"_s, u"action"_s},
              {u"status"_s, u"done"_s},
              {u"completed_at"_s, now()}});

    // The boost given here stands because seedRule() fills in only absent keys; id, status, origin
    // and the dates come from its defaults.
    seedRule({{u"action"_s, u"boost"_s},
              {u"match"_s,
               QJsonObject {{u"op"_s, u"all"_s},
                            {u"conditions"_s,
                             QJsonArray {QJsonObject {{u"field"_s, u"section"_s},
                                                      {u"op"_s, u"equals"_s},
                                                      {u"value"_s, QJsonArray {u"waiting"_s}}}}}}},
              {u"params"_s, QJsonObject {{u"priority"_s, u"high"_s}}},
              {u"reason"_s, u"If someone is blocked on me, it is urgent"_s}});

    m_focus = {u"budget"_s, u"hiring"_s};

    // seedItem() made the id, so it has to be read back for the proposal's second delta. This is
    // the first demo item only if the list was empty before seedDemo(); otherwise an item seeded
    // earlier is taken.
    const QString firstItem = m_items.first().value(u"id"_s).toString();
    m_proposal = QJsonObject {
        {u"created_at"_s, now()},
        {u"agent"_s, u"Assistant"_s},
        {u"summary"_s, u"Two follow-ups from today's mail"_s},
        {u"deltas"_s,
         QJsonArray {
             QJsonObject {{u"kind"_s, u"add"_s},
                          {u"item"_s,
                           QJsonObject {{u"title"_s, u"Reply to Sam about the launch date"_s},
                                        {u"section"_s, u"action"_s},
                                        {u"channel"_s, u"email"_s},
                                        {u"priority"_s, u"medium"_s},
                                        {u"links"_s, QJsonArray {}}}},
                          {u"reason"_s, u"Sam asked for a date by Friday"_s}},
             QJsonObject {{u"kind"_s, u"complete"_s},
                          {u"item_id"_s, firstItem},
                          {u"reason"_s, u"Dana confirmed she has the numbers"_s}},
         }},
    };
}

// Replaces any earlier proposal, the demo's included. A count of zero or less gives a proposal
// with no deltas.
void StandInList::proposeAdditions(int count)
{
    QJsonArray deltas;
    for (int i = 0; i < count; ++i) {
        // Priority follows i while the title shows i + 1: with a count of 5, messages 1 and 4 are
        // high and 2, 3 and 5 are medium.
        deltas.append(QJsonObject {
            {u"kind"_s, u"add"_s},
            {u"item"_s, QJsonObject {{u"title"_s, u"Reply to message %1 about the launch date and the venue"_s.arg(i + 1)},
                                     {u"section"_s, u"action"_s},
                                     {u"channel"_s, u"email"_s},
                                     {u"priority"_s, i % 3 == 0 ? u"high"_s : u"medium"_s},
                                     {u"source"_s, u"Sam Ortega"_s},
                                     {u"links"_s, QJsonArray {}}}},
            {u"reason"_s, u"The sender asked for an answer by Friday"_s}});
    }
    m_proposal = QJsonObject {{u"created_at"_s, now()},
                              {u"agent"_s, u"Assistant"_s},
                              {u"summary"_s, u"Replies owed from the mailbox"_s},
                              {u"deltas"_s, deltas}};
}

} // namespace orvella::testsupport
