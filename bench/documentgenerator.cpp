/*
 * Builds a list document, and a queue of edits to it, from pseudo-random draws over small word
 * lists. Each generator makes one Dice from its seed and hands it by reference to the helpers, so
 * a value depends on the draws before it: adding, removing or reordering a draw changes what is
 * generated afterwards, and with it what the benchmarks measure. Dates hang on a fixed day instead
 * of the system clock. The document has to exist first, since the edits take their ids from its
 * items.
 */
#include "documentgenerator.h"

#include "model/wiredate.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <random>

using namespace Qt::StringLiterals;

namespace orvella::bench {

namespace {

const QStringList verbs {u"Follow up on"_s, u"Review"_s, u"Send"_s,     u"Draft"_s,    u"Call about"_s,
                         u"Prepare"_s,      u"Book"_s,   u"Check"_s,    u"Reply to"_s, u"Sign off"_s,
                         u"Update"_s,       u"Share"_s,  u"Schedule"_s, u"Fix"_s,      u"Ask about"_s};
// The benchmarks search for "review", which appears here and among the verbs, so changing how
// often it occurs changes how many titles a search can match.
const QStringList objects {
    u"the Q3 budget"_s,       u"onboarding checklist"_s, u"contract renewal"_s, u"travel plans"_s,
    u"design review notes"_s, u"quarterly report"_s,     u"invoice 4471"_s,     u"release notes"_s,
    u"hiring plan"_s,         u"the annual review"_s,    u"vendor quote"_s,     u"team offsite"_s,
    u"customer escalation"_s, u"roadmap slides"_s,       u"security audit"_s,   u"expense claims"_s};
// Some names hold letters outside ASCII, so encoding and decoding also meet characters of more
// than one byte in UTF-8.
const QStringList people {u"Anna Berg"_s,       u"Ben Okafor"_s,   u"Chloé Martin"_s, u"Dev Patel"_s,
                          u"Eva Novak"_s,       u"Farid Haddad"_s, u"Grace Liu"_s,    u"Hannes Vogt"_s,
                          u"Ingrid Sørensen"_s, u"Jamal Wright"_s, u"Kenji Sato"_s,   u"Lena Fischer"_s};
const QStringList occasions {u"Weekly sync"_s, u"Board meeting"_s,    u"1:1"_s,
                             u"Town hall"_s,   u"Planning session"_s, u"Customer call"_s};
const QStringList sentences {
    u"Agreed to circle back once finance has the final numbers."_s,
    u"She asked for the draft before Thursday so legal can look at it."_s,
    u"Two open questions: who owns the rollout, and what the fallback is if the vendor slips."_s,
    u"Context is in the thread from last week; the short version is that the scope doubled."_s,
    u"Bring the printed copy, the room has no projector."_s,
    u"Numbers so far: 1,240 sign-ups, 318 active, churn about 4%."_s,
    u"Remember the time difference — their morning is our afternoon."_s,
    u"Nothing blocking, just needs a decision."_s,
};
// Domains reserved for examples, so generated links name no real site.
const QStringList hosts {u"docs.example.com"_s, u"tracker.example.org"_s, u"mail.example.net"_s,
                         u"calendar.example.com"_s, u"wiki.example.org"_s};

// The single source of randomness. Pass it by reference: a copy would repeat the draws of the
// original.
class Dice
{
public:
    explicit Dice(unsigned seed)
        : m_engine(seed)
    {
    }

    // Both ends are included, and low must not exceed high. That is why pick and pickCase subtract
    // one from the size and need a list with at least one entry.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_engine); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_engine); }
    const QString &pick(const QStringList &list) { return list.at(between(0, int(list.size()) - 1)); }
    // Gives each entry of allCases the same chance. Fields that need uneven shares roll 0 to 99
    // instead, as section and priority do in item.
    template<typename E>
    E pickCase()
    {
        const auto cases = allCases<E>();
        return cases[size_t(between(0, int(cases.size()) - 1))];
    }
    QString hex(int length)
    {
        // The array also holds a terminating zero at index 16, which a draw from 0 to 15 cannot
        // reach.
        static constexpr char16_t digits[] = u"0123456789abcdef";
        QString text(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i)
            text[i] = QChar(digits[between(0, 15)]);
        return text;
    }

private:
    std::mt19937 m_engine;
};

// A service timestamp within the last year, with milliseconds on some.
QString stamp(Dice &dice)
{
    // Stamps run from noon on 14 March 2025 to noon on 14 March 2026, before the 15:00 the
    // benchmarks set their clocks to.
    const QDateTime base(generatedToday(), QTime(12, 0), QTimeZone::utc());
    const QDateTime at = base.addSecs(-qint64(dice.between(0, 365 * 24 * 3600)));
    // Only whole seconds are subtracted from noon, so the fraction always reads .000; what varies
    // is the format a reader has to accept.
    if (dice.chance(0.5))
        return at.toString(u"yyyy-MM-ddTHH:mm:ss.zzzZ"_s);
    return at.toString(u"yyyy-MM-ddTHH:mm:ssZ"_s);
}

// One to five sentences, repeats allowed. The separator is drawn once per note, so a note is
// either one running paragraph or has a line per sentence.
QString note(Dice &dice)
{
    QStringList lines;
    const int count = dice.between(1, 5);
    for (int i = 0; i < count; ++i)
        lines.append(dice.pick(sentences));
    return lines.join(dice.chance(0.5) ? u"\n"_s : u" "_s);
}

QList<WireLink> links(Dice &dice)
{
    const int roll = dice.between(0, 99);
    // Rolls 0 to 59 give no link, 60 to 84 one, and 85 to 99 two or three: shares of 60, 25 and 15
    // percent. Only the last case makes a second draw.
    const int count = roll < 60 ? 0 : roll < 85 ? 1 : dice.between(2, 3);
    QList<WireLink> result;
    for (int i = 0; i < count; ++i) {
        result.append(WireLink {
            .label = dice.pick(objects),
            .url = u"https://"_s + dice.pick(hosts) + u"/d/"_s + dice.hex(12) + u"?view=edit&ref="_s +
                QString::number(dice.between(1, 9999)),
        });
    }
    return result;
}

WireItem item(Dice &dice, int index)
{
    const int sectionRoll = dice.between(0, 99);
    const int priorityRoll = dice.between(0, 99);
    // Drawn ahead of the item because each decides two fields that must agree: done sets status
    // and completed_at, byAgent sets origin and initiated.
    const bool done = dice.chance(0.35);
    const bool byAgent = dice.chance(0.4);
    // Braced initialisers are evaluated in the order written, so moving a field here also moves
    // its draws. Section splits 60, 25 and 15 percent, priority 20, 50 and 30.
    WireItem item {
        .id = dice.hex(8) + u'-' + dice.hex(4) + u'-' + dice.hex(4) + u'-' + dice.hex(12),
        .title = dice.pick(verbs) + u' ' + dice.pick(objects) +
            (dice.chance(0.3) ? u" #"_s + QString::number(index) : QString()),
        .section = sectionRoll < 60 ? Section::Action
            : sectionRoll < 85      ? Section::Waiting
                                    : Section::Note,
        .channel = dice.pickCase<Channel>(),
        .priority = priorityRoll < 20 ? Priority::High
            : priorityRoll < 70       ? Priority::Medium
                                      : Priority::Low,
        .links = links(dice),
        .status = done ? ItemStatus::Done : ItemStatus::Open,
        .origin = byAgent ? Origin::Ai : Origin::User,
        .created_at = stamp(dice),
    };
    if (dice.chance(0.7))
        item.note = note(dice);
    // A source_id is set only beside a source, so about 35 percent of items have one (0.7 times
    // 0.5).
    if (dice.chance(0.7)) {
        item.source = dice.chance(0.8) ? dice.pick(people) : dice.pick(occasions);
        if (dice.chance(0.5))
            item.source_id = u"msg-"_s + dice.hex(16);
    }
    // From 12 February to 13 May 2026. Of the 91 possible days 30 lie before the generated today,
    // so about a third of the due items are overdue.
    if (dice.chance(0.55))
        item.due = WireDate::formatDay(generatedToday().addDays(dice.between(-30, 60)));
    // About 15 percent are set to true and 45 percent to false; the rest keep the field's default.
    if (dice.chance(0.6))
        item.flagged = dice.chance(0.25);
    if (byAgent)
        item.initiated = dice.pickCase<Initiated>();
    if (dice.chance(0.08))
        item.shared = WireSharedMark {.with = dice.pick(people), .state = dice.pickCase<SharedState>()};
    // Drawn independently of created_at, so nothing may rely on the order of the two.
    if (done)
        item.completed_at = stamp(dice);
    // Around 100 items in a list of 10,000.
    if (dice.chance(0.01))
        item.deleted_at = stamp(dice);
    return item;
}

WireRule rule(Dice &dice, int index)
{
    WireRuleMatch match {.op = dice.pickCase<MatchOp>(), .conditions = {}};
    const int conditions = dice.between(1, 3);
    for (int i = 0; i < conditions; ++i) {
        match.conditions.append(WireRuleCondition {
            .field = dice.pickCase<RuleField>(),
            .op = dice.pickCase<RuleOp>(),
            .value = {dice.pick(people), dice.pick(objects)},
        });
    }
    const bool learned = dice.chance(0.6);
    // Fresh ids, not taken from the document's rejections. They stay empty for a manual rule,
    // whose count is then 0.
    QList<QString> rejectionIds;
    if (learned) {
        // Counting down lets the number be drawn once, in the initialiser; a draw in the condition
        // would roll again on each pass.
        for (int i = dice.between(2, 6); i > 0; --i)
            rejectionIds.append(u"rej-"_s + dice.hex(10));
    }
    return WireRule {
        .id = u"rule-"_s + QString::number(index),
        .status = dice.chance(0.8) ? RuleStatus::Active : RuleStatus::Paused,
        .action = dice.pickCase<RuleAction>(),
        .match = match,
        .params = {.priority = dice.pickCase<Priority>()},
        .reason =
            u"Keeps "_s + dice.pick(objects) + u" out of the way unless "_s + dice.pick(people) + u" asks."_s,
        .origin = {.from = learned ? RuleOriginKind::Rejections : RuleOriginKind::Manual,
                   .rejection_ids = rejectionIds,
                   .count = rejectionIds.size()},
        .created_by = dice.pickCase<Origin>(),
        .created_at = stamp(dice),
        .updated_at = stamp(dice),
        .last_applied_at = dice.chance(0.7) ? std::optional(stamp(dice)) : std::nullopt,
        .apply_count = dice.between(0, 400),
    };
}

// The item_id is 24 bare hex digits while item ids contain dashes, so a rejection never refers to
// an item in the list.
WireRejection rejection(Dice &dice)
{
    return WireRejection {
        .id = u"rej-"_s + dice.hex(10),
        .at = stamp(dice),
        .kind = dice.pickCase<RejectionKind>(),
        .title = dice.pick(verbs) + u' ' + dice.pick(objects),
        .item_id = dice.chance(0.5) ? std::optional(dice.hex(24)) : std::nullopt,
        .source = dice.pick(people),
        .source_id = u"msg-"_s + dice.hex(16),
        .section = dice.pickCase<Section>(),
        .channel = dice.pickCase<Channel>(),
        .priority = dice.pickCase<Priority>(),
    };
}

// The fp is random and not computed from the title beside it.
WireSuppression suppression(Dice &dice)
{
    return WireSuppression {
        .fp = dice.hex(40),
        .reason = dice.pickCase<SuppressionReason>(),
        .title = dice.pick(verbs) + u' ' + dice.pick(objects),
        .created_at = stamp(dice),
    };
}

} // namespace

QDate generatedToday()
{
    // A constant keeps the number of overdue items the same whatever day the benchmarks run.
    return QDate(2026, 3, 14);
}

WireDocument generateDocument(const DocumentShape &shape, unsigned seed)
{
    Dice dice(seed);
    WireDocument document {
        .schema_version = 3,
        .items = {},
        .rejections = {},
        .rules = {},
        .suppressions = {},
        .focus = {u"budget"_s, u"hiring"_s, u"Anna"_s, u"release"_s, u"offsite"_s},
        .settings = {.hide_done = false},
    };
    // Items are drawn first and do not depend on the total, so with one seed the 1,000 items of
    // the small list are also the first 1,000 of the large one. Changing the number of rules
    // leaves the items as they were, but changing the number of items alters everything after
    // them.
    for (int i = 0; i < shape.items; ++i)
        document.items.append(item(dice, i));
    for (int i = 0; i < shape.rules; ++i)
        document.rules.append(rule(dice, i));
    for (int i = 0; i < shape.rejections; ++i)
        document.rejections.append(rejection(dice));
    for (int i = 0; i < shape.suppressions; ++i)
        document.suppressions.append(suppression(dice));
    return document;
}

// For a count above zero the document must hold at least one item, because the first edit already
// needs an id.
QList<PendingOp> generateEdits(const WireDocument &document, int count, unsigned seed)
{
    Dice dice(seed);
    QList<PendingOp> edits;
    // Draws with repetition, so several edits may name the same item, even one that an earlier
    // edit in the queue deletes.
    const auto someId = [&] {
        return document.items.at(dice.between(0, int(document.items.size()) - 1)).id;
    };
    for (int i = 0; i < count; ++i) {
        // The kinds take turns, so a count of 20 gives four of each, and a count below five leaves
        // out the later kinds.
        switch (i % 5) {
        case 0:
            edits.append({PendingOp::SetDone {someId(), dice.chance(0.7)}});
            break;
        case 1:
            edits.append({PendingOp::SetFlagged {someId(), dice.chance(0.5)}});
            break;
        case 2:
            edits.append({PendingOp::Update {
                .id = someId(),
                .title = dice.pick(verbs) + u' ' + dice.pick(objects),
                .note = note(dice),
                .source = dice.pick(people),
                .dueDay = WireDate::formatDay(generatedToday().addDays(dice.between(0, 14))),
                .priority = dice.pickCase<Priority>(),
                .links = {SavedLink {u"Agenda"_s, u"https://docs.example.com/agenda"_s}},
            }});
            break;
        case 3:
            // The id after the prefix has the layout of a version 4 UUID: the fixed 4 marks the
            // version and the fixed 8 the variant.
            edits.append({PendingOp::Add {
                .localID = u"local-"_s + dice.hex(8) + u'-' + dice.hex(4) + u"-4"_s + dice.hex(3) + u"-8"_s +
                    dice.hex(3) + u'-' + dice.hex(12),
                .title = dice.pick(verbs) + u' ' + dice.pick(objects),
                .note = std::nullopt,
                .source = dice.pick(occasions),
                .section = dice.pickCase<Section>(),
                .dueDay = std::nullopt,
                .priority = dice.pickCase<Priority>(),
                .links = {},
            }});
            break;
        default:
            edits.append({PendingOp::Delete {someId()}});
            break;
        }
    }
    return edits;
}

} // namespace orvella::bench
