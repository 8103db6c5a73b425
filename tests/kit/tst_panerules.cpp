/*
 * Checks the rules behind the window's layout without creating a widget: which screens exist and
 * how their names are read back, which header buttons a screen gets, what the side pane shows, and
 * how wide that pane is. Each rule is a plain function from values to a value, so most tests are
 * tables with one row per case. The width rule builds on the clamp rule, which is why out-of-range
 * and NaN fractions appear in both tables.
 */
#include "kit/chrome/appchrome.h"
#include "kit/chrome/panecontent.h"
#include "kit/chrome/panesplit.h"
#include "testenvironment.h"

#include <QStringList>

#include <cmath>
#include <limits>

using namespace orvella;
using namespace Qt::StringLiterals;
using AppChrome::Screen;

// Makes the enum known to Qt's meta-type system, through which addColumn() and QFETCH store and
// read typed values. The macro has to stand at global scope, outside any namespace or class.
Q_DECLARE_METATYPE(Screen)
Q_DECLARE_METATYPE(PaneContent::Kind)

class TestPaneRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Compares the whole list, so adding, renaming or reordering a screen fails here. The strings
    // are also what fromRawValue() has to accept.
    void screensInOrder()
    {
        QStringList names;
        for (const Screen screen : allCases<Screen>())
            names << rawValue(screen);
        QCOMPARE(names,
                 QStringList({u"tasks"_s, u"updates"_s, u"briefings"_s, u"connections"_s, u"settings"_s,
                              u"aiAssistant"_s, u"people"_s, u"prompts"_s, u"setup"_s, u"helpDocument"_s,
                              u"briefingHistory"_s}));
    }

    void screenFromRawValue_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<Screen>("screen");
        QTest::newRow("updates") << u"updates"_s << true << Screen::Updates;
        QTest::newRow("aiAssistant") << u"aiAssistant"_s << true << Screen::AiAssistant;
        // Matching is exact, including case. In the rows that do not read, Screen::Tasks only
        // fills the column and is not compared.
        QTest::newRow("capitalised") << u"Updates"_s << false << Screen::Tasks;
        QTest::newRow("singular") << u"update"_s << false << Screen::Tasks;
        QTest::newRow("snake case") << u"ai_assistant"_s << false << Screen::Tasks;
        // A null string has to give no value rather than the first screen.
        QTest::newRow("empty") << QString() << false << Screen::Tasks;
    }

    void screenFromRawValue()
    {
        QFETCH(QString, raw);
        QFETCH(bool, reads);
        QFETCH(Screen, screen);
        const std::optional<Screen> value = fromRawValue<Screen>(raw);
        QCOMPARE(value.has_value(), reads);
        // Without this guard the failing rows would dereference an empty optional.
        if (reads)
            QCOMPARE(*value, screen);
    }

    // In this table the count follows showsHelp alone: 3 with help, 2 without. A disabled button
    // still counts, as Settings shows with its settings button off and a count of 2. showsPeople
    // adds nothing either: Tasks has it and counts 2, just like Connections without it.
    void headerButtons_data()
    {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<bool>("showsHelp");
        QTest::addColumn<bool>("aiEnabled");
        QTest::addColumn<bool>("settingsEnabled");
        QTest::addColumn<bool>("showsPeople");
        QTest::addColumn<int>("buttonCount");
        QTest::newRow("tasks") << Screen::Tasks << false << true << true << true << 2;
        QTest::newRow("updates") << Screen::Updates << true << true << true << true << 3;
        QTest::newRow("briefings") << Screen::Briefings << true << true << true << true << 3;
        QTest::newRow("connections") << Screen::Connections << false << true << true << false << 2;
        // The settings button is disabled on the settings screen itself, and the AI button
        // likewise on the assistant's screen below.
        QTest::newRow("settings") << Screen::Settings << false << true << false << false << 2;
        QTest::newRow("aiAssistant") << Screen::AiAssistant << false << false << true << false << 2;
        QTest::newRow("people") << Screen::People << false << true << true << false << 2;
        QTest::newRow("prompts") << Screen::Prompts << false << true << true << false << 2;
        QTest::newRow("setup") << Screen::Setup << false << true << true << false << 2;
        QTest::newRow("helpDocument") << Screen::HelpDocument << false << true << true << false << 2;
        QTest::newRow("briefingHistory") << Screen::BriefingHistory << false << true << true << false << 2;
    }

    void headerButtons()
    {
        QFETCH(Screen, screen);
        QFETCH(bool, showsHelp);
        QFETCH(bool, aiEnabled);
        QFETCH(bool, settingsEnabled);
        QFETCH(bool, showsPeople);
        QFETCH(int, buttonCount);
        const AppChrome::Spec spec = AppChrome::spec(screen);
        // The values are matched to Spec's fields by position, and all four are bools, so a
        // swapped pair would still compile. The outer parentheses are needed because the
        // preprocessor would otherwise split the braces at their commas.
        QCOMPARE(spec, (AppChrome::Spec {showsHelp, aiEnabled, settingsEnabled, showsPeople}));
        QCOMPARE(spec.buttonCount(), buttonCount);
    }

    // Covers all eight combinations of the three flags. The first one set wins in the order draft,
    // screen, selection; the placeholder appears only when none is set.
    void paneContent_data()
    {
        QTest::addColumn<bool>("draft");
        QTest::addColumn<bool>("screen");
        QTest::addColumn<bool>("hasSelection");
        QTest::addColumn<PaneContent::Kind>("content");
        using Kind = PaneContent::Kind;
        QTest::newRow("all three") << true << true << true << Kind::Draft;
        QTest::newRow("draft and screen") << true << true << false << Kind::Draft;
        QTest::newRow("draft and selection") << true << false << true << Kind::Draft;
        QTest::newRow("draft alone") << true << false << false << Kind::Draft;
        QTest::newRow("screen and selection") << false << true << true << Kind::Screen;
        QTest::newRow("screen alone") << false << true << false << Kind::Screen;
        QTest::newRow("selection alone") << false << false << true << Kind::Item;
        QTest::newRow("none") << false << false << false << Kind::Placeholder;
    }

    void paneContent()
    {
        QFETCH(bool, draft);
        QFETCH(bool, screen);
        QFETCH(bool, hasSelection);
        QFETCH(PaneContent::Kind, content);
        // Three bools in a row: the argument order carries the precedence, and the compiler would
        // not notice a swap.
        QCOMPARE(PaneContent::resolve(draft, screen, hasSelection), content);
    }

    // The pane's share of the width is held between 0.3 and 0.7, both ends included.
    void clamp_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("clamped");
        QTest::newRow("below") << 0.1 << 0.3;
        QTest::newRow("at minimum") << 0.3 << 0.3;
        QTest::newRow("inside") << 0.5 << 0.5;
        QTest::newRow("at maximum") << 0.7 << 0.7;
        QTest::newRow("above") << 0.85 << 0.7;
        // Comparisons with NaN are false, so a simple min/max clamp could let it through and spoil
        // every width computed from it. It has to become the minimum instead.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.3;
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << 0.3;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 0.7;
    }

    void clamp()
    {
        QFETCH(double, fraction);
        QFETCH(double, clamped);
        QCOMPARE(PaneSplit::clamp(fraction), clamped);
    }

    // The rows agree with max(paneFloor, min(total * clamped fraction, total - listFloor)). For
    // 900 at 0.7 with floors 400 and 300, the share is 630, the list's floor leaves 500, and 500
    // is the result.
    void paneWidth_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("listFloor");
        QTest::addColumn<double>("paneFloor");
        QTest::addColumn<double>("width");
        QTest::newRow("half") << 900.0 << 0.5 << 400.0 << 300.0 << 450.0;
        QTest::newRow("list keeps its floor") << 900.0 << 0.7 << 400.0 << 300.0 << 500.0;
        // Both floors cannot fit in 600. The list's floor would leave the pane 200, so the pane's
        // own floor lifts it to 300 and the list gets less than its 400.
        QTest::newRow("pane floor wins when too narrow") << 600.0 << 0.5 << 400.0 << 300.0 << 300.0;
        QTest::newRow("above the maximum acts as 0.7") << 900.0 << 0.95 << 400.0 << 300.0 << 500.0;
        // With a list floor of only 100 the limit is 900, so the clamp to 0.7 alone decides the
        // 700.
        QTest::newRow("above the maximum, roomy list floor") << 1000.0 << 0.95 << 100.0 << 100.0 << 700.0;
        QTest::newRow("below the minimum acts as 0.3") << 900.0 << 0.05 << 400.0 << 200.0 << 270.0;
        QTest::newRow("below the minimum, pane floor above it") << 900.0 << 0.05 << 400.0 << 300.0 << 300.0;
        QTest::newRow("not a number acts as 0.3")
            << 1000.0 << std::numeric_limits<double>::quiet_NaN() << 100.0 << 100.0 << 300.0;
        // The share and the room left by the list are both 600, so neither limit changes the
        // width.
        QTest::newRow("exactly at the list floor") << 1000.0 << 0.6 << 400.0 << 100.0 << 600.0;
    }

    void paneWidth()
    {
        QFETCH(double, total);
        QFETCH(double, fraction);
        QFETCH(double, listFloor);
        QFETCH(double, paneFloor);
        QFETCH(double, width);
        // QCOMPARE on doubles allows a tiny relative error, which absorbs the rounding in products
        // such as 900 * 0.3.
        QCOMPARE(PaneSplit::paneWidth(total, fraction, listFloor, paneFloor), width);
    }
};

ORVELLA_TEST_MAIN(TestPaneRules)
#include "tst_panerules.moc"
