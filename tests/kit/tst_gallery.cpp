// Every kit view, painted in both colour sets. Set ORVELLA_GALLERY_DIR to
// keep the pictures for a look.

#include "fakeappearance.h"
#include "kit/aiedgeglow.h"
#include "kit/briefinghelpview.h"
#include "kit/channelpill.h"
#include "kit/duedaterow.h"
#include "kit/flashbadge.h"
#include "kit/focuschip.h"
#include "kit/googlemarkview.h"
#include "kit/intelligencemarkview.h"
#include "kit/labels.h"
#include "kit/linkchip.h"
#include "kit/motiondriver.h"
#include "kit/offlinebadge.h"
#include "kit/palette.h"
#include "kit/prioritystars.h"
#include "kit/schedulehourpicker.h"
#include "kit/screenhint.h"
#include "kit/sectionchip.h"
#include "kit/sectionstripe.h"
#include "kit/theme.h"
#include "kit/timezonepickerview.h"
#include "manualclock.h"
#include "recordinglinkopener.h"
#include "testenvironment.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QTimeZone>
#include <QVBoxLayout>

#include <functional>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

QHBoxLayout *addRow(QVBoxLayout *column)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    column->addLayout(row);
    return row;
}

void buildPills(QWidget *page, LinkOpener &opener)
{
    auto *column = new QVBoxLayout(page);
    column->setSpacing(12);

    auto *channels = addRow(column);
    for (const Channel channel : allCases<Channel>())
        channels->addWidget(new ChannelPill(channel));
    for (const Channel channel : allCases<Channel>())
        channels->addWidget(new ChannelPill(channel, true));
    channels->addStretch();

    auto *chips = addRow(column);
    chips->addWidget(new SectionChip(u"All"_s, u"checkmark.circle"_s, paletteOf(*page).text, 12, true));
    for (const Section section : allCases<Section>()) {
        chips->addWidget(new SectionChip(sectionPlural(section), sectionSymbol(section),
                                         Palette::of(colorScheme(*page)).section(section),
                                         section == Section::Note ? 0 : 4, false));
    }
    chips->addStretch();

    auto *stars = addRow(column);
    for (const Priority priority : allCases<Priority>()) {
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
    longLink->setMaximumWidth(160);
    links->addWidget(longLink);
    links->addWidget(new FocusChip);
    links->addStretch();

    auto *badges = addRow(column);
    badges->addWidget(new FlashBadge(u"Updated with changes from elsewhere"_s));
    badges->addWidget(new OfflineBadge(0, std::nullopt));
    badges->addWidget(new OfflineBadge(3, QDateTime(QDate(2026, 6, 2), QTime(15, 4), QTimeZone::utc())));
    badges->addStretch();

    auto *rows = addRow(column);
    for (const Section section : allCases<Section>()) {
        auto *rowBox = new QWidget;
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

void buildMarks(QWidget *page, MotionDriver &driver)
{
    auto *column = new QVBoxLayout(page);
    const Palette &palette = paletteOf(*page);
    auto *marks = addRow(column);
    for (const qreal size : {16.0, 24.0, 48.0, 96.0})
        marks->addWidget(new IntelligenceMarkView(driver, size, true, palette.ai), 0, Qt::AlignBottom);
    marks->addWidget(new IntelligenceMarkView(driver, 48, false, palette.ai), 0, Qt::AlignBottom);
    marks->addWidget(new IntelligenceMarkView(driver, 48, true, palette.claude), 0, Qt::AlignBottom);
    marks->addWidget(new GoogleMarkView, 0, Qt::AlignBottom);
    marks->addStretch();

    auto *panel = new QWidget;
    panel->setFixedSize(360, 140);
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Base);
    auto *inside = new QVBoxLayout(panel);
    inside->setContentsMargins(24, 24, 24, 24);
    inside->addWidget(new QLabel(u"An update from your agent is waiting."_s));
    new AIEdgeGlow(driver, palette.ai, 12, panel);
    column->addWidget(panel);
    column->addStretch();
}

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
    picker->setWindowFlags(Qt::Widget);
    picker->setQuery(u"america/n"_s);
    column->addWidget(picker);
}

} // namespace

class TestGallery : public QObject
{
    Q_OBJECT

private:
    RecordingLinkOpener m_opener;

    QImage render(const QString &name, ColorScheme scheme, const std::function<void(QWidget *)> &build)
    {
        // Views that follow the application's palette see the same scheme as the page.
        const QPalette started = QApplication::palette();
        QApplication::setPalette(qtPalette(scheme));
        const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
        QWidget page;
        page.setPalette(qtPalette(scheme));
        page.setAutoFillBackground(true);
        build(&page);
        page.resize(page.sizeHint().expandedTo(QSize(640, 200)));
        page.show();
        if (!QTest::qWaitForWindowExposed(&page))
            return {};
        const QImage image = page.grab().toImage();
        const QString dir = qEnvironmentVariable("ORVELLA_GALLERY_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            image.save(dir + u'/' + name + (scheme == ColorScheme::Dark ? u"-dark.png"_s : u"-light.png"_s));
        }
        return image;
    }

    void compareSchemes(const QString &name, const std::function<void(QWidget *)> &build)
    {
        const QImage light = render(name, ColorScheme::Light, build);
        const QImage dark = render(name, ColorScheme::Dark, build);
        QVERIFY(!light.isNull() && !dark.isNull());
        QVERIFY(light != dark);
        // The dark picture is darker on the whole.
        const auto meanLightness = [](const QImage &image) {
            qint64 sum = 0;
            for (int y = 0; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); x += 2)
                    sum += image.pixelColor(x, y).lightness();
            return sum / ((image.height() / 2 + 1) * (image.width() / 2 + 1));
        };
        QVERIFY(meanLightness(dark) < meanLightness(light));
    }

private slots:
    void help()
    {
        compareSchemes(u"help"_s, [](QWidget *page) {
            auto *column = new QVBoxLayout(page);
            auto *view = new BriefingHelpView(false);
            view->setMinimumSize(520, 700);
            column->addWidget(view);
        });
    }

    void forms()
    {
        ManualClock clock;
        compareSchemes(u"forms"_s, [&clock](QWidget *page) { buildForms(page, clock); });
    }

    void timeZones()
    {
        compareSchemes(u"timezones"_s, [](QWidget *page) { buildTimeZones(page); });
    }

    void marks()
    {
        FakeAppearance appearance;
        ManualClock clock(QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).addMSecs(700));
        MotionDriver driver(appearance, clock);
        compareSchemes(u"marks"_s, [&driver](QWidget *page) { buildMarks(page, driver); });
    }

    void pills()
    {
        compareSchemes(u"pills"_s, [this](QWidget *page) { buildPills(page, m_opener); });
    }
};

ORVELLA_TEST_MAIN(TestGallery)
#include "tst_gallery.moc"
