#include "app/editing/draftseed.h"

#include "api/smartinsertrecords.h"
#include "model/graphemes.h"

namespace orvella {

DraftSeed DraftSeed::blank(const QString &quickTitle, Priority quickPriority)
{
    DraftSeed seed;
    seed.title = quickTitle;
    seed.priority = quickPriority;
    return seed;
}

DraftSeed DraftSeed::fromSmartDraft(const SmartDraft &draft, std::optional<QString> notice)
{
    DraftSeed seed;
    seed.title = Graphemes::leading(draft.title, seed.titleMax);
    seed.note = draft.details.value_or(QString());
    seed.source = Graphemes::leading(draft.who.value_or(QString()), seed.sourceMax);
    seed.due = draft.due;
    seed.section = draft.section;
    seed.priority = draft.priority;
    seed.links = draft.links;
    seed.notice = std::move(notice);
    return seed;
}

} // namespace orvella
