// The yardstick of the start-up figures: a bare Qt Widgets program that opens
// one empty QMainWindow. With ORVELLA_REPORT_FIRST_PAINT set it prints
// "first_paint_ms: <ms>" when the window first paints, as the program does.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>

#include <cstdio>

namespace {

class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window()->objectName() == QStringLiteral("main")) {
            std::printf("first_paint_ms: %lld\n", static_cast<long long>(sinceStart.elapsed()));
            std::fflush(stdout);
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
    if (!qEnvironmentVariableIsEmpty("ORVELLA_REPORT_FIRST_PAINT"))
        app.installEventFilter(&report);
    QMainWindow window;
    window.setObjectName(QStringLiteral("main"));
    window.resize(940, 600);
    window.show();
    return app.exec();
}
