#include "app/account/settingsai.h"

#include "api/apierror.h"

#include "api/apiclient.h"
#include "app/account/noticeline.h"
#include "app/account/settingsform.h"
#include "app/account/settingszonesheet.h"
#include "app/context/applog.h"
#include "app/context/clientfactory.h"
#include "kit/controls/readablestop.h"
#include "kit/help/helplabel.h"
#include "kit/pickers/schedulehourpicker.h"
#include "kit/text/outsidetext.h"
#include "kit/theme/helpstyle.h"
#include "platform/spawn.h"

#include <QCheckBox>
#include <QCoroSignal>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

AiSettingsTab::AiSettingsTab(const ClientFactory &clients, AiSettingsSaver &saver, QWidget *parent)
    : QWidget(parent)
    , m_clients(clients)
    , m_saver(saver)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *page = new SettingsPage(this);
    layout->addWidget(page);

    // A stop of its own: the disabled controls below are passed over by Tab,
    // so without it the keyboard would find nothing on the tab to read.
    auto *signedOut = page->addSection();
    m_signedOutStop = new ReadableStop(
        new HelpLabel(signedOutText(), textStyleFont(TextStyle::Body), &Palette::muted));
    m_signedOutStop->setReading(signedOutText());
    signedOut->addRow(m_signedOutStop);
    m_signedOutSection = signedOut;
    m_signedOutSection->hide();

    SettingsSection *schedule = page->addSection(u"Schedule"_s);
    m_hourPicker = new ScheduleHourPicker(u"Time"_s);
    schedule->addRow(m_hourPicker);
    m_zoneButton = new QPushButton;
    m_zoneButton->setObjectName(u"timeZone"_s);
    schedule->addLabelledRow(u"Time zone"_s, m_zoneButton);
    schedule->addCaption(
        u"Everything daily arrives at this time, in this zone. The zone is filled in from the first device you sign in on; change it here if you move."_s);

    SettingsSection *arrives = page->addSection(u"What arrives"_s);
    m_briefing = new QCheckBox(u"Daily briefing"_s);
    arrives->addRow(m_briefing);
    m_briefingCaption = arrives->addCaption(briefingCaption(m_hour));

    auto *failure = page->addSection();
    m_failure =
        new NoticeLine(u"exclamationmark.triangle"_s, textStyleFont(TextStyle::Caption), &Palette::muted);
    failure->addRow(m_failure);
    m_failureSection = failure;
    m_failureSection->hide();

    showState();

    connect(m_hourPicker, &ScheduleHourPicker::hourChanged, this, &AiSettingsTab::chooseHour);
    connect(m_briefing, &QCheckBox::clicked, this, &AiSettingsTab::chooseBriefing);
    connect(m_zoneButton, &QPushButton::clicked, this, &AiSettingsTab::openZoneSheet);
    connect(&m_saver, &AiSettingsSaver::saved, this, &AiSettingsTab::followSave);
}

AiSettingsTab::~AiSettingsTab() = default;

QString AiSettingsTab::zoneTitle(const std::optional<QString> &timezone)
{
    if (!timezone)
        return u"Not set yet"_s;
    QString title = *timezone;
    return title.replace(u'_', u' ');
}

QString AiSettingsTab::briefingCaption(const std::optional<int> &hour)
{
    if (!hour)
        return u"Choose a time above first — with no schedule there is nothing to run it at."_s;
    return u"A read of your open list once a day, telling you what's critical, who to chase and what to drop. It spends one AI credit, and it is waiting in the AI pane — Ctrl+Shift+A — when you next look."_s;
}

QString AiSettingsTab::signedOutText()
{
    return u"Your schedule shows here once you sign in."_s;
}

bool AiSettingsTab::showsSignedOut() const
{
    return !m_signedOutSection->isHidden();
}

bool AiSettingsTab::showsFailure() const
{
    return !m_failureSection->isHidden();
}

QString AiSettingsTab::failureText() const
{
    return m_failure->text();
}

QString AiSettingsTab::refusedText(const QString &reason)
{
    QString said = shownText(reason, TextPlace::OneLine).trimmed();
    if (said.isEmpty())
        said = u"the server refused it"_s;
    else if (!said.endsWith(u'.') && !said.endsWith(u'!') && !said.endsWith(u'?') && !said.endsWith(u'…'))
        said += u'.';
    return u"Couldn't save the change — "_s + said + u" Your schedule is unchanged."_s;
}

void AiSettingsTab::followSave(bool succeeded, const std::optional<QString> &refusal)
{
    if (succeeded) {
        setFailed(false);
        return;
    }
    if (!refusal) {
        setFailed(true);
        return;
    }
    // The service answered and kept what it held: the controls show that,
    // not the choice it refused.
    setFailed(true, refusedText(*refusal));
    spawn(this, load(AfterRefusal::Yes));
}

void AiSettingsTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Until one load has succeeded, every showing asks again.
    if (!m_loaded && !m_loading)
        spawn(this, load());
}

QCoro::Task<> AiSettingsTab::load(AfterRefusal afterRefusal)
{
    const QPointer<AiSettingsTab> self(this);
    const ClientFactory *clients = &m_clients;
    const quint64 account = m_account;
    m_loading = true;
    std::optional<AISettings> answer;
    // Signed out, nothing is asked of the service, so nothing failed to reach it.
    bool asked = true;
    try {
        // A change still on its way would make the answer stale.
        if (m_saver.isSaving())
            co_await qCoro(&m_saver, &AiSettingsSaver::idle);
        if (!self)
            co_return;
        const std::unique_ptr<APIClient> client = co_await clients->make();
        answer = co_await client->aiSettings();
    } catch (const APIError &error) {
        asked = error.kind() != APIError::Kind::NotConfigured;
    } catch (...) {
        qCWarning(lcApp).noquote() << "loading AI settings failed:" << loggedReason();
        // Whatever went wrong, the controls stay disabled and the next showing asks again.
    }
    if (!self || account != m_account)
        co_return;
    m_loading = false;
    m_signedOut = !answer && !asked;
    if (answer) {
        m_on = answer->briefingEnabled;
        m_hour = answer->scheduleHour ? std::optional(int(*answer->scheduleHour)) : std::nullopt;
        m_timezone = answer->timezone;
        m_loaded = true;
    }
    // The refusal stays said; the line for a failed load does not hide it.
    if (afterRefusal == AfterRefusal::No)
        setFailed(!answer && asked);
    showState();
    Q_EMIT loadEnded();
}

void AiSettingsTab::showState()
{
    {
        const QSignalBlocker quietHour(m_hourPicker);
        const QSignalBlocker quietBriefing(m_briefing);
        // Until the service has said what it holds (signed out, or before
        // its answer), the controls show no value: "No daily schedule" or
        // "Not set yet" would state a schedule that may well exist.
        if (m_loaded) {
            m_hourPicker->setHour(m_hour);
            m_briefing->setTristate(false);
            m_briefing->setChecked(m_on);
        } else {
            m_hourPicker->showNoHour();
            m_briefing->setTristate(true);
            m_briefing->setCheckState(Qt::PartiallyChecked);
        }
    }
    m_signedOutSection->setVisible(m_signedOut);
    m_zoneButton->setText(m_loaded ? zoneTitle(m_timezone) : QString());
    // Read with its row's label: the zone alone does not say what it is.
    m_zoneButton->setAccessibleName(m_loaded ? u"Time zone, "_s + zoneTitle(m_timezone) : u"Time zone"_s);
    m_briefingCaption->setText(briefingCaption(m_hour));
    m_briefingCaption->setVisible(m_loaded);
    m_hourPicker->setEnabled(m_loaded);
    m_zoneButton->setEnabled(m_loaded);
    m_briefing->setEnabled(m_loaded && m_hour.has_value());
}

void AiSettingsTab::forgetSchedule()
{
    ++m_account;
    m_loaded = false;
    m_loading = false;
    m_signedOut = false;
    m_on = false;
    m_hour.reset();
    m_timezone.reset();
    if (m_sheet)
        m_sheet->close();
    setFailed(false);
    showState();
    if (isVisible())
        spawn(this, load());
}

void AiSettingsTab::setFailed(bool failed, std::optional<QString> text)
{
    m_failure->setText(text.value_or(u"Couldn't reach the server. Your schedule is unchanged."_s));
    m_failed = failed;
    m_failureSection->setVisible(failed);
}

void AiSettingsTab::chooseHour(std::optional<int> hour)
{
    if (!m_loaded)
        return;
    m_hour = hour;
    showState();
    m_saver.saveSchedule(schedule());
}

void AiSettingsTab::chooseBriefing(bool on)
{
    if (!m_loaded)
        return;
    m_on = on;
    showState();
    m_saver.saveSchedule(schedule());
}

void AiSettingsTab::openZoneSheet()
{
    if (!m_loaded)
        return;
    if (m_sheet)
        m_sheet->close();
    auto *sheet = new TimeZoneSheet(m_timezone, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &TimeZoneSheet::picked, this, &AiSettingsTab::pickZone);
    // The window manager may hand the focus to another of the program's
    // windows as the sheet goes: the settings window stays in front.
    connect(sheet, &QDialog::finished, this, [this] {
        window()->raise();
        window()->activateWindow();
    });
    m_sheet = sheet;
    sheet->open();
}

void AiSettingsTab::pickZone(const QString &identifier)
{
    m_timezone = identifier;
    showState();
    m_saver.saveTimeZone(identifier);
}

} // namespace orvella
