#pragma once

#include "app/program/tray/traystate.h"

#include <QObject>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

class QMenu;
class QWidget;

namespace orvella {

class Clock;
class Store;
class TrayPanel;

// The program's icon in the desktop's tray for the whole run: it tells
// whether anything is due, its menu lists today's items and the commands,
// and a left click opens the panel near the icon (near the pointer where the
// tray does not tell where the icon is). Built only where a tray exists.
class Tray : public QObject
{
    Q_OBJECT

public:
    Tray(Store &store, const Clock &clock, TrayActions actions, QObject *parent = nullptr);
    ~Tray() override;

    QSystemTrayIcon &icon() const { return *m_icon; }
    QMenu &menu() const { return *m_menu; }
    TrayPanel &panel() const { return *m_panel; }
    TraySymbol symbol() const { return m_symbol; }

    void openPanel();

    // The window the panel hangs from on Wayland while that window is shown:
    // none where it gives none.
    void setPanelOwner(std::function<QWidget *()> owner) { m_panelOwner = std::move(owner); }

private:
    void openPanelOnWayland(QWidget *owner);
    bool eventFilter(QObject *watched, QEvent *event) override;

    void scheduleUpdate();
    void update();
    void fillMenu(const TrayView &view);
    void toggle(const Item &item);

    Store &m_store;
    const Clock &m_clock;
    TrayActions m_actions;
    std::function<QWidget *()> m_panelOwner;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<TrayPanel> m_panel;
    QSystemTrayIcon *m_icon;
    TraySymbol m_symbol = TraySymbol::NotConnected;
    bool m_updateQueued = false;
    bool m_menuStale = false;
};

} // namespace orvella
