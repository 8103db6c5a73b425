#include "app/editing/draftseed.h"

#include "api/smartinsertrecords.h"
#include "model/graphemes.h"
#include "model/whitespace.h"

#include <QStringList>

namespace orvella {

DraftSeed DraftSeed::blank(const QString &quickTitle, Priority quickPriority)
{
    DraftSeed seed;
    seed.title = quickTitle;
    seed.priority = quickPriority;
    return seed;
}

namespace {

// What a cut to the form's limit leaves out, without the blanks at its ends.
QString cutTail(const QString &whole, const QString &kept)
{
    return Whitespace::trimmedHorizontally(whole.mid(kept.size()));
}

} // namespace

DraftSeed DraftSeed::fromSmartDraft(const SmartDraft &draft, std::optional<QString> notice)
{
    DraftSeed seed;
    seed.title = Graphemes::leading(draft.title, seed.titleMax);
    const QString who = draft.who.value_or(QString());
    seed.source = Graphemes::leading(who, seed.sourceMax);
    // Nothing the form cannot hold is lost: what its limits cut off leads the note.
    QStringList note;
    for (const QString &tail : {cutTail(draft.title, seed.title), cutTail(who, seed.source)}) {
        if (!tail.isEmpty())
            note.append(tail);
    }
    if (draft.details && !draft.details->isEmpty())
        note.append(*draft.details);
    seed.note = note.join(u'\n');
    seed.due = draft.due;
    seed.section = draft.section;
    seed.priority = draft.priority;
    seed.links = draft.links;
    seed.notice = std::move(notice);
    return seed;
}

} // namespace orvella
