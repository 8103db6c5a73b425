#pragma once

#include <QObject>

class QAccessibleEvent;
class QWidget;

namespace orvella {

// Has screen readers hear the new name of whatever the keyboard is on as it
// changes (a button that turns into "Copied", a row struck out): Qt sends
// such a change to the desktop's bus in a form the readers there fail on,
// and they say nothing. It is said as a notice, once, and not where the
// control's own code has just said the same words. A name a timer gives
// back (a "Copied" that becomes "Copy" again) is no news: it is not said.
class FocusNameNotices : public QObject
{
    Q_OBJECT

public:
    // Watches every window of the application from now on; once is enough.
    // A listener of Qt's accessibility events set up before (a test's) keeps
    // them while it lives: asked again after, the watch takes over.
    static void watch(QObject *application);
    ~FocusNameNotices() override;

    // How many events the program has told assistive technology while
    // watched, for what waits for a quiet moment.
    static quint64 told() { return s_told; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusNameNotices(QObject *parent);

    static void handle(QAccessibleEvent *event);
    void heard(QAccessibleEvent *event);
    void sayLater(QWidget *widget, int child);

    // Whether what is being handled is a timer running out.
    bool m_timed = false;

    static inline FocusNameNotices *s_watching = nullptr;
    static inline quint64 s_told = 0;
};

} // namespace orvella
