#pragma once

#include <QWidget>

namespace orvella {

// A one-pixel rule across its column, in the scheme's border colour.
class Divider : public QWidget
{
    Q_OBJECT

public:
    explicit Divider(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvella
