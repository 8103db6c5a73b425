// The signed-in window with its toolbar and detail column, in both colour
// sets: the editor, the new-task form, a side pane and Smart Add at work.
// Set ORVELLA_GALLERY_DIR to keep the pictures.

#include "schemeshots.h"
#include "testenvironment.h"
#include "toolbartesting.h"

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

// Takes one signed-in window through four contents of its detail column, checking the column's
// kind before keeping each picture, and repeats this for each colour scheme row. The same window
// is used throughout, so every step has to clear what would cover the next one. The kind checks
// and the size check are the only assertions about the look itself; the pictures are for the eye.
class TestToolbarLook : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;

private Q_SLOTS:
    void init() { QVERIFY(fixture.prepare(false)); }
    void cleanup() { fixture.finishWindow(); }

    void looks_data() { addSchemeRows(); }

    void looks()
    {
        QFETCH(ColorScheme, scheme);
        // A named object, so it lives until the function returns and covers every grab. An unnamed
        // temporary would be gone at the end of this line.
        const ApplicationScheme inScheme(scheme);
        const QString suffix = schemeSuffix(scheme);
        fixture.prepareLook(scheme);
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openFullWindow();
        fixture.offerUpdate(3, std::nullopt);
        // The update opened the AI pane by itself; the editor first.
        fixture.router->setScreen(std::nullopt);

        // Takes whatever item is listed first, so the fixture's list must not be empty.
        store.listView().setSelection(store.visibleItems().first().id());
        QCOMPARE(fixture.column->kind(), PaneContent::Kind::Item);
        const QImage editor = window.grab().toImage();
        // An image's size is in device pixels, so this holds only at a scale factor of 1.
        QCOMPARE(editor.size(), MainWindow::defaultSize);
        keepPicture(editor, u"toolbar-editor"_s + suffix);

        window.state().setSmartDraft(SmartDraft {u"Renew passport"_s,
                                                 u"Before the March trip"_s,
                                                 u"Ana"_s,
                                                 QDate(2027, 2, 1),
                                                 Section::Action,
                                                 Priority::High,
                                                 {}});
        window.state().setSmartNotice(u"Long paste — only the first 1000 characters were read."_s);
        window.state().setDraftOpen(true);
        // Set together with the open form, so one picture shows the prefilled draft, its notice
        // and the busy button.
        window.state().setSmartBusy(true);
        QCOMPARE(fixture.column->kind(), PaneContent::Kind::Draft);
        keepPicture(window.grab().toImage(), u"toolbar-form"_s + suffix);
        window.state().setSmartBusy(false);

        // The form ranks above a pane, so it has to close before the People pane can show.
        window.state().setDraftOpen(false);
        fixture.router->setScreen(PaneScreen::People);
        QCOMPARE(fixture.column->kind(), PaneContent::Kind::Screen);
        keepPicture(window.grab().toImage(), u"toolbar-pane"_s + suffix);

        fixture.router->setScreen(std::nullopt);
        store.listView().setSelection(std::nullopt);
        QCOMPARE(fixture.column->kind(), PaneContent::Kind::Placeholder);
        keepPicture(window.grab().toImage(), u"toolbar-placeholder"_s + suffix);
    }
};

ORVELLA_TEST_MAIN(TestToolbarLook)
#include "tst_toolbarlook.moc"
