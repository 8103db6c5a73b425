// Every kit view, painted in both colour sets at scales 1 and 2, with the
// pictures kept for a look (kittesting.h says where). The standard controls
// must stand out from the window, and every view must paint with the set of
// its own window even when the application's palette is the other one.

#include "fakeappearance.h"
#include "kit/controls/screenhint.h"
#include "kit/help/briefinghelpview.h"
#include "kit/help/copyrow.h"
#include "kit/help/mcpcopyfields.h"
#include "kit/help/mcpsetuphelpview.h"
#include "kit/help/updateshelpview.h"
#include "kit/help/welcomeview.h"
#include "kit/marks/aiedgeglow.h"
#include "kit/marks/googlemarkview.h"
#include "kit/marks/intelligencemarkview.h"
#include "kit/pickers/duedaterow.h"
#include "kit/pickers/schedulehourpicker.h"
#include "kit/pickers/timezonepickerview.h"
#include "kit/pills/channelpill.h"
#include "kit/pills/flashbadge.h"
#include "kit/pills/focuschip.h"
#include "kit/pills/labels.h"
#include "kit/pills/linkchip.h"
#include "kit/pills/offlinebadge.h"
#include "kit/pills/prioritystars.h"
#include "kit/pills/sectionchip.h"
#include "kit/pills/sectionstripe.h"
#include "kit/theme/controledgestyle.h"
#include "kit/theme/motiondriver.h"
#include "kit/theme/palette.h"
#include "kit/theme/theme.h"
#include "kit/theme/themebinder.h"
#include "kittesting.h"
#include "manualclock.h"
#include "recordinglinkopener.h"
#include "testenvironment.h"

#include <QAbstractAnimation>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleOptionButton>
#include <QTimeZone>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// The new layout has no owner until addLayout() hands it to the column. Widgets added to the
// returned row become children of the page, because every caller has already installed the column
// on it.
QHBoxLayout *addRow(QVBoxLayout *column)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    column->addLayout(row);
    return row;
}

// The section chips take their colours from the page while they are being built, so the page must
// have its palette before this runs; views() sets it first.
void buildPills(QWidget *page, LinkOpener &opener)
{
    auto *column = new QVBoxLayout(page);
    column->setSpacing(12);

    auto *channels = addRow(column);
    for (const Channel channel : allCases<Channel>())
        channels->addWidget(new ChannelPill(channel));
    for (const Channel channel : allCases<Channel>())
        channels->addWidget(new ChannelPill(channel, true));
    // The stretch takes the spare width, so the pills stay together at the left instead of being
    // spread across the page.
    channels->addStretch();

    auto *chips = addRow(column);
    // This chip belongs to no section, so it borrows the page's text colour.
    chips->addWidget(new SectionChip(u"All"_s, u"checkmark.circle"_s, paletteOf(*page).text, 12, true));
    for (const Section section : allCases<Section>()) {
        // Note gets 0 and the other sections get 4, which puts both the zero and the non-zero case
        // in the picture.
        chips->addWidget(new SectionChip(sectionPlural(section), sectionSymbol(section),
                                         Palette::of(colorScheme(*page)).section(section),
                                         section == Section::Note ? 0 : 4, false));
    }
    chips->addStretch();

    auto *stars = addRow(column);
    for (const Priority priority : allCases<Priority>()) {
        // The raw name stands beside both variants of the stars, so a picture can be read without
        // knowing the order of the cases.
        stars->addWidget(new QLabel(rawValue(priority)));
        stars->addWidget(new PriorityStars(priority));
        stars->addWidget(new PriorityStars(priority, true));
    }
    stars->addStretch();

    auto *links = addRow(column);
    links->addWidget(new LinkChip(ItemLink {u"Agenda"_s, QUrl(u"https://example.com/agenda"_s)}, opener));
    auto *longLink = new LinkChip(ItemLink {u"A very long label that does not fit in the space it is given"_s,
                                            QUrl(u"https://example.com/"_s)},
                                  opener);
    // The cap of 160 keeps the row from simply growing to fit the long label, so the chip has to
    // cope with too little room.
    longLink->setMaximumWidth(160);
    links->addWidget(longLink);
    links->addWidget(new FocusChip);
    links->addStretch();

    auto *badges = addRow(column);
    badges->addWidget(new FlashBadge(u"Updated with changes from elsewhere"_s));
    // The two badges cover the empty case, zero with no time, and the filled one, three with a
    // time. That time is written out, not read from the clock, so it is the same on every run.
    badges->addWidget(new OfflineBadge(0, std::nullopt));
    badges->addWidget(new OfflineBadge(3, QDateTime(QDate(2026, 6, 2), QTime(15, 4), QTimeZone::utc())));
    badges->addStretch();

    auto *rows = addRow(column);
    for (const Section section : allCases<Section>()) {
        auto *rowBox = new QWidget;
        // The fixed height gives each box the same 36 to share between its stripes and labels,
        // whatever the font asks for.
        rowBox->setFixedHeight(36);
        auto *inner = new QHBoxLayout(rowBox);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->addWidget(new SectionStripe(section));
        inner->addWidget(new QLabel(sectionLabel(section)));
        inner->addWidget(new SectionStripe(section, true));
        inner->addWidget(new QLabel(u"dimmed"_s));
        rows->addWidget(rowBox);
    }
    rows->addStretch();
    column->addStretch();
}

// The marks and the glow are given the driver by reference, so it has to outlive the page. In
// views() the page is a local, while the driver lives until cleanupTestCase().
void buildMarks(QWidget *page, MotionDriver &driver)
{
    auto *column = new QVBoxLayout(page);
    const Palette &palette = paletteOf(*page);
    auto *marks = addRow(column);
    // Bottom alignment puts marks of 16 to 96 on one common lower edge, which makes the sizes easy
    // to compare.
    for (const qreal size : {16.0, 24.0, 48.0, 96.0})
        marks->addWidget(new IntelligenceMarkView(driver, size, true, palette.ai), 0, Qt::AlignBottom);
    // These two repeat size 48 from the loop above with one thing changed in each, first the flag
    // and then the colours, so they can be held against the same mark there.
    marks->addWidget(new IntelligenceMarkView(driver, 48, false, palette.ai), 0, Qt::AlignBottom);
    marks->addWidget(new IntelligenceMarkView(driver, 48, true, palette.claude), 0, Qt::AlignBottom);
    marks->addWidget(new GoogleMarkView, 0, Qt::AlignBottom);
    marks->addStretch();

    auto *panel = new QWidget;
    panel->setFixedSize(360, 140);
    // A plain child widget lets its parent's background show through. Filling it with the Base
    // role gives the glow a surface that differs from the page around it.
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Base);
    auto *inside = new QVBoxLayout(panel);
    inside->setContentsMargins(24, 24, 24, 24);
    inside->addWidget(new QLabel(u"An update from your agent is waiting."_s));
    // The glow is not put in the layout; the panel owns it as its parent. It is created after the
    // label has become a child of the panel, so it is stacked above the label.
    new AIEdgeGlow(driver, palette.ai, 12, panel);
    column->addWidget(panel);
    column->addStretch();
}

// One due date row is left as constructed and the other is given a date, so both states can be
// seen. Both take the fixture's clock by reference, which therefore has to outlive the page.
void buildForms(QWidget *page, const Clock &clock)
{
    auto *column = new QVBoxLayout(page);
    column->setSpacing(12);
    column->addWidget(
        new ScreenHint(u"Your daily briefing"_s,
                       u"Each morning the service reads your open list and sorts what it finds. "
                       "Tap here to learn what the cards mean."_s,
                       ScreenHint::Help::Offered));
    column->addWidget(new ScreenHint(u"Updates from your agent"_s,
                                     u"Accept or reject each line; nothing changes until you do."_s,
                                     ScreenHint::Help::None));
    auto *off = new DueDateRow(u"Due"_s, clock);
    column->addWidget(off);
    auto *on = new DueDateRow(u"Due"_s, clock);
    on->setDue(QDate(2026, 3, 20));
    column->addWidget(on);
    auto *hour = new ScheduleHourPicker(u"Daily briefing"_s);
    hour->setHour(7);
    column->addWidget(hour);
    column->addStretch();
}

void buildTimeZones(QWidget *page)
{
    auto *column = new QVBoxLayout(page);
    auto *picker = new TimeZonePickerView(u"America/New_York"_s);
    // Qt::Widget clears any window type, so the picker is embedded as an ordinary child and
    // appears in the page's picture instead of opening as a window of its own.
    picker->setWindowFlags(Qt::Widget);
    // The query is set before the page is shown, so the picture has the picker in the middle of a
    // search.
    picker->setQuery(u"america/n"_s);
    column->addWidget(picker);
}

using Build = std::function<void(QWidget *)>;

// With no margins the view fills the page from edge to edge, so the picture holds nothing but the
// view. addWidget() makes the page the view's owner.
void buildInColumn(QWidget *page, QWidget *view)
{
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(view);
}

} // namespace

// The fixture holds what the views refer to: opener, clocks and driver. The pages are locals of
// the test functions, so they are gone before any of these. The appearance is declared ahead of
// the binder and the driver because both are constructed from it.
class TestGallery : public QObject
{
    Q_OBJECT

private:
    FakeAppearance m_appearance;
    std::unique_ptr<ThemeBinder> m_binder;
    RecordingLinkOpener m_opener;
    ManualClock m_clock;
    // The instant is 00:00:00.700 UTC. Nothing in this class moves it, so the marks get the same
    // time on every run.
    ManualClock m_markClock {QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).addMSecs(700)};
    std::unique_ptr<MotionDriver> m_driver;

private slots:
    void initTestCase()
    {
        // As the program starts: the binder puts the edge-drawing style in Fusion's place.
        m_binder = std::make_unique<ThemeBinder>(m_appearance);
        // A failure in initTestCase() makes Qt Test skip the test functions. Without the edge
        // style the outline checks would fail one by one for this single reason, and the driver
        // below would not exist.
        QVERIFY(qobject_cast<ControlEdgeStyle *>(QApplication::style()));
        m_driver = std::make_unique<MotionDriver>(m_appearance, m_markClock);
    }

    // Taken down in the reverse order of creation, while the appearance that both objects were
    // given is still alive.
    void cleanupTestCase()
    {
        m_driver.reset();
        m_binder.reset();
    }

    // Two schemes by four kinds make eight rows. The kind is also the key that the test branches
    // on, and a kind it does not know ends up as a push button.
    void controlsStandOutFromTheWindow_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<QString>("kind");
        for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
            for (const QString &kind : {u"lineedit"_s, u"checkbox"_s, u"combobox"_s, u"pushbutton"_s}) {
                QTest::addRow("%s %s", qPrintable(schemeName(scheme)), qPrintable(kind)) << scheme << kind;
            }
        }
    }

    // Every side of the control's outline at 3:1 or more against the window.
    void controlsStandOutFromTheWindow()
    {
        QFETCH(ColorScheme, scheme);
        QFETCH(QString, kind);
        QWidget page;
        page.setPalette(qtPalette(scheme));
        page.setAutoFillBackground(true);
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(16, 16, 16, 16);
        QWidget *control = nullptr;
        if (kind == u"lineedit"_s) {
            control = new QLineEdit;
        } else if (kind == u"checkbox"_s) {
            control = new QCheckBox;
        } else if (kind == u"combobox"_s) {
            auto *box = new QComboBox;
            box->addItem(QString());
            control = box;
        } else {
            control = new QPushButton;
        }
        // The check box keeps the width it asks for. The others get 160, which fits the 168 left
        // in a page of 200 after two margins of 16.
        control->setFixedWidth(kind == u"checkbox"_s ? control->sizeHint().width() : 160);
        column->addWidget(control, 0, Qt::AlignLeft);
        // The 32 is the top and bottom margin of 16 each, so the control gets exactly the height
        // it asks for.
        page.resize(200, control->sizeHint().height() + 32);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QList<QImage> images = keepPictures(page, u"control-"_s + kind, scheme);
        // The helper must find this one control and nothing else, so a control it misses cannot go
        // by unnoticed.
        QCOMPARE(framedControls(page), QList<QWidget *>({control}));
        verifyOutlines(page, images, Palette::of(scheme));
    }

    // Nine views in two schemes make eighteen rows. The size has three forms, worked out in
    // views(): a full size is used as it is, a height of 0 is computed from the width, and a
    // default QSize(), which is invalid, stands for the view's own size hint.
    void views_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<QSize>("size");
        for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
            for (const auto &[name, size] :
                 {std::pair {u"briefinghelp"_s, QSize(520, 720)},
                  std::pair {u"updateshelp"_s, QSize(520, 720)}, std::pair {u"mcphelp"_s, QSize(520, 720)},
                  std::pair {u"welcome"_s, QSize()}, std::pair {u"copyfields"_s, QSize(460, 0)},
                  std::pair {u"forms"_s, QSize(520, 0)}, std::pair {u"timezones"_s, QSize(420, 360)},
                  std::pair {u"marks"_s, QSize(520, 0)}, std::pair {u"pills"_s, QSize(720, 0)}}) {
                QTest::addRow("%s %s", qPrintable(name), qPrintable(schemeName(scheme)))
                    << name << scheme << size;
            }
        }
    }

    void views()
    {
        QFETCH(QString, name);
        QFETCH(ColorScheme, scheme);
        QFETCH(QSize, size);
        const Palette &other =
            Palette::of(scheme == ColorScheme::Dark ? ColorScheme::Light : ColorScheme::Dark);
        // The application says the other scheme; the window says this one.
        const QPalette started = QApplication::palette();
        // With the application on the opposite set, a view that reads its colours from there and
        // not from its window shows up in the pixel count below.
        QApplication::setPalette(
            qtPalette(scheme == ColorScheme::Dark ? ColorScheme::Light : ColorScheme::Dark));
        // A failed QVERIFY returns at once, and the guard still puts the palette back for the next
        // row. It is declared before the page, so it runs after the page has been destroyed.
        const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });

        QWidget page;
        // This must come before build(), because some builders pick colours from the page's
        // palette as they create their widgets.
        page.setPalette(qtPalette(scheme));
        page.setAutoFillBackground(true);
        build(name)(&page);
        if (!size.isValid())
            size = page.sizeHint();
        // QSize(460, 0) counts as valid, so it gets past the check above and is completed here.
        // heightForWidth() gives -1 when the layout's height does not depend on its width, and
        // then the size hint supplies the height.
        if (size.height() <= 0)
            size.setHeight(page.heightForWidth(size.width()) > 0 ? page.heightForWidth(size.width())
                                                                 : page.sizeHint().height());
        page.resize(size);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The copied row's mark turns; the picture is of where it ends.
        if (name == u"copyfields"_s)
            QTRY_VERIFY(page.findChildren<QAbstractAnimation *>().isEmpty());
        const QList<QImage> images = keepPictures(page, name, scheme);

        const QImage &picture = images.first();
        // One pixel in 500 may match by chance, for example where a blended edge lands near a
        // foreign colour. A picture of 520 by 720 has 374400 pixels, so 748 are let through.
        const int allowed = picture.width() * picture.height() / 500;
        // These are the background colours of the other set. They cover large areas, so a view
        // that fills with the wrong set goes far beyond the allowance.
        for (const QColor &foreign : {other.bg, other.surface, other.surfaceSunk}) {
            const int found = countNear(picture, foreign);
            QVERIFY2(found <= allowed,
                     qPrintable(u"%1 pixels in the other set's %2"_s.arg(found).arg(foreign.name())));
        }
        verifyOutlines(page, images, Palette::of(scheme));
    }

private:
    // Turns a row's name into the function that fills its page. A name that matches none of the
    // branches falls through to the pills, so a new view needs a branch here as well as a row in
    // views_data(). The functions that capture this are called at once, while the fixture is
    // alive.
    Build build(const QString &name)
    {
        if (name == u"briefinghelp"_s)
            return [](QWidget *page) {
                buildInColumn(page, new BriefingHelpView(false));
            };
        if (name == u"updateshelp"_s)
            return [](QWidget *page) {
                buildInColumn(page, new UpdatesHelpView(false));
            };
        if (name == u"mcphelp"_s)
            return [](QWidget *page) {
                buildInColumn(page, new McpSetupHelpView(nullptr));
            };
        if (name == u"welcome"_s)
            return [](QWidget *page) {
                buildInColumn(page, new WelcomeView(u"the Briefing pane"_s, nullptr));
            };
        if (name == u"copyfields"_s) {
            return [](QWidget *page) {
                auto *fields = new McpCopyFields(QUrl(u"https://orvella.example"_s),
                                                 u"orv_7Hq2fK9mXw3LpQ8rT5vY1zB6nC4dE0gJ"_s,
                                                 QGuiApplication::clipboard());
                // click() works on a button that is not on screen yet, so the page opens with its
                // second row already pressed and the others untouched.
                fields->rows().at(1)->copyButton()->click();
                auto *column = new QVBoxLayout(page);
                column->setContentsMargins(16, 16, 16, 16);
                column->addWidget(fields);
            };
        }
        if (name == u"forms"_s)
            return [this](QWidget *page) {
                buildForms(page, m_clock);
            };
        if (name == u"timezones"_s)
            return [](QWidget *page) {
                buildTimeZones(page);
            };
        if (name == u"marks"_s)
            return [this](QWidget *page) {
                // The driver exists from initTestCase() to cleanupTestCase(), so this function may
                // be called only between the two.
                buildMarks(page, *m_driver);
            };
        return [this](QWidget *page) {
            buildPills(page, m_opener);
        };
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included after
// it.
ORVELLA_TEST_MAIN(TestGallery)
#include "tst_gallery.moc"
