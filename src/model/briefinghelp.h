#pragma once

// The vocabulary of the briefing screen: the help document that explains
// briefings, the answer buttons' labels and the disposition words recorded
// for each answer. The texts are shared with the service's other clients and
// are shown exactly as written.

#include "model/briefingkind.h"
#include "model/helpnote.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace orvella::BriefingHelp {

using Note = HelpNote;
using Action = HelpAction;

// One kind of finding and the buttons it earns, in display order.
struct Group
{
    QString kind; // a finding kind's raw value
    QString title;
    QString what;
    QList<Action> actions;

    const QString &id() const { return kind; }

    friend bool operator==(const Group &, const Group &) = default;
};

size_t qHash(const Group &group, size_t seed = 0) noexcept;

const QList<Note> &intro();
const Note &groupsHeading();
const QList<Group> &groups(); // critical, chase, drop, observation
const Note &swiping(); // only for a document that explains swipes
const QList<Note> &outro();

// The answer buttons' labels.
namespace Labels {
inline const QString doToday = QStringLiteral("Flag it");
inline const QString chase = QStringLiteral("Chase");
inline const QString escalate = QStringLiteral("Escalate");
inline const QString drop = QStringLiteral("Drop");
inline const QString ignore = QStringLiteral("Ignore");
inline const QString gotIt = QStringLiteral("Got it");
inline const QString stopTelling = QStringLiteral("Stop telling me");
} // namespace Labels

// The words recorded for an answer and sent to the service; each equals its name.
namespace Dispositions {
inline const QString doToday = QStringLiteral("doToday");
inline const QString chase = QStringLiteral("chase");
inline const QString escalate = QStringLiteral("escalate");
inline const QString drop = QStringLiteral("drop");
inline const QString ignore = QStringLiteral("ignore");
inline const QString gotIt = QStringLiteral("gotIt");
inline const QString stopTelling = QStringLiteral("stopTelling");
} // namespace Dispositions

// Look-ups by disposition word; the whole text must match exactly.
std::optional<QString> dispositionLabel(QStringView disposition);
std::optional<QString> historyWord(QStringView disposition);

// The title of a kind's section, the same text as its group's title.
QString sectionTitle(BriefingAction::Kind kind);

} // namespace orvella::BriefingHelp
