#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class QComboBox;

namespace orvella {

// The entry a closed drop-down shows, read as a child of the drop-down
// itself: the keyboard's reading moves to it as the keyboard steps the
// choice. Read inside the hidden list instead, the entry brings the list in
// as a place entered, and a reader says "list with 5 items" before it.
class ShownChoiceReading : public QAccessibleInterface
{
public:
    ShownChoiceReading(QComboBox *box, int row);

    int row() const { return m_row; }

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;

private:
    QPointer<QComboBox> m_box;
    int m_row;
};

} // namespace orvella
