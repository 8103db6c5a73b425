#pragma once

#include "app/context/panerouter.h"
#include "kit/chrome/panecontent.h"
#include "model/mcpsetuphelp.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace orvella {

class DraftPane;
class Item;
class ItemDetail;
class MainWindowState;
class PaneLanding;
class SecondClickGuard;
struct WindowContext;

// The main window's right-hand column. It shows, first match wins: the
// new-task form while it is open, the chosen side pane under a Back bar, the
// selected item's editor, or "Nothing selected". What it hides stays chosen
// and shows again once what hid it goes.
//
// Each side pane comes from the factory registered for its screen; until a
// pane's own factory is set, a plain placeholder stands in for it. A pane is
// built anew each time it is chosen (or shown again after the form); the
// item's editor is built once and kept, hidden, while something covers it.
class DetailColumn : public QWidget
{
    Q_OBJECT

public:
    using PaneFactory = std::function<QWidget *(DetailColumn &column)>;

    static constexpr int draftTitleMax = 140;
    static constexpr int draftSourceMax = 80;

    // `onDelete` deletes an item the editor gives up (with an offer to undo).
    DetailColumn(const WindowContext &context, MainWindowState &state,
                 std::function<void(const Item &)> onDelete, QWidget *parent = nullptr);
    ~DetailColumn() override;

    void setPaneFactory(PaneScreen screen, PaneFactory factory);

    // What side panes are built from.
    const WindowContext &context() const { return m_context; }
    MainWindowState &state() const { return m_state; }

    PaneContent::Kind kind() const { return m_kind; }
    DraftPane *draftPane() const;
    ItemDetail *itemDetail() const;
    // The side pane shown, without its Back bar.
    QWidget *pane() const { return m_pane; }
    QToolButton *backButton() const { return m_back; }
    // The widget the column shows now.
    QWidget *content() const { return m_content; }

    // The Back bar's help text and action for the pane chosen now.
    QString backHelp() const;
    void back();

    // The AI pane's ways out: the connections pane from its set-up steps
    // (anchored at the prompts for that destination), putting an update off
    // (closing the pane), and the people pane.
    void openFromSetup(McpSetupHelp::Destination destination);
    void deferUpdate(std::optional<QDateTime> stamp);
    void openPeople();

    // Where the keyboard goes when what had it in the column goes away: the
    // list's current row, or the quick-add title after the form added an item.
    // Left alone, Qt hands the focus to the next control in the chain, which
    // may be a destructive one or the list's filter.
    void setFocusHomes(std::function<void()> list, std::function<void()> quickAdd);

protected:
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class FocusHome { List, QuickAdd };
    void sendFocusHome(FocusHome home);

    struct Key
    {
        PaneContent::Kind kind;
        std::optional<PaneScreen> screen;
        // Blank form: none; pre-filled form: the draft's whole title.
        std::optional<QString> draftTitle;
        friend bool operator==(const Key &, const Key &) = default;
    };

    Key currentKey() const;
    void rebuild();
    void present(QWidget *content);
    QWidget *buildDraft();
    QWidget *buildPaneHost(PaneScreen screen);
    QWidget *buildEditor();
    void followDocument();
    void followBackHelp();
    void takeKeyboardInto(PaneScreen screen);
    // Where the keyboard goes in a side pane asked for by key.
    QWidget *paneFirstStop() const;
    // The control the keyboard goes on to from `from` within the pane, else
    // the pane's first; null while the pane has none.
    QWidget *paneStopAfter(const QWidget *from) const;

    const WindowContext &m_context;
    MainWindowState &m_state;
    std::function<void(const Item &)> m_onDelete;
    std::array<PaneFactory, 4> m_factories;
    std::function<void()> m_focusList;
    std::function<void()> m_focusQuickAdd;
    FocusHome m_nextHome = FocusHome::List;
    PaneContent::Kind m_kind = PaneContent::Kind::Placeholder;
    std::optional<Key> m_key;
    QVBoxLayout *m_layout;
    SecondClickGuard *m_secondClicks;
    QPointer<QWidget> m_content;
    QPointer<ItemDetail> m_editor;
    QPointer<QWidget> m_pane;
    QPointer<QToolButton> m_back;
    // Where the keyboard was before a side pane took it.
    QPointer<QWidget> m_returnFromPane;
    PaneLanding *m_landing;
};

// What stands in a side pane until the pane itself is plugged in.
QWidget *placeholderPane(PaneScreen screen);

// A side pane's name, as its heading and the menus call it.
QString paneName(PaneScreen screen);

} // namespace orvella
