/*
 * Builds a card for one finding about an item: its title, a line of details, the reason, and a row
 * of answer buttons chosen by the finding's kind. Everything is laid out once in the constructor,
 * and a press only emits a signal, so acting on it is left to whoever connects. The busy state is
 * also fixed at construction, which means that showing a change of it takes a new card.
 */
#include "app/ai/findingcard.h"

#include "kit/pills/focuschip.h"
#include "kit/pills/prioritystars.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"
#include "model/briefinghelp.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvella {

namespace Labels = BriefingHelp::Labels;

FindingCard::FindingCard(const Item &item, const QString &why, Kind kind, bool focused, bool busy,
                         QDate today, QWidget *parent)
    : RoundedBox(&Palette::surface, &Palette::border, parent)
    , m_detail(new QWidget(this))
    , m_buttonRow(new QWidget(this))
{
    // Colours are read from the parent when there is one, and from the card itself otherwise.
    const Palette &colours = parent ? paletteOf(*parent) : paletteOf(*this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);

    column->addWidget(plainLabel(item.title, systemFont(13, QFont::Medium), colours.text, this));

    auto *detail = new QHBoxLayout(m_detail);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(8);
    const QFont caption = textStyleFont(TextStyle::Caption);
    if (item.source && !item.source->isEmpty()) {
        // A long source wraps rather than widen the card.
        detail->addWidget(plainLabel(*item.source, caption, colours.muted, m_detail));
    }
    if (const std::optional<QString> due = item.dueLabel(today)) {
        QLabel *label =
            plainLabel(*due, caption, item.isOverdue(today) ? colours.overdue : colours.muted, m_detail);
        // Unlike the source, the due text stays on one line.
        label->setWordWrap(false);
        label->setObjectName(QStringLiteral("due"));
        detail->addWidget(label);
    }
    if (item.priority == Priority::High)
        detail->addWidget(new PriorityStars(Priority::High, false, m_detail));
    if (focused)
        detail->addWidget(new FocusChip(m_detail));
    // Keeps the details together at the left. The stretch is a layout item without a widget, which
    // details() has to skip.
    detail->addStretch(1);
    column->addWidget(m_detail);

    column->addWidget(plainLabel(why, caption, colours.muted, this));

    // This layout must be in place before the first addButton(), which looks it up on m_buttonRow.
    auto *row = new QHBoxLayout(m_buttonRow);
    row->setContentsMargins(0, 2, 0, 0);
    row->setSpacing(8);
    // The main button of each kind emits the same actRequested, so the receiver has to know the
    // card's kind to tell doing, chasing, dropping and acknowledging apart. Only a chase has a
    // second action, with its own signal.
    switch (kind) {
    case Kind::Critical:
        connect(addButton(Labels::doToday, ButtonLook::Prominent, colours.accent), &QPushButton::clicked,
                this, &FindingCard::actRequested);
        break;
    case Kind::Chase:
        connect(addButton(Labels::chase, ButtonLook::Prominent, colours.accent), &QPushButton::clicked, this,
                &FindingCard::actRequested);
        connect(addButton(Labels::escalate, ButtonLook::Bordered, colours.accent), &QPushButton::clicked,
                this, &FindingCard::escalateRequested);
        break;
    case Kind::Drop:
        // Tinted with the overdue colour instead of the accent, which sets dropping an item apart
        // from the other answers.
        connect(addButton(Labels::drop, ButtonLook::Prominent, colours.overdue), &QPushButton::clicked, this,
                &FindingCard::actRequested);
        break;
    case Kind::Observation:
        connect(addButton(Labels::gotIt, ButtonLook::Prominent, colours.accent), &QPushButton::clicked, this,
                &FindingCard::actRequested);
        break;
    }
    // Added after the switch, so each kind offers it, and it comes last in the row.
    connect(addButton(Labels::ignore, ButtonLook::Bordered, colours.accent), &QPushButton::clicked, this,
            &FindingCard::ignoreRequested);
    row->addStretch(1);
    column->addWidget(m_buttonRow);

    // One answer at a time: a second press must not add a second task or send a second delete.
    for (QPushButton *button : std::as_const(m_buttons))
        button->setEnabled(!busy);
}

// Makes a small button, styles it with the row's palette and the given tint, and appends it to the
// row, so the order of calls is the order on screen.
QPushButton *FindingCard::addButton(const QString &label, ButtonLook look, const QColor &tint)
{
    QPushButton *button = makeButton(label, look, ButtonSize::Small, m_buttonRow);
    const Palette &colours = paletteOf(*m_buttonRow);
    styleButton(button, look, ButtonSize::Small, colours, tint);
    // The cast is unchecked and relies on the constructor having given m_buttonRow a QHBoxLayout.
    static_cast<QHBoxLayout *>(m_buttonRow->layout())->addWidget(button);
    // The constructor's last step goes through this list to disable the buttons while busy, so a
    // button made some other way would stay enabled.
    m_buttons.append(button);
    return button;
}

// Lists the widgets of the detail line from left to right: source, due date, stars and focus chip,
// as far as the item has them. The list is empty when it has none.
QList<QWidget *> FindingCard::details() const
{
    QList<QWidget *> parts;
    for (int i = 0; i < m_detail->layout()->count(); ++i) {
        if (QWidget *part = m_detail->layout()->itemAt(i)->widget())
            parts.append(part);
    }
    return parts;
}

} // namespace orvella
