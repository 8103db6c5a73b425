// The item list, its menus and the people and send popovers laid out with
// realistic content: columns that line up, done titles that read, states that
// stand apart from each other and symbols in the scheme's colours.

#include "app/account/peoplerowlist.h"
#include "app/account/sendtaskpopover.h"
#include "app/ai/aipane.h"
#include "app/editing/draftpane.h"
#include "app/window/list/filterbar.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/itemrowdelegate.h"
#include "layouttesting.h"
#include "testenvironment.h"

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestLayoutList : public QObject, protected LayoutTesting
{
    Q_OBJECT

    // Each item row the list shows now, top to bottom, as it is laid out.
    static QList<std::pair<const Item *, ItemRowGeometry>> shownRows(const ItemListColumn &column)
    {
        ItemListView *view = column.listView();
        const auto *delegate = qobject_cast<const ItemRowDelegate *>(view->itemDelegate());
        QList<std::pair<const Item *, ItemRowGeometry>> shown;
        for (int row = 0; delegate && row < column.model()->rowCount(); ++row) {
            const ListRow &listRow = column.model()->row(row);
            const QRect rect = view->visualRect(column.model()->index(row));
            if (!listRow.isHeader() && rect.intersects(view->viewport()->rect()))
                shown.append({&*listRow.item, delegate->geometryAt(*view, listRow, rect)});
        }
        return shown;
    }

private Q_SLOTS:
    void initTestCase() { prepareLayoutRun(); }
    void init() { QVERIFY(fixture.prepare(false)); }
    void cleanup() { closeWindow(); }

    // Delete in a row's menu reads as destructive: worded in the scheme's
    // warning colour, the menu's other commands in its text colour.
    void rowMenuMarksDelete_data() { addSchemeRows(); }

    void rowMenuMarksDelete()
    {
        QFETCH(ColorScheme, scheme);
        const ApplicationScheme inScheme(scheme);
        fixture.appearance.setColorScheme(scheme);
        seedRealisticList();
        Store &store = fixture.signedInStore();
        MainWindow &window = build(MainWindow::defaultSize);
        auto *column = window.findChild<ItemListColumn *>();
        QVERIFY(column);
        const std::optional<Item> item = itemNamed(store, longTitle);
        QVERIFY(item);
        QMenu *menu = column->rowMenu(*item);
        menu->popup(window.mapToGlobal(QPoint(40, 80)));
        QTRY_VERIFY(menu->isVisible());
        QApplication::processEvents();
        const PaintedRecord record = recordPainting(*menu);
        QHash<QString, QColor> worded;
        for (const PaintedText &text : record.texts)
            worded.insert(text.text.trimmed(), text.colour);
        QVERIFY2(worded.contains(u"Delete"_s) && worded.contains(u"Copy title"_s),
                 qPrintable(QStringList(worded.keys()).join(u", ")));
        QCOMPARE(worded.value(u"Delete"_s), Palette::of(scheme).overdue);
        QVERIFY(worded.value(u"Copy title"_s) != Palette::of(scheme).overdue);
        menu->close();
    }

    // The list's columns are decided once for its width: each row's channel
    // pill, who and due column start and end where the row above's do, and
    // a title wraps only where the columns after it have given up their
    // room or the title is too long for any row.
    void listColumnsLineUp_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("editorOpen");
        for (const auto &[name, size] : windowSizes) {
            QTest::addRow("%s", name) << size << false;
            QTest::addRow("%s-editor", name) << size << true;
        }
    }

    void listColumnsLineUp()
    {
        QFETCH(QSize, size);
        QFETCH(bool, editorOpen);
        seedRealisticList();
        StandInList &list = fixture.service->list();
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // Short titles with and without stars, flag and a person, side by side.
        list.seedItem({{u"title"_s, u"Renew the parking permit"_s}, {u"priority"_s, u"high"_s}, {u"flagged"_s, true},
                       {u"source"_s, u"Greer"_s}, {u"due"_s, today}});
        list.seedItem({{u"title"_s, u"Pay rent"_s}, {u"channel"_s, u"meeting"_s}, {u"due"_s, today}});
        list.seedItem({{u"title"_s, u"Call Ana back about the venue deposit"_s}, {u"source"_s, u"Ana"_s}, {u"due"_s, today}});
        fixture.signedInStore();
        MainWindow &window = build(size);
        if (editorOpen)
            QVERIFY(openEditorOn(window, longTitle));
        else
            fixture.router->setScreen(std::nullopt);
        QVERIFY(windowSettled(fixture, window));
        auto *column = window.findChild<ItemListColumn *>();
        QVERIFY(column);
        ItemListView *view = column->listView();
        QStringList faults;
        std::optional<ItemRowGeometry> above;
        int rows = 0;
        for (const auto &[item, g] : shownRows(*column)) {
            ++rows;
            const QString title = item->title;
            if (above) {
                if (g.pill.right() != above->pill.right())
                    faults << u"the pill of \"%1\" ends at %2, the row above's at %3"_s.arg(title).arg(g.pill.right()).arg(above->pill.right());
                if (g.due.left() != above->due.left() || g.due.width() != above->due.width())
                    faults << u"the due column of \"%1\" is not the row above's"_s.arg(title);
            }
            const bool columnsGone = g.due.isEmpty();
            const ItemRowPainter painter(*view);
            const qreal claim = painter.rowClaim(*item, painter.titleNeed(*item));
            if (g.titleLines.size() > 1 && !columnsGone && claim > 0 && claim <= painter.claimReach(view->viewport()->width()))
                faults << u"\"%1\" wraps beside a %2 px who column"_s.arg(title).arg(g.who.width());
            above = g;
        }
        QVERIFY(rows > 5);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // A person's name in the who column shows whole while the rows have
    // room for it: a title too long to fit on one line at that width wraps
    // and takes none of the column's width, and a row's title has the room
    // its own channel pill leaves. Where the list is narrow, the column gives
    // way to a title that fits only without it.
    void theWhoColumnShowsNamesWithRoom_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("editorOpen");
        QTest::addColumn<bool>("longTitleWraps");
        QTest::addColumn<QString>("painted");
        QTest::newRow("minimum") << MainWindow::minimumContentSize << false << true << QString();
        QTest::newRow("minimum, the editor open") << MainWindow::minimumContentSize << true << true << QString();
        QTest::newRow("1160") << QSize(1160, 720) << false << true << u"Greer Ashdown"_s;
        QTest::newRow("1160, the editor open") << QSize(1160, 720) << true << true << u"Greer Ashdown"_s;
        QTest::newRow("1920") << QSize(1920, 1080) << false << false << u"Greer Ashdown"_s;
        QTest::newRow("1920, the editor open") << QSize(1920, 1080) << true << false << u"Greer Ashdown"_s;
    }
    void theWhoColumnShowsNamesWithRoom()
    {
        QFETCH(QSize, size);
        QFETCH(bool, editorOpen);
        QFETCH(bool, longTitleWraps);
        QFETCH(QString, painted);
        seedRealisticList();
        const QString greers = u"Send the signed contract to Greer"_s;
        fixture.service->list().seedItem({{u"title"_s, greers},
                                          {u"priority"_s, u"high"_s},
                                          {u"due"_s, QDate::currentDate().addDays(-1).toString(Qt::ISODate)},
                                          {u"source"_s, u"Greer Ashdown"_s}});
        fixture.signedInStore();
        MainWindow &window = build(size);
        if (editorOpen)
            QVERIFY(openEditorOn(window, longTitle));
        else
            fixture.router->setScreen(std::nullopt);
        QVERIFY(windowSettled(fixture, window));
        auto *column = window.findChild<ItemListColumn *>();
        QVERIFY(column);
        ItemListView *view = column->listView();
        // A copy: the painter is a temporary.
        const QFont whoFont = ItemRowPainter(*view).metrics().small;
        std::optional<QString> shown;
        std::optional<bool> wraps;
        for (const auto &[item, g] : shownRows(*column)) {
            if (item->title == longTitle)
                wraps = g.titleLines.size() > 1;
            if (item->title == greers)
                shown = g.who.isEmpty()
                    ? QString()
                    : QFontMetricsF(whoFont).elidedText(*item->source, Qt::ElideRight, g.who.width());
        }
        QCOMPARE(wraps, std::optional(longTitleWraps));
        QVERIFY(shown);
        QCOMPARE(*shown, painted);
    }

    // However the window's width shares out between the list and the
    // editor, a day the due column shows is whole or the column is gone:
    // never "Yeste…" with room for "Yesterday" beside it.
    void dayLabelsAreWholeAtEveryListWidth()
    {
        seedRealisticList();
        fixture.signedInStore();
        MainWindow &window = build(MainWindow::defaultSize);
        QVERIFY(openEditorOn(window, longTitle));
        auto *column = window.findChild<ItemListColumn *>();
        QVERIFY(column);
        ItemListView *view = column->listView();
        QStringList faults;
        int widthsWithDays = 0;
        for (int width = MainWindow::minimumContentSize.width(); width <= 1440; width += 6) {
            window.resize(width, MainWindow::defaultSize.height());
            QTRY_VERIFY(windowSettled(fixture, window));
            const auto rows = shownRows(*column);
            widthsWithDays += std::any_of(rows.cbegin(), rows.cend(), [](const auto &row) { return !row.second.due.isEmpty(); })
                ? 1
                : 0;
            QStringList cut;
            collectCutWithRoom(*view->viewport(), window, cut, paintedRowTexts);
            // Only the due column's cuts: a who or channel text ends where
            // its column does, and the room a shorter day leaves in the due
            // column beside it is not its own.
            const QStringList days = paintedDueTexts(*view->viewport());
            for (const QString &fault : std::as_const(cut)) {
                const qsizetype from = fault.indexOf(u"shows \""_s) + 7;
                const QString kept = fault.mid(from, fault.indexOf(QChar(0x2026), from) - from);
                const bool aDay = std::any_of(days.cbegin(), days.cend(),
                                              [&kept](const QString &day) { return day.startsWith(kept); });
                if (aDay)
                    faults << u"at %1 px: %2"_s.arg(width).arg(fault);
            }
        }
        // The sweep passed through widths where the due column is drawn.
        QVERIFY(widthsWithDays > 0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The keyboard's ring round a person's row runs clear of the row's
    // buttons and texts, as round a card.
    void peopleRingsClearTheirRows()
    {
        StandInPeople &people = fixture.service->people();
        people.profile = QJsonObject {
            {u"suggestion"_s, u"Sam"_s}, {u"needs_name"_s, false}, {u"display_name"_s, u"Sam Doe"_s}};
        people.seedPerson(u"Alexandra Montgomery-Fitzgerald"_s, true, u"2026-12-01T09:00:00Z"_s);
        people.invites.append({u"CODE-1"_s, u"2026-12-01T09:00:00Z"_s, u"2026-12-08T09:00:00Z"_s});
        fixture.signedInStore();
        MainWindow &window = build(MainWindow::defaultSize);
        fixture.router->setScreen(PaneScreen::People);
        PeopleRowList *list = nullptr;
        QTRY_VERIFY((list = window.findChild<PeopleRowList *>()) && list->isVisible() && !list->rows().isEmpty());
        int checked = 0;
        for (PeopleRowList *rows : window.findChildren<PeopleRowList *>()) {
            for (int row = 0; row < rows->rows().size(); ++row) {
                const QRect rect = rows->visualRect(rows->model()->index(row, 0));
                // The ring: two pixels inside the row's edge.
                const QRect inside = rect.adjusted(3, 3, -3, -3);
                for (int action = 0; action < rows->rows().at(row).actions.size(); ++action) {
                    const QRect button = rows->actionRect(row, action);
                    ++checked;
                    QVERIFY2(inside.contains(button),
                             qPrintable(u"\"%1\" at %2,%3 %4x%5 in a row %6,%7 %8x%9"_s
                                            .arg(rows->rows().at(row).actions.at(action).title)
                                            .arg(button.x()).arg(button.y()).arg(button.width()).arg(button.height())
                                            .arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())));
                }
            }
        }
        QVERIFY(checked > 0);
    }

    // A done task's title reads quieter than an open one's, and still at
    // 4.5:1 against its row, in both schemes.
    void doneTitlesRead_data() { addSchemeRows(); }

    void doneTitlesRead()
    {
        QFETCH(ColorScheme, scheme);
        const ApplicationScheme inScheme(scheme);
        fixture.appearance.setColorScheme(scheme);
        fixture.clock.set(QDateTime::currentDateTimeUtc());
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        fixture.service->list().seedItem({{u"id"_s, u"open"_s}, {u"title"_s, u"Water the plants"_s}, {u"due"_s, today}});
        fixture.service->list().seedItem(
            {{u"id"_s, u"done"_s}, {u"title"_s, u"Water the garden"_s}, {u"due"_s, today}, {u"status"_s, u"done"_s}});
        Store &store = fixture.signedInStore();
        store.listView().setShowAll(true);
        MainWindow &window = build(MainWindow::defaultSize);
        auto *column = window.findChild<ItemListColumn *>();
        QVERIFY(column);
        QTRY_VERIFY(column->model()->rowOf(u"done"_s) >= 0 && column->model()->rowOf(u"open"_s) >= 0);
        QApplication::processEvents();
        ItemListView *list = column->listView();
        const Palette &colours = Palette::of(scheme);
        const auto titleContrast = [&](const QString &id) {
            const int row = column->model()->rowOf(id);
            const Item item = column->model()->row(row).item.value();
            const QRect rect = list->visualRect(column->model()->index(row));
            const ItemRowStyle style = ItemRowStyle::of(item, false, false, QDate::currentDate(), colours);
            const QRectF title = ItemRowPainter(*list).layout(item, style, rect).title;
            const QImage grab = list->viewport()->grab().toImage();
            return strongestContrast(grab, title.toAlignedRect(), dominantColour(grab, rect));
        };
        const double open = titleContrast(u"open"_s);
        const double done = titleContrast(u"done"_s);
        QVERIFY2(done >= textFloor, qPrintable(QString::number(done, 'f', 2)));
        QVERIFY2(done < open, qPrintable(u"done %1, open %2"_s.arg(done, 0, 'f', 2).arg(open, 0, 'f', 2)));
    }

    // "Send to…" near the foot of the screen opens its popover above the
    // button, whole on the screen, and keeps it there as the people arrive.
    void sendPopoverStaysOnScreen()
    {
        seedRealisticList();
        fixture.signedInStore();
        MainWindow &window = build(MainWindow::defaultSize);
        QVERIFY(openEditorOn(window, u"Book the venue for the offsite"_s));
        ItemDetail *editor = window.findChild<DetailColumn *>()->itemDetail();
        auto *send = editor->findChild<QPushButton *>(u"sendTo"_s);
        QVERIFY(send);
        editor->findChild<QScrollArea *>(u"detailScroller"_s)->ensureWidgetVisible(send);
        QTRY_VERIFY(send->isVisible() && send->visibleRegion() == QRegion(send->rect()));

        // The window moved down until the button is 30 px above the screen's foot.
        const QRect screen = window.screen()->availableGeometry();
        const int buttonFoot = send->mapToGlobal(QPoint(0, send->height())).y();
        window.move(window.pos() + QPoint(0, screen.bottom() - 30 - buttonFoot));
        QTRY_COMPARE(send->mapToGlobal(QPoint(0, send->height())).y(), screen.bottom() - 30);

        QTest::mouseClick(send, Qt::LeftButton);
        SendTaskPopover *popover = nullptr;
        QTRY_VERIFY((popover = send->findChild<SendTaskPopover *>()) && popover->isVisible());
        QTRY_VERIFY(popover->isLoaded());
        QApplication::processEvents();
        const QRect shown = popover->frameGeometry();
        const QRect button(send->mapToGlobal(QPoint(0, 0)), send->size());
        QVERIFY2(screen.contains(shown), qPrintable(u"popover %1,%2 %3x%4 on a screen %5 high"_s.arg(shown.x())
                                                        .arg(shown.y()).arg(shown.width()).arg(shown.height())
                                                        .arg(screen.height())));
        QVERIFY(shown.bottom() < button.top());
        popover->close();
    }

    // Each control that marks a choice shows which one is chosen by more than
    // a shade: the same spot grabbed in both states differs by 3:1 or more.
    void selectedStatesStandOut_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<QString>("control");
        for (const auto &[schemeName, scheme] : {std::pair("light", ColorScheme::Light), std::pair("dark", ColorScheme::Dark)})
            for (const char *control : {"today", "section chip", "priority", "section", "ai tabs"})
                QTest::addRow("%s-%s", control, schemeName) << scheme << QString::fromLatin1(control);
    }

    void selectedStatesStandOut()
    {
        QFETCH(ColorScheme, scheme);
        QFETCH(QString, control);
        const ApplicationScheme inScheme(scheme);
        fixture.appearance.setColorScheme(scheme);
        fixture.clock.set(QDateTime::currentDateTimeUtc());
        fixture.service->list().seedDemo();
        Store &store = fixture.signedInStore();
        MainWindow &window = build(MainWindow::defaultSize);

        // The widget to grab, the part of it whose state changes, and how to change it.
        QWidget *target = nullptr;
        QRect spot;
        std::function<void()> choose;
        if (control == u"today") {
            store.listView().setShowAll(true);
            target = window.toolbar()->todayButton();
            spot = target->rect();
            choose = [&store] {
                store.listView().setShowAll(false);
            };
        } else if (control == u"section chip") {
            auto *bar = window.findChild<FilterBar *>();
            QVERIFY(bar);
            target = bar->chips().at(2); // Waiting on
            spot = target->rect();
            choose = [&store] {
                store.listView().setSectionFilter(Section::Waiting);
            };
        } else if (control == u"priority" || control == u"section") {
            window.toolbar()->newTask();
            QTRY_VERIFY(window.findChild<DraftPane *>());
            const QList<SegmentedControl *> pickers = window.findChild<DraftPane *>()->findChildren<SegmentedControl *>();
            QCOMPARE(pickers.size(), 2);
            auto *picker = pickers.at(control == u"priority" ? 0 : 1);
            picker->setCurrentIndex(0);
            target = picker;
            spot = picker->segmentRect(int(picker->segments().size()) - 1).toRect().adjusted(3, 3, -3, -3);
            choose = [picker] { picker->setCurrentIndex(int(picker->segments().size()) - 1); };
        } else {
            window.state().setAiTab(AIPaneTab::Briefing);
            fixture.router->setScreen(PaneScreen::AI);
            QTRY_VERIFY(window.findChild<AIPane *>());
            auto *tabs = window.findChild<AIPane *>()->findChild<SegmentedControl *>();
            QVERIFY(tabs);
            const int briefing = tabs->currentIndex();
            const int other = briefing == 0 ? 1 : 0;
            target = tabs;
            spot = tabs->segmentRect(other).toRect().adjusted(3, 3, -3, -3);
            choose = [tabs, other] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->segmentRect(other).center().toPoint()); };
        }
        QVERIFY(target && target->isVisible());
        QApplication::processEvents();
        const QImage before = window.grab(rectInWindow(*target, window)).toImage();
        choose();
        QApplication::processEvents();
        const QImage after = window.grab(rectInWindow(*target, window)).toImage();
        QVERIFY(before.size() == after.size());
        const double apart = stateContrast(before, after, spot);
        QVERIFY2(apart >= edgeFloor, qPrintable(QString::number(apart, 'f', 2)));
    }

    // Hover, keyboard focus and choice are three looks: a segment or tab
    // under the pointer, or holding the keyboard, does not pass for the
    // chosen one. The spot of the other segment, hovered (or focused), and
    // the chosen segment's spot stand 3:1 apart.
    void hoverFocusAndChoiceLookApart_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("byFocus");
        for (const auto &[schemeName, scheme] : {std::pair("light", ColorScheme::Light), std::pair("dark", ColorScheme::Dark)}) {
            for (const char *control : {"priority", "section", "ai tabs", "settings tabs"})
                QTest::addRow("%s hovered-%s", control, schemeName) << scheme << QString::fromLatin1(control) << false;
            QTest::addRow("settings tabs focused-%s", schemeName) << scheme << u"settings tabs"_s << true;
        }
    }

    void hoverFocusAndChoiceLookApart()
    {
        QFETCH(ColorScheme, scheme);
        QFETCH(QString, control);
        QFETCH(bool, byFocus);
        const ApplicationScheme inScheme(scheme);
        fixture.appearance.setColorScheme(scheme);
        fixture.clock.set(QDateTime::currentDateTimeUtc());
        fixture.service->list().seedDemo();
        fixture.signedInStore();
        MainWindow &window = build(MainWindow::defaultSize);

        // What is grabbed, and the places of the chosen and the other segment in it.
        QWidget *shown = &window;
        QWidget *target = nullptr;
        QRect chosen;
        QRect other;
        QWidget *otherWidget = nullptr;
        if (control == u"settings tabs") {
            SettingsWindow *settings = openSettings(window);
            QVERIFY(settings);
            settings->showTab(SettingsWindow::General);
            shown = settings;
            target = settings;
            chosen = rectInWindow(*settings->tabButton(SettingsWindow::General), *settings);
            otherWidget = settings->tabButton(SettingsWindow::AI);
            other = rectInWindow(*otherWidget, *settings);
        } else {
            SegmentedControl *picker = nullptr;
            if (control == u"ai tabs") {
                window.state().setAiTab(AIPaneTab::Briefing);
                fixture.router->setScreen(PaneScreen::AI);
                QTRY_VERIFY(window.findChild<AIPane *>());
                picker = window.findChild<AIPane *>()->findChild<SegmentedControl *>();
            } else {
                window.toolbar()->newTask();
                QTRY_VERIFY(window.findChild<DraftPane *>());
                const QList<SegmentedControl *> pickers =
                    window.findChild<DraftPane *>()->findChildren<SegmentedControl *>();
                QCOMPARE(pickers.size(), 2);
                picker = pickers.at(control == u"priority" ? 0 : 1);
            }
            QVERIFY(picker);
            QTRY_VERIFY(picker->isVisible());
            const int current = picker->currentIndex();
            const int next = current == 0 ? 1 : 0;
            target = picker;
            const QPoint at = picker->mapTo(&window, QPoint(0, 0));
            chosen = picker->segmentRect(current).toRect().translated(at);
            other = picker->segmentRect(next).toRect().translated(at);
        }
        QVERIFY(target && target->isVisible());
        if (byFocus) {
            // Reached by the keyboard, so the ring shows.
            otherWidget->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(otherWidget->hasFocus());
        } else {
            QTest::mouseMove(shown, other.center());
            QTRY_VERIFY(QApplication::widgetAt(shown->mapToGlobal(other.center())) == (otherWidget ? otherWidget : target));
        }
        QApplication::processEvents();
        const QImage grab = shown->grab().toImage();
        const int inset = 4;
        const QColor chosenLook = dominantColour(grab, chosen.adjusted(inset, inset, -inset, -inset));
        const QColor otherLook = dominantColour(grab, other.adjusted(inset, inset, -inset, -inset));
        const double apart = testsupport::contrastRatio(chosenLook, otherLook);
        QVERIFY2(apart >= edgeFloor, qPrintable(u"%1 and %2 at %3:1"_s.arg(chosenLook.name(), otherLook.name())
                                                    .arg(apart, 0, 'f', 2)));
        grab.save(QStringLiteral(ORVELLA_LAYOUT_RENDERS "/hover-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
    }

    // The filter menu's channel symbols are drawn in the menu's text colour,
    // so they show on a dark menu as on a light one.
    void filterMenuSymbolsFollowTheScheme_data() { addSchemeRows(); }

    void filterMenuSymbolsFollowTheScheme()
    {
        QFETCH(ColorScheme, scheme);
        const ApplicationScheme inScheme(scheme);
        fixture.appearance.setColorScheme(scheme);
        fixture.signedInStore();
        MainWindow &window = build(MainWindow::defaultSize);
        auto *filters = window.findChild<FilterMenu *>();
        QVERIFY(filters);
        // Opened as the user opens it.
        filters->button()->click();
        QTRY_VERIFY(filters->menu()->isVisible());
        QMenu *menu = nullptr;
        for (QAction *action : filters->menu()->actions())
            if (action->menu() && action->text() == u"Channel"_s)
                menu = action->menu();
        filters->menu()->hide();
        QVERIFY(menu);
        const QColor ground = menu->palette().color(QPalette::Window);
        int symbols = 0;
        for (QAction *action : menu->actions()) {
            if (action->icon().isNull())
                continue;
            ++symbols;
            const QImage symbol = action->icon().pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
            double best = 1.0;
            for (int y = 0; y < symbol.height(); ++y)
                for (int x = 0; x < symbol.width(); ++x) {
                    const QColor pixel = symbol.pixelColor(x, y);
                    if (pixel.alpha() > 200)
                        best = std::max(best, testsupport::contrastRatio(pixel, ground));
                }
            QVERIFY2(best >= edgeFloor, qPrintable(action->text() + u" at "_s + QString::number(best, 'f', 2)));
        }
        QCOMPARE(symbols, int(allCases<Channel>().size()));
    }
};

ORVELLA_LAYOUT_TEST_MAIN(TestLayoutList)
#include "tst_layoutlist.moc"
