#pragma once

#include <QAbstractButton>
#include <QUrl>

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
    LinkChip(const QString &label, const QUrl &url, LinkOpener &opener, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QUrl url() const { return m_url; }

    // The full width; the chip may be squeezed, and then its label is cut short.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PillRow row() const;

    QString m_label;
    QUrl m_url;
    LinkOpener &m_opener;
};

} // namespace orvella
