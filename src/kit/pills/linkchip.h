#pragma once

#include "model/item.h"

#include <QAbstractButton>

namespace orvella {

class LinkOpener;
class PillRow;

// One web link of an item: a symbol and the link's label in an outlined
// capsule. A click opens the link through the program's link opener, which
// refuses anything but http and https.
class LinkChip : public QAbstractButton
{
    Q_OBJECT

public:
    LinkChip(const ItemLink &link, LinkOpener &opener, QWidget *parent = nullptr);

    const ItemLink &link() const { return m_link; }
    // Shows another link in the same chip.
    void setLink(const ItemLink &link);

    // The full width; the chip may be squeezed, and then its label is cut short.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void describe();
    PillRow row() const;

    ItemLink m_link;
    LinkOpener &m_opener;
};

} // namespace orvella
