/*
 * Turns a picture's name into a path under ORVELLA_TEST_RENDERS and creates its parent folders.
 */
#include "renders.h"

#include <QDir>
#include <QFileInfo>

namespace orvella::testsupport {

QString renderPath(const QString &name)
{
    const QString path = QDir(QStringLiteral(ORVELLA_TEST_RENDERS)).filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

} // namespace orvella::testsupport
