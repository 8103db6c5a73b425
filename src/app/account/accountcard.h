#pragma once

#include <QWidget>

class QVBoxLayout;

namespace orvella {

// The card the account panes stand their lists in: the surface colour in a
// rounded rectangle with a one-pixel outline inside its edge. Its content
// stacks without spacing, inside the outline.
class AccountCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 10;

    explicit AccountCard(QWidget *parent = nullptr);

    QVBoxLayout *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_content;
};

// A one-pixel line in the border colour across its whole width.
class DividerLine : public QWidget
{
    Q_OBJECT

public:
    explicit DividerLine(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvella
