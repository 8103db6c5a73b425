/*
 * Builds a centred column of mark, title, text and two buttons, and rearranges it as the pane
 * changes. The width decides in resizeEvent whether the buttons stand in a row or a stack, while
 * setTasksWaiting hides the message and moves the buttons up. Colours are set on the children one
 * by one, so applyColours runs at the end of construction and again on a palette change.
 */
#include "app/ai/updatesemptypanel.h"

#include "app/ai/aiwidgets.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"
#include "model/mcpsetuphelp.h"
#include "model/updateshelp.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

UpdatesEmptyPanel::UpdatesEmptyPanel(std::function<void()> onSetUp, std::function<void()> onPeople,
                                     QWidget *parent)
    : QWidget(parent)
{
    const Palette &colours = paletteOf(*this);
    m_mark = new SymbolView(u"sparkles"_s, 24, colours.muted, this);
    m_title = plainLabel(UpdatesHelp::emptyTitle, textStyleFont(TextStyle::Headline), colours.text, this);
    m_title->setAlignment(Qt::AlignHCenter);
    m_body = plainLabel(UpdatesHelp::emptyBody, textStyleFont(TextStyle::Subheadline), colours.muted, this);
    m_body->setAlignment(Qt::AlignHCenter);
    m_setUp = makeButton(McpSetupHelp::button, ButtonLook::Bordered, ButtonSize::Regular, this);
    m_people = makeButton(UpdatesHelp::emptyPeopleButton, ButtonLook::Bordered, ButtonSize::Regular, this);
    // Both callbacks are called without a check, so the caller must pass callable ones: an empty
    // std::function throws when called.
    connect(m_setUp, &QPushButton::clicked, this, [onSetUp] { onSetUp(); });
    connect(m_people, &QPushButton::clicked, this, [onPeople] { onPeople(); });

    m_column = new QVBoxLayout(this);
    auto *column = m_column;
    column->setContentsMargins(16, 0, 16, 0);
    column->setSpacing(8);
    // This stretch must stay the column's first item, as setTasksWaiting changes it by index 0.
    column->addStretch(1);
    column->addWidget(m_mark, 0, Qt::AlignHCenter);
    column->addWidget(m_title);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(m_body);
    column->addLayout(body);
    m_buttons = new QHBoxLayout;
    m_buttons->setContentsMargins(0, 6, 0, 0);
    m_buttons->setSpacing(8);
    m_buttons->addWidget(m_setUp, 0, Qt::AlignHCenter);
    m_buttons->addWidget(m_people, 0, Qt::AlignHCenter);
    // The stretches on both sides centre the buttons as a group, in either direction.
    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addLayout(m_buttons);
    centred->addStretch(1);
    column->addLayout(centred);
    column->addStretch(1);
    applyColours();
}

void UpdatesEmptyPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Side by side where both fit, one above the other in a narrow pane.
    const QMargins margins = m_column->contentsMargins();
    // Size hints are compared rather than current widths, which depend on the present direction.
    // Buttons of 120 and 150 with a gap of 8 need 278, so with margins of 16 on both sides they
    // share a row from a width of 310.
    const int sideBySide =
        m_setUp->sizeHint().width() + m_buttons->spacing() + m_people->sizeHint().width();
    const auto direction = sideBySide <= width() - margins.left() - margins.right() ? QBoxLayout::LeftToRight
                                                                                  : QBoxLayout::TopToBottom;
    if (m_buttons->direction() != direction)
        m_buttons->setDirection(direction);
}

void UpdatesEmptyPanel::setTasksWaiting(bool waiting)
{
    // The casts give the list one element type, as the mark and the labels are of different
    // classes.
    for (QWidget *saying : {static_cast<QWidget *>(m_mark), static_cast<QWidget *>(m_title),
                            static_cast<QWidget *>(m_body)})
        saying->setVisible(!waiting);
    // The stretch above the message centres it in the pane; under waiting
    // tasks the buttons come right after them.
    m_column->setStretch(0, waiting ? 0 : 1);
    // Waiting tasks bring a top margin of 12 in place of the stretch, to part the buttons from
    // what is above. The stretch at the bottom stays and takes up the free height.
    m_column->setContentsMargins(16, waiting ? 12 : 0, 16, 0);
}

void UpdatesEmptyPanel::applyColours()
{
    // Needs all the children built, which is why the constructor calls it last.
    const Palette &colours = paletteOf(*this);
    m_mark->setColour(colours.muted);
    setTextColour(m_title, colours.text);
    setTextColour(m_body, colours.muted);
    styleButton(m_setUp, ButtonLook::Bordered, ButtonSize::Regular, colours, colours.accent);
    styleButton(m_people, ButtonLook::Bordered, ButtonSize::Regular, colours, colours.accent);
}

void UpdatesEmptyPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

} // namespace orvella
