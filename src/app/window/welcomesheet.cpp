#include "app/window/welcomesheet.h"

#include "app/window/windowtexts.h"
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
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QString::fromUtf16(WindowTexts::appName));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_view->setFixedWidth(WelcomeView::maximumColumnWidth);
}

void WelcomeSheet::reject()
{
}

void WelcomeSheet::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

} // namespace orvella
