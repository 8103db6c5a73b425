/*
 * Makes the labels, symbol and loading lines of these screens, and a scroll area around a single
 * column. The functions return a new widget owned by the given parent; without one, the caller
 * must place it. TuneScrollColumn builds its first column through renew, and each later renew
 * replaces it, so pointers to the earlier column must be dropped.
 */
#include "app/ai/tunebox.h"

#include "app/ai/aiwidgets.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

ToneLabel *tuneHeading(const QString &title, QWidget *parent)
{
    return new ToneLabel(title.toUpper(), systemFont(11, QFont::DemiBold), &Palette::muted, parent);
}

ToneLabel *tuneParagraph(const QString &text, const QFont &font, ToneLabel::Tone tone, QWidget *parent)
{
    auto *label = new ToneLabel(text, font, tone, parent);
    label->setWordWrap(true);
    // Tune's paragraphs explain what its controls do: they read at 4.5:1
    // even in the faint tone.
    label->setReadable(true);
    return label;
}

QWidget *tuneSymbolLine(const QString &symbol, const QString &text, const QFont &font, ToneLabel::Tone tone,
                        QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    // The symbol is as tall as a line of the font, so it grows and shrinks with the text beside
    // it.
    const int side = QFontMetrics(font).height();
    row->addWidget(new SymbolView(symbol, side, tone, line), 0, Qt::AlignVCenter);
    row->addWidget(new ToneLabel(text, font, tone, line), 0, Qt::AlignVCenter);
    row->addStretch(1);
    return line;
}

QWidget *tuneLoadingRow(const QFont &font, int spacing, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addWidget(new Spinner(line), 0, Qt::AlignVCenter);
    row->addWidget(new ToneLabel(u"Loading…"_s, font, &Palette::muted, line), 0, Qt::AlignVCenter);
    row->addStretch(1);
    return line;
}

TuneScrollColumn::TuneScrollColumn(int spacing, QWidget *parent)
    : QScrollArea(parent)
    , m_spacing(spacing)
{
    // Tab goes to the controls inside, and the area scrolls to them.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so long text wraps; with the sideways bar off,
    // nothing else would reveal what runs past the edge.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    renew();
}

QVBoxLayout *TuneScrollColumn::renew()
{
    // Taken out first because setWidget deletes the widget it replaces at once, perhaps during a
    // click inside it. The constructor's call finds none.
    if (QWidget *old = takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    auto *content = new QWidget(this);
    content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(m_spacing);
    m_column->setAlignment(Qt::AlignTop);
    setWidget(content);
    return m_column;
}

} // namespace orvella
