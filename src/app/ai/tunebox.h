#pragma once

// The pieces the AI pane's history, credits and tune screens are built of:
// the rounded surface box of their lists, the small upper-case headings, the
// failure and loading lines, and the scrolling column they all sit in.

#include "app/editing/editingstyle.h"

#include <QScrollArea>
#include <QString>
#include <QWidget>

class QBoxLayout;
class QLayout;
class QTimer;
class QVBoxLayout;

namespace orvella {

// The surface colour in a rounded rectangle with a one-point border inside it.
class TuneBox : public QWidget
{
    Q_OBJECT

public:
    explicit TuneBox(int radius = 10, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_radius;
};

// A small spinning ring in the muted colour; it turns only while shown.
class TuneSpinner : public QWidget
{
    Q_OBJECT

public:
    explicit TuneSpinner(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *m_timer;
    int m_angle = 0;
};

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
// A plain horizontal hairline in the border colour.
QWidget *tuneDivider(QWidget *parent = nullptr);

// Deletes every widget and nested layout of `layout`, leaving it empty.
void clearTuneLayout(QLayout *layout);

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

// Every visible label's text under `root`, top to bottom then left to right.
QStringList visibleTexts(const QWidget &root);

} // namespace orvella
