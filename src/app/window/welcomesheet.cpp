/*
 * Shows the welcome view in a window-modal dialog of fixed size that turns away the user's usual
 * ways of closing it. The dismiss callback goes straight to the view, and nothing here closes the
 * sheet in response. An event filter on the owning top-level window keeps the sheet centred over
 * it.
 */
#include "app/window/welcomesheet.h"

#include "app/context/dialogframe.h"
#include "app/window/windowtexts.h"
#include "kit/chrome/screenplacement.h"
#include "kit/help/welcomeview.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace orvella {

WelcomeSheet::WelcomeSheet(std::function<void()> onDismiss, QWidget *window)
    : QDialog(window)
    , m_view(
          new WelcomeView(QString::fromUtf16(WindowTexts::welcomeBriefingsLabel), std::move(onDismiss), this))
{
    setObjectName(QStringLiteral("welcomeSheet"));
    useDialogFrame(*this);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QString::fromUtf16(WindowTexts::appName));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // The layout holds the dialog at its size hint, so the sheet follows the view's height and
    // cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_view->setFixedWidth(WelcomeView::maximumColumnWidth);
    if (window)
        window->window()->installEventFilter(this);
}

void WelcomeSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centre();
}

bool WelcomeSheet::eventFilter(QObject *watched, QEvent *event)
{
    // On the first launch the sheet opens before the window manager has
    // placed the window: it follows where the window ends up.
    if (isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        centre();
    return QDialog::eventFilter(watched, event);
}

void WelcomeSheet::centre()
{
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner)
        return;
    // move() places the outer frame, so the centring uses the size with the window's decorations.
    // The result is then shifted to stay on the owner's screen.
    QRect frame(QPoint(), frameGeometry().size());
    frame.moveCenter(owner->frameGeometry().center());
    const QPoint at = keptOnArea(frame, screenAreaOf(*owner)).topLeft();
    if (at != frameGeometry().topLeft())
        move(at);
}

// QDialog calls this for Escape; with an empty body the sheet stays open.
void WelcomeSheet::reject()
{
}

void WelcomeSheet::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

} // namespace orvella
