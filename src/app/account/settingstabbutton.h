#pragma once

#include <QToolButton>

namespace orvella {

// One tab of the settings window: a symbol over its name. The chosen tab
// is filled in the selection colour, a tab under the pointer only shaded,
// and the keyboard's tab ringed, so in either colour set no one of the
// three passes for another.
class SettingsTabButton : public QToolButton
{
    Q_OBJECT

public:
    SettingsTabButton(const QString &label, const QString &symbol, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
};

} // namespace orvella
