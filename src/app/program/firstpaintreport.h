#pragma once

#include <QElapsedTimer>
#include <QObject>

class QApplication;

namespace orvella {

// For the start-up benchmark: with the "orvella.app" category's info lines on
// (QT_LOGGING_RULES="orvella.app.info=true"), logs
// "first_paint_minor_faults: <count since exec>" and then
// "first_paint_ms: <ms>" once, when a widget of the main window first paints,
// the time counted from the moment it was installed (right after the
// application object is made). Otherwise it is not installed at all.
class FirstPaintReport : public QObject
{
public:
    static void installIfAsked(QApplication &app);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FirstPaintReport(QObject *parent);

    QElapsedTimer m_sinceStart;
};

} // namespace orvella
