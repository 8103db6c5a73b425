#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace orvella {

// The second click of a double-click lands where the first one did. Where
// the first click replaced what a widget shows (Cancel closing a form, Back
// leaving a pane), the second would press whatever the new content has
// there, unseen: Revert, Delete, a line's strike. While the guard lives, a
// press on the widget that comes within a double-click of a press made
// before the widget's content changed does nothing, nor does the rest of
// that click.
class SecondClickGuard : public QObject
{
    Q_OBJECT

public:
    // Watches `host` and everything in it; `host` is also the parent.
    explicit SecondClickGuard(QWidget &host);

    // What the host shows has been replaced.
    void contentChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Press
    {
        quint64 at;
        QPointF where;
        Qt::MouseButton button;
    };

    QWidget &m_host;
    // The last press anywhere in the program, and whether the host's content changed after it.
    std::optional<Press> m_last;
    QPointer<QWidget> m_pressed;
    bool m_changedSince = false;
    // A press is being swallowed, up to its release.
    bool m_swallowing = false;
};

} // namespace orvella
