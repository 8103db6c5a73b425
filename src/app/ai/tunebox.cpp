#include "app/ai/tunebox.h"

#include "kit/helpstyle.h"
#include "kit/theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella {

TuneBox::TuneBox(int radius, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
{
}

void TuneBox::paintEvent(QPaintEvent *)
{
    const Palette &palette = paletteOf(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, m_radius, m_radius);
    painter.fillPath(path, palette.surface);
    painter.setPen(QPen(palette.border, 1));
    painter.drawPath(path);
}

TuneSpinner::TuneSpinner(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setFixedSize(sizeHint());
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void TuneSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(paletteOf(*this).muted, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.drawArc(ring, -m_angle * 16, 270 * 16);
}

void TuneSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer->start();
}

void TuneSpinner::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

ToneLabel *tuneHeading(const QString &title, QWidget *parent)
{
    return new ToneLabel(title.toUpper(), systemFont(11, QFont::DemiBold), &Palette::muted, parent);
}

ToneLabel *tuneParagraph(const QString &text, const QFont &font, ToneLabel::Tone tone, QWidget *parent)
{
    auto *label = new ToneLabel(text, font, tone, parent);
    label->setWordWrap(true);
    return label;
}

QWidget *tuneSymbolLine(const QString &symbol, const QString &text, const QFont &font, ToneLabel::Tone tone,
                        QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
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
    row->addWidget(new TuneSpinner(line), 0, Qt::AlignVCenter);
    row->addWidget(new ToneLabel(u"Loading…"_s, font, &Palette::muted, line), 0, Qt::AlignVCenter);
    row->addStretch(1);
    return line;
}

QWidget *tuneDivider(QWidget *parent)
{
    return new Divider(parent);
}

void clearTuneLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            delete widget;
        else if (QLayout *inner = item->layout())
            clearTuneLayout(inner);
        delete item;
    }
}

TuneScrollColumn::TuneScrollColumn(int spacing, QWidget *parent)
    : QScrollArea(parent)
    , m_spacing(spacing)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    renew();
}

QVBoxLayout *TuneScrollColumn::renew()
{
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

QStringList visibleTexts(const QWidget &root)
{
    // Labels, and buttons that carry a title of their own (links, "Add").
    QList<const QWidget *> shown;
    for (const QWidget *widget : root.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&root))
            continue;
        const auto *label = qobject_cast<const QLabel *>(widget);
        const auto *button = qobject_cast<const QAbstractButton *>(widget);
        if ((label && !label->text().isEmpty()) || (button && !button->text().isEmpty()))
            shown.append(widget);
    }
    std::stable_sort(shown.begin(), shown.end(), [&](const QWidget *a, const QWidget *b) {
        const QPoint pa = a->mapTo(&root, QPoint(0, 0));
        const QPoint pb = b->mapTo(&root, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList texts;
    for (const QWidget *widget : shown) {
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            texts.append(label->text());
        else
            texts.append(static_cast<const QAbstractButton *>(widget)->text());
    }
    return texts;
}

} // namespace orvella
