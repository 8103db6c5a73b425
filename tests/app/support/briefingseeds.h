#pragma once

// A list and a briefing that holds every section: a critical, a chase and a
// drop finding (one more drop finding whose task is gone), an observation
// drawn from three tasks of which one is gone, and one drawn from none.

#include "standinservice.h"

#include <QJsonArray>
#include <QJsonObject>

namespace orvella::testsupport {

struct BriefingSeeds
{
    QString critical;
    QString chase;
    QString drop;
    // No item is seeded under this id, so whatever names it in the briefing points at a task the
    // list does not have.
    QString gone = QStringLiteral("i-gone");
    QString briefingId;

    // The critical, chase and drop sections share this shape: one item id and the reason it is
    // listed.
    static QJsonObject finding(const QString &id, const QString &why)
    {
        return QJsonObject {{QStringLiteral("item_id"), id}, {QStringLiteral("why"), why}};
    }

    // Days are the stand-in clock's (2026-03-14 in the tests).
    static BriefingSeeds plant(StandInService &service)
    {
        using namespace Qt::StringLiterals;
        StandInList &list = service.list();
        BriefingSeeds seeds;
        seeds.critical = list.seedItem({{u"title"_s, u"Send the signed contract to Greer"_s},
                                        {u"section"_s, u"action"_s},
                                        {u"priority"_s, u"high"_s},
                                        {u"due"_s, u"2026-03-13"_s},
                                        {u"source"_s, u"Greer Ashdown"_s},
                                        {u"note"_s, u"Both copies"_s}})
                             .value(u"id"_s)
                             .toString();
        // The title has spaces at both ends, so a test can see how untrimmed text is handled. The
        // due date is 71 days before 14 March, which fits the "ten weeks" in the finding. It is
        // the one item with a link.
        seeds.chase = list.seedItem({{u"title"_s, u"  Signed contract back from legal  "_s},
                                     {u"section"_s, u"waiting"_s},
                                     {u"priority"_s, u"high"_s},
                                     {u"due"_s, u"2026-01-02"_s},
                                     {u"source"_s, u"Greer Ashdown"_s},
                                     {u"note"_s, u"Asked twice"_s},
                                     {u"links"_s,
                                      QJsonArray {QJsonObject {{u"label"_s, u"Draft"_s},
                                                               {u"url"_s, u"https://example.com/d"_s}}}}})
                          .value(u"id"_s)
                          .toString();
        // The sparse case: no due date, source, note or links.
        seeds.drop = list.seedItem({{u"title"_s, u"Reorganise the shared drive"_s},
                                    {u"section"_s, u"action"_s},
                                    {u"priority"_s, u"low"_s}})
                         .value(u"id"_s)
                         .toString();
        // The long reason in the drop section gives a layout text that may need to wrap. In the
        // first observation the missing id stands between two that exist, so leaving it out must
        // keep the ones on both sides: three ids are named, and two lead to a task. The second
        // observation has an empty id array, not an absent one.
        const QJsonObject body {
            {u"headline"_s, u"One thing is late."_s},
            {u"critical"_s,
             QJsonArray {finding(seeds.critical, u"It was due yesterday and Greer is waiting."_s)}},
            {u"chase"_s, QJsonArray {finding(seeds.chase, u"Legal has had it for ten weeks."_s)}},
            {u"drop"_s,
             QJsonArray {
                 finding(
                     seeds.drop,
                     u"Nobody has touched it since January, and both people who asked for it have moved to other teams since then."_s),
                 finding(seeds.gone, u"Long gone."_s)}},
            {u"observations"_s,
             QJsonArray {QJsonObject {{u"slug"_s, u"greer-load"_s},
                                      {u"text"_s, u"Three of your open tasks wait on Greer."_s},
                                      {u"item_ids"_s, QJsonArray {seeds.critical, seeds.gone, seeds.chase}}},
                         QJsonObject {{u"slug"_s, u"no-dates"_s},
                                      {u"text"_s, u"A fortnight of work has no dates on it."_s},
                                      {u"item_ids"_s, QJsonArray {}}}}},
        };
        // The items_sent value matches the three items seeded above. The time comes from the
        // list's own clock, so the briefing and the fixed due dates agree whatever the real date
        // is.
        seeds.briefingId = service.briefings()
                               .seed(QJsonObject {{u"items_sent"_s, 3}, {u"body"_s, body}}, list.now())
                               .value(u"id"_s)
                               .toString();
        return seeds;
    }
};

} // namespace orvella::testsupport
