#pragma once

// The full-width button under a help note that leads to another place in the
// program: its title, then an arrow at the far end.

#include <QAbstractButton>

namespace orvella {

class HelpLinkButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit HelpLinkButton(const QString &title, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvella
