#pragma once

#include "app/program/tray/traystate.h"

#include <QImage>
#include <QWidget>

class QLabel;
class QListView;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace orvella {

class SymbolView;
enum class ButtonLook;
class Clock;
class CompactRowDelegate;
class CompactRowModel;
class Spinner;
class Store;

// The panel the tray icon opens: the items due today or earlier, which the
// user can tick, and the ways into the main window, the briefing, the rules,
// the settings and out of the program; only "Not connected" and "Set up…"
// without a token. Every showing refreshes the list quietly.
class TrayPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 360;
    static constexpr int listMaxHeight = 320;

    // Room round the panel for its shadow, where the shadow is drawn.
    static constexpr int shadowRoom = 14;

    TrayPanel(Store &store, const Clock &clock, TrayActions actions, QWidget *parent = nullptr);

    // The panel sets itself off from what lies under it by an edge, and, where
    // the window system shows a window's clear pixels as clear, by a soft
    // shadow in a margin round it.
    void setCastsShadow(bool casts);
    bool castsShadow() const { return m_castsShadow; }
    // The panel itself, inside the shadow's room.
    QRect panelRect() const;

    // What the panel shows now, read afresh from the store.
    void rebuild();
    const TrayView &view() const { return m_view; }

    // The parts, as tests and the tray read them.
    bool showsSignedIn() const;
    QListView *list() const { return m_list; }
    CompactRowModel *rows() const { return m_rows; }
    QLabel *emptyText() const { return m_empty; }
    QLabel *countText() const { return m_count; }
    QWidget *offlineMark() const { return m_offline; }
    Spinner *spinner() const { return m_spinner; }
    // The buttons in order, their texts as shown.
    QList<QPushButton *> buttons() const;

Q_SIGNALS:
    // A command ran: the tray closes the panel.
    void commandRan();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildSignedIn();
    QWidget *buildNotConnected();
    QPushButton *command(const QString &text, ButtonLook look, const std::function<void()> &action,
                         QWidget *parent);
    void scheduleRebuild();
    void applyColours();
    void fitList();

    Store &m_store;
    const Clock &m_clock;
    TrayActions m_actions;
    TrayView m_view;
    bool m_rebuildQueued = false;
    bool m_castsShadow = false;
    QImage m_shadow;

    QVBoxLayout *m_frame = nullptr;
    QStackedLayout *m_pages = nullptr;
    QWidget *m_signedInPage = nullptr;
    QWidget *m_notConnectedPage = nullptr;
    QList<QLabel *> m_headlines;
    QList<QLabel *> m_secondary;
    QLabel *m_offlineText = nullptr;
    SymbolView *m_offlineSymbol = nullptr;
    QWidget *m_offline = nullptr;
    Spinner *m_spinner = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_listBox = nullptr;
    QListView *m_list = nullptr;
    CompactRowModel *m_rows = nullptr;
    CompactRowDelegate *m_delegate = nullptr;
    QLabel *m_empty = nullptr;
    QList<QPushButton *> m_signedInButtons;
    QList<QPushButton *> m_notConnectedButtons;
};

} // namespace orvella
