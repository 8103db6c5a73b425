#pragma once

// What the new-task form starts with: blank from the quick-add row, or
// filled from a Smart Add draft.

#include "model/item.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace orvella {

struct SmartDraft;

struct DraftSeed
{
    static constexpr int defaultTitleMax = 140;
    static constexpr int defaultSourceMax = 80;

    QString title;
    QString note;
    QString source;
    std::optional<QDate> due;
    Priority priority = Priority::Medium;
    Section section = Section::Action;
    // Attached to the new item as they are; the form only counts them.
    QList<ItemLink> links;
    // One line under the heading that says where the draft came from.
    std::optional<QString> notice;
    int titleMax = defaultTitleMax;
    int sourceMax = defaultSourceMax;

    // The quick-add row's title as typed (not cut) and its priority.
    static DraftSeed blank(const QString &quickTitle, Priority quickPriority);
    // The draft's title and who text cut to the form's limits; what the cuts
    // leave out leads the note, then the draft's details.
    static DraftSeed fromSmartDraft(const SmartDraft &draft, std::optional<QString> notice);

    friend bool operator==(const DraftSeed &, const DraftSeed &) = default;
};

} // namespace orvella
