// kit/help: help documents and their parts, the welcome sheet and the copy fields of a new connection.
#pragma once

// The frame every help document is laid out in: a vertically scrolling page
// whose blocks stack in reading order, separated where the document says by a
// plain divider line. A block may carry an anchor so the page can be scrolled
// to it.

#include <QHash>
#include <QPointer>
#include <QScrollArea>

namespace orvella {

// The plain line between parts of a document.
class HelpPage : public QScrollArea
{
    Q_OBJECT

public:
    explicit HelpPage(QWidget *parent = nullptr);

    void addBlock(QWidget *block, const QString &anchor = {});
    void addDivider();

    // The blocks in reading order, dividers included.
    QList<QWidget *> blocks() const;
    QWidget *block(const QString &anchor) const;

    // Brings the anchored block to the top of the page (as far as the page
    // scrolls). On a page not shown yet this happens once it is shown; it
    // returns false for an unknown anchor.
    bool scrollTo(const QString &anchor);

    // The page shown under `back`, its way back, the two filling `holder`
    // in place of a screen. A reader entering `holder` as the keyboard comes
    // to `back` hears it as a pane named `name` and reads the page's text;
    // the paging keys pressed on `back` scroll the page.
    void showUnder(QWidget *back, QWidget *holder, const QString &name);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scrollNow(const QString &anchor);

    QWidget *m_canvas;
    QHash<QString, QPointer<QWidget>> m_anchors;
    QString m_pendingAnchor;
    QPointer<QWidget> m_back;
};

} // namespace orvella
