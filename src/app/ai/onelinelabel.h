#pragma once

#include <QLabel>

namespace orvella {

// A plain-text line that stays one line: where it is narrower than its text
// it is cut with "…" and shows the whole text in its tool tip.
class OneLineLabel : public QLabel
{
    Q_OBJECT

public:
    OneLineLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent = nullptr);

    const QString &fullText() const { return m_full; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    QString m_full;
};

} // namespace orvella
