#include "app/editing/notebox.h"

#include "app/editing/editingstyle.h"
#include "app/editing/plaintextfield.h"
#include "kit/theme/theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace orvella {

NoteBox::NoteBox(int minimumHeight, QWidget *parent)
    : QWidget(parent)
    , m_field(new PlainTextField(PlainTextField::Kind::Note, QString(), EditingType::body(), this))
{
    setMinimumHeight(minimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_field);
    setFocusProxy(m_field);
}

void NoteBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The faintest fill of the text colour: a field without a border.
    QColor fill = paletteOf(*this).text;
    fill.setAlphaF(0.06);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

} // namespace orvella
