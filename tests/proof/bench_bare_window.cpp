// The yardstick of the start-up figures: a bare Qt Widgets program that opens
// one empty QMainWindow. With "orvella.app" info lines on
// (QT_LOGGING_RULES="orvella.app.info=true") it logs "first_paint_ms: <ms>"
// when the window first paints, as the program does.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLoggingCategory>
#include <QMainWindow>

namespace {

Q_LOGGING_CATEGORY(lcApp, "orvella.app", QtCriticalMsg)

class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window()->objectName() == QStringLiteral("main")) {
            qCInfo(lcApp, "first_paint_ms: %lld", static_cast<long long>(sinceStart.elapsed()));
            qApp->removeEventFilter(this);
        }
        return false;
    }

    QElapsedTimer sinceStart;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    FirstPaint report;
    report.sinceStart.start();
    if (lcApp().isInfoEnabled())
        app.installEventFilter(&report);
    QMainWindow window;
    window.setObjectName(QStringLiteral("main"));
    window.resize(940, 600);
    window.show();
    return app.exec();
}
