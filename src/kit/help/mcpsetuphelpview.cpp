/*
 * Builds a whole help page in its constructor: a lead, numbered steps, a heading with its notes
 * and a closing note, with dividers between the parts. Steps and notes alike go through noteBlock,
 * which adds a button where a note has a link and records it in m_links. A click hands the link's
 * destination to the callback given at construction.
 */
#include "kit/help/mcpsetuphelpview.h"

#include "kit/help/helplabel.h"
#include "kit/help/helplinkbutton.h"
#include "kit/help/helpnoteview.h"
#include "kit/theme/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace orvella {

namespace {

constexpr int badgeSize = 24;

} // namespace

StepBadge::StepBadge(int number, QWidget *parent)
    : QWidget(parent)
    , m_number(number)
{
    setFixedSize(badgeSize, badgeSize);
    setFont(textStyleFont(TextStyle::Caption, QFont::Bold));
    // The number is painted rather than held by a label, so this name is where wordsOf in the page
    // reading finds it.
    setAccessibleName(QString::number(number));
}

void StepBadge::paintEvent(QPaintEvent *)
{
    const Palette &colours = paletteOf(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.accentSoft);
    painter.drawEllipse(QRectF(rect()));
    painter.setPen(colours.accent);
    painter.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
}

McpSetupHelpView::McpSetupHelpView(OnOpen onOpen, QWidget *parent)
    : HelpPage(parent)
    , m_onOpen(std::move(onOpen))
{
    addBlock(new HelpLabel(McpSetupHelp::lead(), textStyleFont(TextStyle::Subheadline), &Palette::muted));

    int number = 0;
    for (const McpSetupHelp::Note &step : McpSetupHelp::steps()) {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        // The first badge shows 1, as the count rises before use. Top alignment keeps the badge
        // beside the note's title when the body wraps over many lines.
        layout->addWidget(new StepBadge(++number), 0, Qt::AlignTop);
        layout->addWidget(noteBlock(step), 1);
        addBlock(row);
    }

    addDivider();
    addBlock(new HelpLabel(McpSetupHelp::tryHeading, textStyleFont(TextStyle::Headline), &Palette::text));
    for (const McpSetupHelp::Note &note : McpSetupHelp::tryNotes())
        addBlock(noteBlock(note));
    addDivider();
    addBlock(noteBlock(McpSetupHelp::trouble()));
}

QWidget *McpSetupHelpView::noteBlock(const McpSetupHelp::Note &note)
{
    auto *block = new QWidget;
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new HelpNoteView(note.title, note.body));
    if (note.link) {
        // Copied so the lambda can hold it by value: `note` is a reference that may be gone by the
        // time of a click.
        const McpSetupHelp::Destination destination = *note.link;
        auto *button = new HelpLinkButton(McpSetupHelp::label(destination));
        connect(button, &QAbstractButton::clicked, this, [this, destination] {
            // Calling an empty std::function throws, so without a callback a click does nothing.
            if (m_onOpen)
                m_onOpen(destination);
        });
        layout->addWidget(button);
        m_links << button;
    }
    return block;
}

} // namespace orvella
