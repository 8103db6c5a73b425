#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace orvella {

// The side panes the main window's detail column can show, in menu order.
enum class PaneScreen { Connections, Rules, AI, People };

// Which side pane the main window shows. The menus, the tray and the
// window's own buttons all route through this one object, so every place
// that shows the choice agrees. An equal assignment is silent.
class PaneRouter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<PaneScreen> &screen() const { return m_screen; }
    // The section of the connections pane to show first (e.g. "prompts").
    const std::optional<QString> &connectionsAnchor() const { return m_connectionsAnchor; }
    // Whether the AI pane shows its set-up steps.
    bool aiSetupOpen() const { return m_aiSetupOpen; }

    void setScreen(std::optional<PaneScreen> screen);
    // The user asked for `screen` (a shortcut, a menu, a tool button): shown
    // as setScreen shows it, and told apart from the program's own changes
    // (an update arriving) so that only the user's request moves the
    // keyboard, also when the screen is up already.
    void askFor(PaneScreen screen);
    // The program shows `screen` of its own accord (an update arriving):
    // shown as setScreen shows it, and, while the change is told, known as
    // nothing the user asked for, so it is not said to the user either.
    void showByItself(PaneScreen screen);
    bool showingByItself() const { return m_byItself; }
    // While the change askFor makes is told: the one who asked answers for it.
    bool asking() const { return m_asking; }
    void setConnectionsAnchor(std::optional<QString> anchor);
    void setAiSetupOpen(bool open);

Q_SIGNALS:
    void screenChanged();
    void screenAskedFor(PaneScreen screen);
    // showByItself found `screen` up already: nothing changed on the way.
    void shownAgainByItself(PaneScreen screen);
    void connectionsAnchorChanged();
    void aiSetupOpenChanged();

private:
    std::optional<PaneScreen> m_screen;
    std::optional<QString> m_connectionsAnchor;
    bool m_aiSetupOpen = false;
    bool m_byItself = false;
    bool m_asking = false;
};

} // namespace orvella
