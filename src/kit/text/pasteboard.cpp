/*
 * Wraps text in new mime data and hands it to the clipboard, which takes ownership, so nothing is
 * deleted here.
 */
#include "kit/text/pasteboard.h"

#include <QClipboard>
#include <QMimeData>

using namespace Qt::StringLiterals;

namespace orvella::Pasteboard {

void copy(QClipboard *clipboard, const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    clipboard->setMimeData(data, QClipboard::Clipboard);
}

void copySecret(QClipboard *clipboard, const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    // Goes as a format beside the text, so pasting still gives the text.
    data->setData(u"x-kde-passwordManagerHint"_s, QByteArrayLiteral("secret"));
    clipboard->setMimeData(data, QClipboard::Clipboard);
}

} // namespace orvella::Pasteboard
