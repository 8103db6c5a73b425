/*
 * Turns a seed into the steps that SimWorld runs, and puts each step into words for its trace. The
 * first draw fills the whole list in the constructor, while the armed draw makes each step when
 * next is asked for it, weighing only the kinds that can act then. Both take their numbers from
 * one SimRandom, so the order and count of its calls are part of what a seed means: one more or
 * one fewer shifts what follows. A step carries two raw numbers, pick and variant, which SimWorld
 * and the describing code decode with the same divisions and remainders, so the two must change
 * together.
 */
#include "simschedule.h"

#include <array>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace orvella::testsupport {

namespace {

// How often each kind of step comes, out of the sum: as first drawn.
constexpr std::array<std::pair<SimStep::Kind, int>, 12> firstWeights {{
    {SimStep::Kind::Edit, 30},
    {SimStep::Kind::EditAgain, 14},
    {SimStep::Kind::HoldNext, 12},
    {SimStep::Kind::Release, 12},
    {SimStep::Kind::NetworkLost, 4},
    {SimStep::Kind::NetworkBack, 5},
    {SimStep::Kind::Kill, 3},
    {SimStep::Kind::Elsewhere, 7},
    {SimStep::Kind::Refresh, 5},
    {SimStep::Kind::AnswerConflict, 5},
    {SimStep::Kind::Undo, 3},
    {SimStep::Kind::SignOutAndIn, 1},
}};

// And since: Release and Undo come at these weights only when they have
// something to act on.
constexpr std::array<std::pair<SimStep::Kind, int>, 14> armedWeights {{
    {SimStep::Kind::Edit, 30},
    {SimStep::Kind::EditAgain, 14},
    {SimStep::Kind::HoldNext, 12},
    {SimStep::Kind::Release, 12},
    {SimStep::Kind::NetworkLost, 4},
    {SimStep::Kind::NetworkBack, 5},
    {SimStep::Kind::Kill, 3},
    {SimStep::Kind::Elsewhere, 7},
    {SimStep::Kind::Refresh, 5},
    {SimStep::Kind::AnswerConflict, 5},
    {SimStep::Kind::Undo, 3},
    {SimStep::Kind::SignOutAndIn, 1},
    {SimStep::Kind::ElsewhereDuringRestartWait, 1},
    {SimStep::Kind::LostBehindLaterEdit, 1},
}};

// One seed in this many starts once with its file held: each such start
// waits the seconds the store waits for a held file at start.
constexpr int fileHeldOneSeedIn = 40;

// Sums the weights of the available kinds, rolls below that sum, then walks the table taking
// weights off until the roll falls inside one. With all of firstWeights the sum is 101, and a roll
// of 35 passes Edit (30), leaving 5, which is under 14, so EditAgain comes. At least one kind must
// be available, since a sum of 0 would be a division by zero in below.
template<std::size_t N>
SimStep::Kind drawKind(SimRandom &random, const std::array<std::pair<SimStep::Kind, int>, N> &weights,
                       const std::function<bool(SimStep::Kind)> &available)
{
    int total = 0;
    for (const auto &[kind, weight] : weights)
        total += available(kind) ? weight : 0;
    int roll = random.below(total);
    for (const auto &[kind, weight] : weights) {
        // Skips exactly the kinds left out of the sum, so available must answer the same in both
        // passes.
        if (!available(kind))
            continue;
        if (roll < weight)
            return kind;
        roll -= weight;
    }
    return SimStep::Kind::Edit;
}

QList<SimStep> firstDraw(SimRandom &random, int steps)
{
    QList<SimStep> schedule;
    for (int i = 0; i < steps; ++i) {
        SimStep step;
        step.kind = drawKind(random, firstWeights, [](SimStep::Kind) { return true; });
        step.pick = random.below(1 << 20);
        step.variant = random.below(1 << 20);
        // The lowest bit is the road; the edit is read from variant / 2, so the two do not depend
        // on each other.
        step.road = step.variant % 2 ? SimStep::Road::StoreCall : SimStep::Road::Window;
        schedule.append(step);
    }
    return schedule;
}

QString nameOf(SimStep::Edit edit)
{
    switch (edit) {
    case SimStep::Edit::Add:
        return u"add"_s;
    case SimStep::Edit::AddSameTitle:
        return u"add with a title already there"_s;
    case SimStep::Edit::Rename:
        return u"rename"_s;
    case SimStep::Edit::Toggle:
        return u"tick or untick"_s;
    case SimStep::Edit::Flag:
        return u"flag"_s;
    case SimStep::Edit::Unflag:
        return u"unflag"_s;
    case SimStep::Edit::Delete:
        return u"delete"_s;
    case SimStep::Edit::Note:
        return u"note"_s;
    case SimStep::Edit::Due:
        return u"due date"_s;
    case SimStep::Edit::Priority:
        return u"priority"_s;
    case SimStep::Edit::Links:
        return u"links"_s;
    }
    return {};
}

QString editName(int variant)
{
    return nameOf(SimStep::editOf(variant));
}

} // namespace

// The two lowest bits already say how the later edit waits and whether the first was served, so
// the edit comes from the rest. Variant 27 gives 27 / 4 = 6, a delete, which becomes a rename.
SimStep::Edit SimStep::lostEditOf(int variant)
{
    // An edit of an item the service has: the add and the delete leave none to edit again.
    const Edit kind = editOf(variant / 4);
    return kind == Edit::Add || kind == Edit::AddSameTitle || kind == Edit::Delete ? Edit::Rename : kind;
}

// The order of the cases matches the fates table in SimWorld::elsewhereDuringRestartWait. The
// lowest bit is left out because it chooses which item is renamed: variant 5 means another item,
// and 5 / 2 % 3 = 2, dropped before it was served.
QString SimStep::restartWaitTickFate(int variant)
{
    switch (variant / 2 % 3) {
    case 0:
        return u"served"_s;
    case 1:
        return u"dropped after it was served"_s;
    default:
        return u"dropped before it was served"_s;
    }
}

SimStep::Edit SimStep::editOf(int variant)
{
    // The cast relies on the order of the enum, where Note is the eighth kind. Variant 23 gives 7,
    // a note, and then 23 / 8 % 4 = 2, so Priority.
    const auto kind = Edit(variant % 8);
    if (kind != Edit::Note)
        return kind;
    constexpr std::array fields {Edit::Note, Edit::Due, Edit::Priority, Edit::Links};
    return fields.at(std::size_t(variant / 8) % fields.size());
}

std::uint64_t SimRandom::next()
{
    // splitmix64
    std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

SimSchedule::SimSchedule(std::uint64_t seed, int steps, SimDraw draw)
    : m_random(seed)
    , m_steps(steps)
    , m_draw(draw)
{
    // The armed draw settles the held file before any step; only a seed that gets one spends a
    // second number, on its place.
    if (draw == SimDraw::First)
        m_drawn = firstDraw(m_random, steps);
    else
        m_fileHeldAt = m_random.below(fileHeldOneSeedIn) == 0 ? m_random.below(steps) : -1;
}

// In the armed draw each call moves the generator on, so it is to be called once per index, in
// rising order. The first draw only looks the step up and ignores actsNow.
SimStep SimSchedule::next(int index, const std::function<bool(SimStep::Kind)> &actsNow)
{
    if (m_draw == SimDraw::First)
        return m_drawn.at(index);
    SimStep step;
    // This kind is in neither weight table and comes only here, without spending a number on the
    // kind.
    if (index == m_fileHeldAt)
        step.kind = SimStep::Kind::StartWithFileHeld;
    else
        step.kind = drawKind(m_random, armedWeights, actsNow);
    step.pick = m_random.below(1 << 20);
    step.variant = m_random.below(1 << 20);
    // The tray's panel only ticks.
    const bool edits = step.kind == SimStep::Kind::Edit || step.kind == SimStep::Kind::EditAgain;
    // Variant 7 is odd and 7 / 2 = 3 is a tick, so it goes to the tray; variant 9 is odd too, but
    // 4 is a flag, so it stays with the window.
    step.road = edits && step.variant % 2 && SimStep::editOf(step.variant / 2) == SimStep::Edit::Toggle
        ? SimStep::Road::Tray
        : SimStep::Road::Window;
    return step;
}

QString SimStep::killedAfter() const
{
    if (!killsAfter())
        return {};
    // Picks 0 to 15 restart at once, and picks 192 to 207 restart later.
    return restartsAtOnce() ? u", then killed and restarted at once"_s : u", then killed and restarted later"_s;
}

QString SimStep::describe() const
{
    const QString where = road == Road::Tray ? u"tray's panel"_s
        : road == Road::StoreCall             ? u"tray"_s
                                              : u"window"_s;
    switch (kind) {
    case Kind::Edit:
        return u"%1 of item #%2 from the %3%4"_s.arg(editName(variant / 2), QString::number(pick), where, killedAfter());
    case Kind::EditAgain:
        return u"%1 of the item edited last, from the %2%3"_s.arg(editName(variant / 2), where, killedAfter());
    case Kind::HoldNext:
        return u"hold the next request of kind #%1"_s.arg(pick);
    case Kind::Release:
        return u"let held request #%1 go, outcome #%2"_s.arg(QString::number(pick), QString::number(variant % 5));
    case Kind::NetworkLost:
        return u"network lost"_s;
    case Kind::NetworkBack:
        return u"network back"_s;
    case Kind::Kill:
        return variant % 4 == 0 ? u"kill, restart at once while its requests may still be served"_s
                                : u"kill, restart later"_s;
    case Kind::Elsewhere:
        // Change #4 adds a new item, so the item number plays no part in it.
        return u"another device changes item #%1 (change #%2)"_s.arg(QString::number(pick), QString::number(variant % 5));
    case Kind::Refresh:
        return u"refresh"_s;
    case Kind::AnswerConflict:
        return variant % 3 == 0 ? u"conflict: keep mine"_s
                                : variant % 3 == 1 ? u"conflict: keep online"_s : u"conflict: left open"_s;
    case Kind::Undo:
        return u"Undo pressed"_s + killedAfter();
    case Kind::SignOutAndIn:
        return variant % 2 ? u"sign out while more requests wait than there are connections, and in again"_s
                           : u"sign out and in again"_s;
    case Kind::ElsewhereDuringRestartWait:
        // This tells what was drawn: with no other item to rename, SimWorld renames the ticked one
        // even for an odd variant.
        return u"tick item #%1 held at the service, kill, restart at once; during the wait another device renames %2"
               " and the user flags it; the tick then %3"_s.arg(QString::number(pick),
                                                               variant % 2 ? u"another item"_s : u"it"_s,
                                                               restartWaitTickFate(variant));
    case Kind::StartWithFileHeld:
        return variant / 2 % 2
            ? u"rename an item offline, kill, %1, start while another program holds the file; rename it again,"
              " held at the service; the file let go and read, then the rename's connection lost"_s.arg(
                  variant % 2 ? u"restart at once"_s : u"restart later"_s)
            : u"rename an item offline, kill, %1, start while another program holds the file; rename it again"
              " offline; the file let go %2 steps on"_s.arg(variant % 2 ? u"restart at once"_s : u"restart later"_s,
                                                          QString::number(1 + pick % 2));
    case Kind::LostBehindLaterEdit:
        return u"%1 of item #%2 held at the service, the same edit again %3, then the first one's connection lost %4"_s.arg(
            nameOf(lostEditOf(variant)), QString::number(pick),
            variant % 2 ? u"in line behind it"_s : u"queued while the network was said lost"_s,
            variant / 2 % 2 ? u"after it was served"_s : u"before it was served"_s);
    }
    // With no default case above, a compiler can warn when a new kind is left without words.
    return {};
}

} // namespace orvella::testsupport
