#pragma once

// The page that walks the user through connecting the outside agent to the
// list over MCP. Its two link buttons hand their destination to the screen
// that shows the page; the page itself never navigates.

#include "kit/help/helppage.h"
#include "model/mcpsetuphelp.h"

#include <functional>

namespace orvella {

class HelpLinkButton;

// A step's number on a small disc; it keeps its size however long the step.
class StepBadge : public QWidget
{
    Q_OBJECT

public:
    explicit StepBadge(int number, QWidget *parent = nullptr);

    int number() const { return m_number; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_number;
};

class McpSetupHelpView : public HelpPage
{
    Q_OBJECT

public:
    using OnOpen = std::function<void(McpSetupHelp::Destination)>;

    explicit McpSetupHelpView(OnOpen onOpen, QWidget *parent = nullptr);

    // The link buttons in page order.
    QList<HelpLinkButton *> linkButtons() const { return m_links; }

private:
    // A note with its link button below it, when it has a link.
    QWidget *noteBlock(const McpSetupHelp::Note &note);

    OnOpen m_onOpen;
    QList<HelpLinkButton *> m_links;
};

} // namespace orvella
