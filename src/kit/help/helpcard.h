#pragma once

// A rounded panel that groups a note with the rows that belong to it.

#include <QList>
#include <QWidget>

namespace orvella {

class HelpCard : public QWidget
{
    Q_OBJECT

public:
    // The card takes `content` over, stacked in the given order.
    explicit HelpCard(const QList<QWidget *> &content, QWidget *parent = nullptr);

    QList<QWidget *> content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QWidget *> m_content;
};

} // namespace orvella
