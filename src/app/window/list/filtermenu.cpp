/*
 * Offers the flag, priority and channel filters from a button. ListViewState holds the choices:
 * each time the menu is about to show, rebuild() makes its entries anew with the ticks those
 * choices give, and a triggered entry writes back there. The change signal then reaches
 * showState(), which updates the button; the menu waits for its next opening. Button and menu are
 * made with the parent widget as their parent, not this object.
 */
#include "app/window/list/filtermenu.h"

#include "kit/controls/keyboardmenu.h"
#include "kit/controls/symbolbutton.h"
#include "kit/drawing/icons.h"
#include "kit/pills/labels.h"
#include "kit/theme/palette.h"
#include "kit/theme/theme.h"
#include "store/listviewstate.h"

#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

QString menuText(QString text)
{
    // Qt reads a single & in an entry as the mark of a shortcut letter, so "A & B" has to go in as
    // "A && B" to show whole.
    return text.replace(u'&', u"&&"_s);
}

} // namespace

FilterMenu::FilterMenu(ListViewState &listView, QWidget *parent)
    : QObject(parent)
    , m_listView(listView)
    , m_button(new SymbolButton(u"line.3.horizontal.decrease.circle"_s, &Palette::muted, 12, parent))
    , m_menu(new QMenu(parent))
{
    m_button->setToolTip(u"Filter by flag, priority or channel"_s);
    m_button->setAccessibleName(u"Filter"_s);
    opensMenu(m_button, m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &FilterMenu::rebuild);
    // One loop can take the three because their signatures match: the braced list deduces a single
    // pointer type.
    for (const auto signal : {&ListViewState::flaggedFilterChanged, &ListViewState::priorityFilterChanged,
                              &ListViewState::channelFilterChanged})
        connect(&listView, signal, this, &FilterMenu::showState);
    showState();
}

bool FilterMenu::isActive() const
{
    // The optionals count when they hold a value, whichever it is. Section and search aren't
    // asked, so they don't light the button.
    return m_listView.flaggedFilter() || m_listView.priorityFilter() || m_listView.channelFilter();
}

void FilterMenu::showState()
{
    const bool active = isActive();
    m_button->setSymbol(active ? u"line.3.horizontal.decrease.circle.fill"_s
                               : u"line.3.horizontal.decrease.circle"_s);
    m_button->setColour(active ? &Palette::accent : &Palette::muted);
}

void FilterMenu::rebuild()
{
    m_menu->clear();
    // clear() leaves the submenus behind as children.
    qDeleteAll(m_menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly));
    QAction *flagged = m_menu->addAction(u"Flagged"_s);
    flagged->setCheckable(true);
    flagged->setChecked(m_listView.flaggedFilter());
    // triggered comes from the user's choice, not from setChecked(), so filling the menu writes
    // nothing back.
    connect(flagged, &QAction::triggered, this, [this](bool on) { m_listView.setFlaggedFilter(on); });

    QMenu *priority = m_menu->addMenu(u"Priority"_s);
    // The group is exclusive by default, so choosing one entry unticks the others; as the
    // submenu's child it goes with it at the next rebuild.
    auto *priorities = new QActionGroup(priority);
    const std::pair<QString, std::optional<Priority>> priorityChoices[] = {
        {u"Any priority"_s, std::nullopt}, {u"High"_s, Priority::High}, {u"Low"_s, Priority::Low}};
    for (const auto &[text, value] : priorityChoices) {
        QAction *action = priority->addAction(text);
        action->setCheckable(true);
        // Both sides are optionals, so having no priority filter ticks "Any priority".
        action->setChecked(m_listView.priorityFilter() == value);
        priorities->addAction(action);
        connect(action, &QAction::triggered, this, [this, value] { m_listView.setPriorityFilter(value); });
    }

    QMenu *channel = m_menu->addMenu(u"Channel"_s);
    auto *channels = new QActionGroup(channel);
    QAction *any = channel->addAction(u"Any channel"_s);
    any->setCheckable(true);
    any->setChecked(!m_listView.channelFilter());
    channels->addAction(any);
    connect(any, &QAction::triggered, this, [this] { m_listView.setChannelFilter(std::nullopt); });
    // The symbols are drawn in the menu's own text colour: the stock black
    // would vanish on a dark menu.
    const QColor ink = paletteOf(*channel).text;
    const int side = channel->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, channel);
    for (const Channel value : allCases<Channel>()) {
        QAction *action =
            channel->addAction(Icons::tinted(channelSymbol(value), side, ink), menuText(channelLabel(value)));
        action->setCheckable(true);
        action->setChecked(m_listView.channelFilter() == value);
        channels->addAction(action);
        connect(action, &QAction::triggered, this, [this, value] { m_listView.setChannelFilter(value); });
    }

    // isFiltered() is asked rather than isActive(), which leaves out the section and the search.
    if (m_listView.isFiltered()) {
        m_menu->addSeparator();
        QAction *clear = m_menu->addAction(u"Clear filters"_s);
        connect(clear, &QAction::triggered, this, [this] { m_listView.clearFilters(); });
    }
}

} // namespace orvella
