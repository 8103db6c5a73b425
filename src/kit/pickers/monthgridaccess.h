#pragma once

class QCalendarWidget;

namespace orvella {

// Lets assistive technology read `calendar`'s grid of days by date: each day
// is named by its full date in the calendar's locale ("Saturday, 19 December
// 2026"), the grid by the field it picks for, and the day the keyboard is on
// is told as the grid takes the keyboard. Qt names a day by its number only
// and reads the grid as a table, whose whole row (a week) a screen reader
// says on every move up or down. Call it as the calendar is made.
void readDaysByDate(QCalendarWidget *calendar);

} // namespace orvella
