#pragma once

// What a seed makes happen to the store, step by step: drawn from the seed
// and what the store did with the steps before, so that a failing seed
// replays the same steps.

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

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
        // A tick held at the service, a kill and a restart at once; during the
        // wait for the killed run's requests another device renames an item
        // (the ticked one or another) and the user flags the ticked one.
        ElsewhereDuringRestartWait,
        // A kill, and a start while another program holds the offline file:
        // its queue is read late, once the file is let go some steps on.
        StartWithFileHeld,
        // An edit out at the service while a later edit of its item waits
        // (queued while the connection was said lost, or in line behind it),
        // then its connection is lost.
        LostBehindLaterEdit,
    };
    enum class Edit { Add, AddSameTitle, Rename, Toggle, Flag, Unflag, Delete, Note, Due, Priority, Links };
    // The edit a step's variant draws: one of the eight first kinds, a note
    // standing for any of the fields the editor sends with it.
    static Edit editOf(int variant);

    // How an edit reaches the store: the window's road, the tray's panel
    // (a tick of an item it lists, due today or earlier), or, in the first
    // draw, the store's own call standing for the tray's.
    enum class Road { Window, Tray, StoreCall };

    Kind kind = Kind::Edit;
    Road road = Road::Window;
    // Which item, edit, request or outcome: read modulo what there is when the step runs.
    int pick = 0;
    int variant = 0;

    QString describe() const;
    static QString restartWaitTickFate(int variant);
    // The edit a lost-edit step makes twice.
    static Edit lostEditOf(int variant);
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

// How a schedule is drawn. A seed keeps the steps of the draw it was found
// under: every step drawn before anything runs, Release and Undo whatever
// there is to act on, and every edit maybe from the tray; or, from the second
// on, each step drawn as it comes, among the kinds with something to act on
// then (Release only while a request is held, Undo only while a delete's Undo
// is offered), the tray's edits through its own road, and the steps of a
// restart's wait, a held file and a lost edit.
enum class SimDraw { First = 1, Armed = 2 };
constexpr SimDraw latestDraw = SimDraw::Armed;

// The steps a seed makes happen: the same ones on every run of the same program.
class SimSchedule
{
public:
    SimSchedule(std::uint64_t seed, int steps, SimDraw draw = latestDraw);
    int steps() const { return m_steps; }
    // The step at `index`; `actsNow` says whether a kind has something to act on now.
    SimStep next(int index, const std::function<bool(SimStep::Kind)> &actsNow);

private:
    SimRandom m_random;
    int m_steps;
    SimDraw m_draw;
    QList<SimStep> m_drawn;
    // The step at which the file is held as the store starts, if any.
    int m_fileHeldAt = -1;
};

} // namespace orvella::testsupport
