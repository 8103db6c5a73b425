#pragma once

// What a seed makes happen to the store, step by step: drawn from the seed
// alone, before anything runs, so that a failing seed replays the same steps.

#include <QList>
#include <QString>

#include <cstdint>

namespace orvella::testsupport {

struct SimStep
{
    enum class Kind {
        Edit, // an edit of an item, from the window or the tray
        EditAgain, // one more edit of the item edited last, its earlier ones maybe still out
        HoldNext, // the next request of one kind is held until released
        Release, // a held request is let go: served, refused, failed, or dropped before or after it was served
        NetworkLost,
        NetworkBack,
        Kill, // the process goes without a word and starts again on the same folder
        Elsewhere, // another device changes the list
        Refresh,
        AnswerConflict, // the pending conflict is answered either way, or left open
        Undo, // the toast's Undo after a delete
        SignOutAndIn,
    };
    enum class Edit { Add, AddSameTitle, Rename, Toggle, Flag, Unflag, Delete, Note, Due, Priority, Links };
    // The edit a step's variant draws: one of the eight first kinds, a note
    // standing for any of the fields the editor sends with it.
    static Edit editOf(int variant);

    Kind kind = Kind::Edit;
    // Which item, edit, request or outcome: read modulo what there is when the step runs.
    int pick = 0;
    int variant = 0;

    QString describe() const;
    // An edit or an Undo may be followed by a kill at once, before any other step.
    bool killsAfter() const
    {
        return (kind == Kind::Edit || kind == Kind::EditAgain || kind == Kind::Undo) && (pick / 16) % 12 == 0;
    }
    bool restartsAtOnce() const { return (pick / 16 / 12) % 2 == 0; }
    QString killedAfter() const;
};

// A generator of its own, so that a seed draws the same steps on every machine.
class SimRandom
{
public:
    explicit SimRandom(std::uint64_t seed)
        : m_state(seed)
    {
    }
    std::uint64_t next();
    // 0 <= n < bound
    int below(int bound) { return int(next() % std::uint64_t(bound)); }

private:
    std::uint64_t m_state;
};

QList<SimStep> scheduleFor(std::uint64_t seed, int steps);

} // namespace orvella::testsupport
