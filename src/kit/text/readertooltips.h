#pragma once

#include <QObject>

class QWidget;

namespace orvella {

// Hands screen readers a widget's tool tip as plain text. Tool tips wrapped
// in markup (to keep Qt from wrapping a short line, or to keep outside text
// from being read as markup) would otherwise reach the reader as the markup
// itself, since Qt describes a widget by its raw tool tip. A description the
// widget was given on purpose is left alone.
class ReaderToolTips : public QObject
{
    Q_OBJECT

public:
    // Watches every widget of the application from now on; once is enough.
    static void watch(QObject *application);

    // The words a reader should hear for `toolTip`.
    static QString plainText(const QString &toolTip);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ReaderToolTips(QObject *parent);
    static void describe(QWidget *widget);
};

} // namespace orvella
