#pragma once

// The pieces the AI pane's history, credits and tune screens are built of:
// the small upper-case headings, the failure and loading lines, and the
// scrolling column they all sit in. Their boxes, spinner and dividers are
// the pane's own (aiwidgets.h).

#include "kit/theme/formstyle.h"

#include <QScrollArea>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace orvella {

// A heading: upper case, 11 points semibold, muted.
ToneLabel *tuneHeading(const QString &title, QWidget *parent = nullptr);
// A line of plain text that wraps onto as many lines as it needs.
ToneLabel *tuneParagraph(const QString &text, const QFont &font, ToneLabel::Tone tone,
                         QWidget *parent = nullptr);
// A symbol of the icon table before a line of text, in one colour.
QWidget *tuneSymbolLine(const QString &symbol, const QString &text, const QFont &font, ToneLabel::Tone tone,
                        QWidget *parent = nullptr);
// The spinner and "Loading…", `spacing` points apart.
QWidget *tuneLoadingRow(const QFont &font, int spacing, QWidget *parent = nullptr);

// A vertical scroll view of one top-aligned column, 16 points in from every
// side and `spacing` points between its blocks, on the window's background.
class TuneScrollColumn : public QScrollArea
{
    Q_OBJECT

public:
    explicit TuneScrollColumn(int spacing, QWidget *parent = nullptr);
    QVBoxLayout *column() const { return m_column; }
    // A fresh, empty column in place of the old one, which goes once the
    // event that asked for it (a click inside it, say) has been handled.
    QVBoxLayout *renew();

private:
    int m_spacing;
    QVBoxLayout *m_column = nullptr;
};

} // namespace orvella
