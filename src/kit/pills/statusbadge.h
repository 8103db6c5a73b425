#pragma once

#include <QWidget>

namespace orvella {

class PillRow;
struct Palette;

// The shape the main window's one-line badges share: a symbol and a line of
// plain text on a surface-coloured capsule with a coloured outline.
class StatusBadge : public QWidget
{
    Q_OBJECT

public:
    QString text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    StatusBadge(const QString &symbol, const QString &text, QWidget *parent);

    void setText(const QString &text);
    // The symbol's colour; the outline's too unless outlineColour says otherwise.
    virtual QColor symbolColour(const Palette &palette) const = 0;
    virtual QColor outlineColour(const Palette &palette) const { return symbolColour(palette); }

    void paintEvent(QPaintEvent *event) override;

private:
    PillRow row(const Palette &palette) const;

    QString m_symbol;
    QString m_text;
};

} // namespace orvella
