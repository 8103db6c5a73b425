#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

namespace orvella {

// Marks `widget` as a passing notice for assistive technology: a
// notification named by its accessible name.
void markAsAnnouncer(QWidget *widget);

// Has screen readers speak what `announcer` (marked above) says now, as it
// appears or its words change; a notice that comes and goes by itself would
// otherwise pass unheard.
void announce(QWidget *announcer);

// Has screen readers speak `text` once, as a notice of the window `near` is
// in: for a change the screen shows without a notice of its own (a row
// ticked, a pane opened, a review applied). Nothing is shown.
void announceText(QWidget *near, const QString &text);

// The notices announceText has had said in the window `near` is in: how
// many, and the words of the last.
struct NoticesSaid
{
    quint64 count = 0;
    QString last;
};
NoticesSaid noticesSaidNear(QWidget *near);

} // namespace orvella
