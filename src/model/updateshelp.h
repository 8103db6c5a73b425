#pragma once

// Everything the program says about the Updates screen, where the user reviews
// a batch of changes the outside agent proposes: the help document, the empty
// tab, the review buttons' titles and the badge verb of each kind of line.
// Shared with the service's other clients and shown exactly as written.

#include "model/helpnote.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace orvella::UpdatesHelp {

using Note = HelpNote;
using Action = HelpAction;

// One kind of line: its badge verb and what it means.
struct Kind
{
    QString verb;
    QString body;

    const QString &id() const { return verb; }

    friend bool operator==(const Kind &, const Kind &) = default;
};

size_t qHash(const Kind &kind, size_t seed = 0) noexcept;

inline const QString emptyTitle = QStringLiteral("Nothing to review");
inline const QString emptyBody = QStringLiteral("When Claude suggests changes, they land here for you to "
                                                "accept or reject. So do tasks sent to you by anyone "
                                                "you are connected to.");
inline const QString emptyPeopleButton = QStringLiteral("Connect with someone");

const Note &kindsHeading();
const Note &actionsHeading();
const Note &swiping(); // only for a document that explains swipes

const QList<Note> &intro();
const QList<Kind> &kinds();
const QList<Note> &reading();
const QList<Action> &actions();
const QList<Note> &outro();

// The badge verbs of the review screen's lines.
namespace Verbs {
inline const QString add = QStringLiteral("Add");
inline const QString complete = QStringLiteral("Done");
inline const QString update = QStringLiteral("Change");
inline const QString remove = QStringLiteral("Remove");
inline const QString rule = QStringLiteral("Rule");
} // namespace Verbs

// The review screen's button titles; the help names the buttons with the same words.
namespace Labels {
inline const QString acceptAll = QStringLiteral("Accept all");
inline const QString accept = QStringLiteral("Accept");
inline const QString rejectAll = QStringLiteral("Reject all");
inline const QString close = QStringLiteral("Close");
inline const QString reject = QStringLiteral("Reject");
inline const QString undo = QStringLiteral("Undo");
inline const QString later = QStringLiteral("Later");
} // namespace Labels

// The badge verb of a proposal line, from its kind as the wire names it (an
// unknown kind exactly as received). Exact, case-sensitive comparisons.
QString verb(QStringView deltaKind);

} // namespace orvella::UpdatesHelp
