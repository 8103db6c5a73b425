// The fair floor of the start-up figures: a Qt Widgets program that draws
// what the program's first frame is mostly made of, a line of text over a
// list of 300 text rows, in a window of the program's size. With
// "orvella.app" info lines on (QT_LOGGING_RULES="orvella.app.info=true") it
// logs, when the window first paints, the minor page faults since exec and
// the time since start, in the program's words.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QWidget>

#include <sys/resource.h>

namespace {

Q_LOGGING_CATEGORY(lcApp, "orvella.app", QtCriticalMsg)

class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window()->objectName() == QStringLiteral("main")) {
            rusage usage {};
            getrusage(RUSAGE_SELF, &usage);
            qCInfo(lcApp, "first_paint_minor_faults: %ld", usage.ru_minflt);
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

    QStringList rows;
    rows.reserve(300);
    for (int i = 0; i < 300; ++i)
        rows << QStringLiteral("Item %1 of the list, a few words long").arg(i + 1);
    QStringListModel model(rows);

    QWidget window;
    window.setObjectName(QStringLiteral("main"));
    auto *column = new QVBoxLayout(&window);
    column->addWidget(new QLabel(QStringLiteral("All"), &window));
    auto *list = new QListView(&window);
    list->setModel(&model);
    column->addWidget(list, 1);
    window.resize(940, 600);
    window.show();
    return app.exec();
}
