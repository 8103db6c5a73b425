#pragma once

// The words of the item editor and the new-task form that depend on a value.

#include "model/item.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

namespace orvella::EditingTexts {

// "Limit reached — 200 characters."
QString limitReached(int limit);
// How the editor names the section an item sits in.
QString sectionName(Section section);
// The segment titles of the priority choice: "Low", "Medium", "High".
QString priorityName(Priority priority);
// How a task's priority is read out where it shows: "High priority".
QString priorityReading(Priority priority);
// When the item was added, in the user's time zone: the abbreviated date and
// the short time of the locale ("Mar 1, 2026, 4:00 AM" in US English).
QString added(const QDateTime &createdAt, const QLocale &locale = QLocale());
// The state of a task sent to someone or by someone, with their name.
QString sharedStatus(const WireSharedMark &mark);
// "2 of 3"
QString linkCount(qsizetype links, int maxLinks);
// "1 link attached", "3 links attached"
QString linksAttached(qsizetype links);
// The labels of the links, in order, for a tool tip.
QString linkLabels(const QList<ItemLink> &links);
QString toggleTitle(ItemStatus status);
// The undo toast's words for an unsaved edit dropped from the editor: the
// task's name, long ones cut to their first 47 characters and an ellipsis.
QString editDiscarded(const QString &title);
// What a reader hears once a task lands in the list away from the keyboard:
// "Added “<title>”", the title as a row shows it.
QString addedNotice(const QString &title);
// How a task now stands, as its row reads: "Buy milk, done", "Buy milk, open".
QString standingNotice(const Item &item);
// What a reader hears once a task sent to the user is turned down:
// "Declined “<title>”".
QString declinedNotice(const QString &title);

} // namespace orvella::EditingTexts
