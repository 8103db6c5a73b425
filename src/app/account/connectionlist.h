#pragma once

#include "api/tokenrecords.h"

#include "kit/controls/keyboardlistview.h"

namespace orvella {

class ConnectionListModel;
class ConnectionRowDelegate;

// One of the connections pane's lists, as tall as its rows (the pane
// scrolls, not the list). Every row's trash button, its context menu (also
// from the Menu key or Shift+F10) and Delete on the current row ask for the
// token's revocation.
class ConnectionList : public KeyboardListView
{
    Q_OBJECT

public:
    // `revokeLabel` names the revoke action; `dividerAfterLast` when the
    // card holds something below the last row.
    ConnectionList(const QString &revokeLabel, bool dividerAfterLast, QWidget *parent = nullptr);

    ConnectionListModel *listModel() const { return m_model; }
    void setTokens(QList<TokenInfo> tokens);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // What the context menu of a row would show: its one entry.
    QMenu *contextMenuFor(int row);

Q_SIGNALS:
    void revokeRequested(const orvella::TokenInfo &token);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void request(int row);

    ConnectionListModel *m_model;
    ConnectionRowDelegate *m_delegate;
};

} // namespace orvella
