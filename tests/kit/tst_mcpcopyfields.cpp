#include "kit/help/copyrow.h"
#include "kit/help/mcpcopyfields.h"
#include "kit/text/pasteboard.h"
#include "testenvironment.h"

#include <QClipboard>
#include <QLabel>
#include <QMimeData>

using namespace orvella;
using namespace Qt::StringLiterals;

namespace {

const QUrl base(u"https://orvella.example"_s);
// The slash, plus, question mark and equals sign are deliberate: the expected URL holds them
// unescaped, so building it through a percent-encoding step that turned "?" into "%3F" would fail.
const QString token = u"orv_7Hq2/x+y?z=1"_s;
const QString passwordHint = u"x-kde-passwordManagerHint"_s;

// Fetched on each call because the clipboard belongs to the application object, which does not
// exist yet when the constants above are initialised.
QClipboard *clipboard()
{
    return QGuiApplication::clipboard();
}

} // namespace

class TestMcpCopyFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function, so text left by an earlier test cannot satisfy
    // a later comparison.
    void init() { clipboard()->setText(u"something the user had copied"_s); }

    void rowsShowTheThreeForms()
    {
        const McpCopyFields fields(base, token, clipboard());
        const QList<CopyRow *> rows = fields.rows();
        // A failed QCOMPARE leaves the function, which keeps the indexed reads below within the
        // list.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0)->label(), u"Connection URL (MCP)"_s);
        QCOMPARE(rows.at(0)->value(), u"https://orvella.example/mcp/orv_7Hq2/x+y?z=1"_s);
        QCOMPARE(rows.at(1)->label(), u"Connection URL without the token (MCP)"_s);
        QCOMPARE(rows.at(1)->value(), u"https://orvella.example/mcp"_s);
        QCOMPARE(rows.at(2)->label(), u"Token"_s);
        QCOMPARE(rows.at(2)->value(), token);
        QCOMPARE(rows.at(0)->hint(), u"easiest — give your AI agent this"_s);
        for (const CopyRow *row : rows) {
            QVERIFY(!row->isCopied());
            QCOMPARE(row->copyButton()->accessibleName(), u"Copy "_s + row->label());
        }
        // Around the rows: the warning first, the footer last, all plain text.
        const QList<QLabel *> labels = fields.findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
        // Labels nested inside the rows are excluded by the direct-children search; the loop below
        // searches recursively to reach those too.
        QCOMPARE(labels.size(), 3);
        QCOMPARE(labels.first()->text(), u"Copy one of these now — this is the only time you'll see it."_s);
        QVERIFY(labels.last()->text().startsWith(u"All three carry the same secret."_s));
        for (const QLabel *label : fields.findChildren<QLabel *>())
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void copyingReplacesTheClipboardAndMarksAccumulate()
    {
        McpCopyFields fields(base, token, clipboard());
        fields.resize(460, fields.heightForWidth(460));
        fields.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fields));
        const QList<CopyRow *> rows = fields.rows();

        QTest::mouseClick(rows.at(0)->copyButton(), Qt::LeftButton);
        QCOMPARE(clipboard()->text(), rows.at(0)->value());
        QVERIFY(rows.at(0)->isCopied());
        QCOMPARE(rows.at(0)->copyButton()->accessibleName(), u"Copied Connection URL (MCP)"_s);

        QTest::mouseClick(rows.at(1)->copyButton(), Qt::LeftButton);
        QCOMPARE(clipboard()->text(), rows.at(1)->value());
        QVERIFY(rows.at(0)->isCopied());
        QVERIFY(rows.at(1)->isCopied());
        QVERIFY(!rows.at(2)->isCopied());

        // A second press copies again; the mark stays, and no timer turns it back.
        clipboard()->setText(u"something else"_s);
        // The clipboard was overwritten just before, so the comparison passes only if this second
        // press writes again.
        QTest::mouseClick(rows.at(1)->copyButton(), Qt::LeftButton);
        QCOMPARE(clipboard()->text(), rows.at(1)->value());
        // Waiting keeps the event loop running, so a reset timer shorter than this would fire and
        // be noticed.
        QTest::qWait(400);
        QVERIFY(rows.at(0)->isCopied());
        QVERIFY(rows.at(1)->isCopied());
        QCOMPARE(rows.at(1)->copyButton()->accessibleName(),
                 u"Copied Connection URL without the token (MCP)"_s);

        // A new panel starts with nothing copied.
        const McpCopyFields fresh(base, token, clipboard());
        for (const CopyRow *row : fresh.rows())
            QVERIFY(!row->isCopied());
    }

    void copiedSecretCarriesThePasswordManagerHint()
    {
        McpCopyFields fields(base, token, clipboard());
        fields.rows().at(2)->copyButton()->click();
        // The clipboard owns this object and may replace it on the next copy, hence the fresh
        // mimeData() call after the plain copy below.
        const QMimeData *data = clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), token);
        QVERIFY(data->hasFormat(passwordHint));
        QCOMPARE(data->data(passwordHint), QByteArray("secret"));

        // A plain copy (a sample prompt) carries no such hint.
        Pasteboard::copy(clipboard(), u"Review Orvella MCP"_s);
        QCOMPARE(clipboard()->text(), u"Review Orvella MCP"_s);
        QVERIFY(!clipboard()->mimeData()->hasFormat(passwordHint));
    }

    void longValueIsShortenedOnScreenButCopiedWhole()
    {
        const QString longToken = u"orv_"_s + u"A1b2C3d4"_s.repeated(12) + u"_end"_s;
        McpCopyFields fields(base, longToken, clipboard());
        fields.resize(300, fields.heightForWidth(300));
        fields.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fields));
        CopyRow *row = fields.rows().at(0);
        const QString shown = row->displayedValue();
        QVERIFY2(shown != row->value(), qPrintable(shown));
        QVERIFY(shown.contains(u'…'));
        QVERIFY(shown.startsWith(u"https://"_s));
        // Both ends surviving means the ellipsis replaces the middle.
        QVERIFY(shown.endsWith(u"_end"_s));
        QVERIFY(row->width() <= 300);

        row->copyButton()->click();
        QCOMPARE(clipboard()->text(), u"https://orvella.example/mcp/"_s + longToken);
    }
};

ORVELLA_TEST_MAIN(TestMcpCopyFields)
#include "tst_mcpcopyfields.moc"
