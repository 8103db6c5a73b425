#pragma once

// The settings window's AI tab: the service's schedule of everything daily
// (the hour, the zone it is read in, whether the daily briefing is written).
// It asks the service when it is shown, until one load has succeeded, and
// keeps its controls disabled until then: showing defaults as if they were
// the service's would let the next change overwrite the real schedule. Each
// change goes out at once, through a saver that sends one request at a time.
// Signed out, a line above the controls says why they hold nothing.

#include "app/account/settingsaisaver.h"
#include "app/account/settingszonesheet.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QCheckBox;
class QPushButton;

namespace orvella {

class ClientFactory;
class HelpLabel;
class NoticeLine;
class ReadableStop;
class ScheduleHourPicker;

class AiSettingsTab : public QWidget
{
    Q_OBJECT

public:
    AiSettingsTab(const ClientFactory &clients, AiSettingsSaver &saver, QWidget *parent = nullptr);
    ~AiSettingsTab() override;

    // The zone button's title: the identifier with spaces for underscores, or "Not set yet".
    static QString zoneTitle(const std::optional<QString> &timezone);
    // The caption under the briefing toggle, which depends on whether an hour is chosen.
    static QString briefingCaption(const std::optional<int> &hour);
    // Why the controls are empty while no account is signed in.
    static QString signedOutText();

    bool isLoaded() const { return m_loaded; }
    bool hasFailed() const { return m_failed; }
    AiSchedule schedule() const { return {m_hour, m_on}; }
    const std::optional<QString> &timezone() const { return m_timezone; }

    ScheduleHourPicker *hourPicker() const { return m_hourPicker; }
    QPushButton *zoneButton() const { return m_zoneButton; }
    QCheckBox *briefingToggle() const { return m_briefing; }
    HelpLabel *briefingCaptionLabel() const { return m_briefingCaption; }
    bool showsFailure() const;
    bool showsSignedOut() const;
    QString failureText() const;
    // The failure line after the service refused a change in `reason`.
    static QString refusedText(const QString &reason);
    // The time-zone sheet while it is open.
    TimeZoneSheet *zoneSheet() const { return m_sheet; }

    void openZoneSheet();
    // The account signed in has changed (signed out, or in again): what the
    // last one's service held is forgotten, and asked for again when shown.
    void forgetSchedule();

Q_SIGNALS:
    // A load has had its answer, whether or not it was a success.
    void loadEnded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Asks the service for its schedule. After a refusal the failure line
    // stays while the controls take what the service holds.
    enum class AfterRefusal { No, Yes };
    QCoro::Task<> load(AfterRefusal afterRefusal = AfterRefusal::No);
    void followSave(bool succeeded, const std::optional<QString> &refusal);
    void chooseHour(std::optional<int> hour);
    void chooseBriefing(bool on);
    void pickZone(const QString &identifier);
    // Shows the failure line with `text`, or the line for a server out of reach.
    void setFailed(bool failed, std::optional<QString> text = std::nullopt);
    void showState();

    const ClientFactory &m_clients;
    AiSettingsSaver &m_saver;

    bool m_on = false;
    std::optional<int> m_hour;
    std::optional<QString> m_timezone;
    bool m_loaded = false;
    bool m_loading = false;
    bool m_failed = false;
    // The last load found no account to ask for.
    bool m_signedOut = false;
    // Counts the accounts the tab has seen, so an answer asked for by one is
    // not shown for the next.
    quint64 m_account = 0;

    ScheduleHourPicker *m_hourPicker;
    QPushButton *m_zoneButton;
    QCheckBox *m_briefing;
    HelpLabel *m_briefingCaption;
    QWidget *m_failureSection;
    QWidget *m_signedOutSection;
    ReadableStop *m_signedOutStop;
    NoticeLine *m_failure;
    QPointer<TimeZoneSheet> m_sheet;
};

} // namespace orvella
