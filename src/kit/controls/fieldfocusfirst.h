#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace orvella {

// Lets assistive technology hear that a text field (or a spin box, a date
// field) has the keyboard before the field moves its caret or selects its
// text on coming into focus, by holding the field's own handling of the
// focus back one turn of the event loop while a reader listens. Qt tells
// the caret first and the focus after; a screen reader on this desktop
// takes the caret's move as the keyboard's arrival, says the field's text
// (nothing, when it is empty) and then passes over the focus as old news:
// the field's name and role are never said.
class FieldFocusFirst : public QObject
{
    Q_OBJECT

public:
    // Watches every widget of the application from now on; once is enough.
    static void watch(QObject *application);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FieldFocusFirst(QObject *parent);

    // Fields whose focus-in event waits for its copy.
    QList<QPointer<QWidget>> m_held;
};

} // namespace orvella
