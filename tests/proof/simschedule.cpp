#include "simschedule.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace orvella::testsupport {

namespace {

// How often each kind of step comes, out of the sum.
constexpr std::array<std::pair<SimStep::Kind, int>, 12> weights {{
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

QString editName(int variant)
{
    switch (SimStep::editOf(variant)) {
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

} // namespace

SimStep::Edit SimStep::editOf(int variant)
{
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

QList<SimStep> scheduleFor(std::uint64_t seed, int steps)
{
    SimRandom random(seed);
    int total = 0;
    for (const auto &[kind, weight] : weights)
        total += weight;
    QList<SimStep> schedule;
    for (int i = 0; i < steps; ++i) {
        int roll = random.below(total);
        SimStep step;
        for (const auto &[kind, weight] : weights) {
            if (roll < weight) {
                step.kind = kind;
                break;
            }
            roll -= weight;
        }
        step.pick = random.below(1 << 20);
        step.variant = random.below(1 << 20);
        schedule.append(step);
    }
    return schedule;
}

QString SimStep::killedAfter() const
{
    if (!killsAfter())
        return {};
    return restartsAtOnce() ? u", then killed and restarted at once"_s : u", then killed and restarted later"_s;
}

QString SimStep::describe() const
{
    const QString where = variant % 2 ? u"tray"_s : u"window"_s;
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
    }
    return {};
}

} // namespace orvella::testsupport
