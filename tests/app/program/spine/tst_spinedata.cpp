// What the desktop is given to list and start the program: an entry that
// claims the orvella: scheme and passes the link on, an icon that draws.

#include "renders.h"
#include "testenvironment.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

class TestSpineData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void desktopEntryClaimsTheScheme()
    {
        QFile file(QStringLiteral(ORVELLA_DESKTOP_ENTRY));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), u"[Desktop Entry]"_s);
        QHash<QString, QString> entry;
        for (const QString &line : lines.mid(1)) {
            const qsizetype equals = line.indexOf(u'=');
            QVERIFY2(equals > 0, qPrintable(line));
            QVERIFY2(!entry.contains(line.left(equals)), qPrintable(line));
            entry.insert(line.left(equals), line.mid(equals + 1));
        }
        QCOMPARE(entry.value(u"Type"_s), u"Application"_s);
        QCOMPARE(entry.value(u"Name"_s), u"Orvella"_s);
        QCOMPARE(entry.value(u"MimeType"_s), u"x-scheme-handler/orvella;"_s);
        // The browser's link reaches the program as its one argument.
        const QString exec = entry.value(u"Exec"_s);
        QVERIFY2(exec.endsWith(u"/orvella %u"_s), qPrintable(exec));
        QCOMPARE(entry.value(u"Icon"_s), QStringLiteral(ORVELLA_APP_ID));
    }

    void iconDrawsAtEverySize()
    {
        QSvgRenderer icon(QStringLiteral(ORVELLA_ICON));
        QVERIFY(icon.isValid());
        for (int size : {16, 48, 256}) {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            icon.render(&painter);
            painter.end();
            // Opaque in the middle, clear in the corner.
            QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
            if (size == 256)
                image.save(orvella::testsupport::renderPath(u"spine-icon.png"_s));
        }
    }
};

ORVELLA_TEST_MAIN(TestSpineData)
#include "tst_spinedata.moc"
