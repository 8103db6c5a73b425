/*
 * Shows a title label over a wrapped body label and reads both texts back from the labels
 * themselves, so no second copy has to be kept in step.
 */
#include "kit/help/helpnoteview.h"

#include "kit/help/helplabel.h"

#include <QVBoxLayout>

namespace orvella {

HelpNoteView::HelpNoteView(const QString &title, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_title(new HelpLabel(title, textStyleFont(TextStyle::Headline), &Palette::text, this))
    , m_text(new HelpLabel(text, textStyleFont(TextStyle::Subheadline), &Palette::muted, this))
{
    auto *layout = new QVBoxLayout(this);
    // No margins here: the card or page around the note sets the space.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_title);
    layout->addWidget(m_text);
}

QString HelpNoteView::title() const
{
    return m_title->text();
}

QString HelpNoteView::text() const
{
    return m_text->text();
}

} // namespace orvella
