/*
 * Stacks the two sections in one scrolling column that fills the panel, and starts loading the
 * handled findings at once and on token changes.
 */
#include "app/ai/tunepanel.h"

#include "app/ai/focussection.h"
#include "app/ai/handledsection.h"
#include "app/ai/tunebox.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QVBoxLayout>

namespace orvella {

TunePanel::TunePanel(const WindowContext &context, QWidget *parent)
    : QWidget(parent)
{
    auto *scroll = new TuneScrollColumn(14, this);
    m_focus = new FocusSection(context.store, scroll->widget());
    m_handled = new HandledSection(context.clients, scroll->widget());
    scroll->column()->addWidget(m_focus);
    scroll->column()->addWidget(m_handled);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // Connected before the first load starts, so a token change during that load still asks for
    // another.
    connect(&context.store, &Store::hasTokenChanged, this, [this] { spawn(this, m_handled->loadHandled()); });
    spawn(this, m_handled->loadHandled());
}

} // namespace orvella
