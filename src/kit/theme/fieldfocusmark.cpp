/*
 * Draws an accent line along the bottom edge of a field while the field has focus. markFieldFocus
 * gives the field a child widget that filters its events; the handled ones all lead to follow(),
 * which reads the field's size and focus afresh, so no copy of either is kept that could go stale.
 */
#include "kit/theme/fieldfocusmark.h"

#include "kit/theme/palette.h"
#include "kit/theme/theme.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace orvella {

namespace {

class FieldFocusMark : public QWidget
{
public:
    static constexpr int thickness = 2;

    explicit FieldFocusMark(QWidget *field)
        : QWidget(field)
        , m_field(field)
    {
        setObjectName(QStringLiteral("fieldFocusMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        field->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_field) {
            switch (event->type()) {
            case QEvent::FocusIn:
            case QEvent::FocusOut:
            case QEvent::Resize:
            case QEvent::Show:
            // A child added later is stacked above its older siblings, so the line has to be
            // raised over it again.
            case QEvent::ChildAdded:
                follow();
                break;
            default:
                break;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), paletteOf(*m_field).accent);
    }

private:
    void follow()
    {
        // In a field 28 pixels high the line starts at y 26.
        setGeometry(0, m_field->height() - thickness, m_field->width(), thickness);
        const bool shown = m_field->hasFocus();
        if (shown)
            raise();
        setVisible(shown);
    }

    QWidget *m_field;
};

} // namespace

void markFieldFocus(QWidget *field)
{
    if (field)
        new FieldFocusMark(field);
}

} // namespace orvella
