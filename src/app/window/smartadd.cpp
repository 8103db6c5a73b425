/*
 * Turns copied text into a draft for the new-task form, preferring the service's answer and
 * falling back to a local split. The run() coroutine trims the text, cuts it to what the service
 * may be sent and prepares the fallback before it first waits. The service's answer, a refusal or
 * an exception then all end as one Result: a draft and an optional notice. That result reaches the
 * window state in a single place at the end, after a check that the state still exists.
 */
#include "app/window/smartadd.h"

#include "api/apiclient.h"
#include "app/context/applog.h"
#include "app/context/clientfactory.h"
#include "app/window/mainwindowstate.h"
#include "model/clipboardcapture.h"
#include "model/graphemes.h"
#include "model/whitespace.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace orvella::SmartAdd {

namespace {

SmartDraft emptyDraft()
{
    return SmartDraft {QString(), std::nullopt, std::nullopt, std::nullopt, Section::Action, Priority::Medium,
                       {}};
}

// The local split of the whole text, in the form's terms.
std::optional<SmartDraft> localDraft(const QString &text)
{
    const std::optional<ClipboardCapture::Draft> captured = ClipboardCapture::draft(text);
    if (!captured)
        return std::nullopt;
    SmartDraft draft = emptyDraft();
    draft.title = captured->title;
    draft.details = captured->note;
    return draft;
}

struct Result
{
    std::optional<SmartDraft> draft;
    std::optional<QString> notice;
};

} // namespace

QString keptOfCopied(const QString &copied)
{
    // size() counts UTF-16 units and a character takes at least one, so text this short cannot
    // hold too many characters and needs no scan for character ends.
    if (copied.size() <= copiedKeep)
        return copied;
    const std::vector<qsizetype> ends = Graphemes::leadingEnds(copied, copiedKeep);
    return ends.empty() ? QString() : copied.first(ends.back());
}

QString longPasteNotice()
{
    return u"Long paste — only the first %1 characters were read."_s.arg(SmartInsert::maxInputChars);
}

QString message(SmartInsertRefusal refusal, qint64 cap)
{
    if (refusal == SmartInsertRefusal::NoAllowance)
        return u"All %1 Smart Adds used this month — pasted as it came. Resets on the 1st."_s.arg(cap);
    return QString::fromUtf16(couldNotRun);
}

QCoro::Task<> run(MainWindowState &state, const ClientFactory &clients, std::optional<QString> copied, bool cut)
{
    const QString text = Whitespace::trimmedWithLineBreaks(copied.value_or(QString()));
    if (text.isEmpty()) {
        state.setSmartDraft(emptyDraft());
        state.setSmartNotice(QString::fromUtf16(copyFirst));
        state.setDraftOpen(true);
        co_return;
    }

    // Asking for one end more than the limit tells text that just fits from text that is longer.
    // With a limit of 1000, 1001 ends mean longer, and ends[999] is where the 1000th character
    // stops.
    const std::vector<qsizetype> ends = Graphemes::leadingEnds(text, SmartInsert::maxInputChars + 1);
    const bool longer = qsizetype(ends.size()) > SmartInsert::maxInputChars;
    const bool longPaste = cut || longer;
    const QString sent = longer ? text.first(ends[SmartInsert::maxInputChars - 1]) : text;
    // Split from the whole trimmed text, not from the shortened `sent`, so falling back loses
    // nothing beyond what was already cut from `copied`.
    const std::optional<SmartDraft> fallback = localDraft(text);

    // Busy before the keyring is read: an unlock prompt must not leave the button live.
    state.setSmartBusy(true);
    state.setSmartNotice(std::nullopt);
    // The coroutine holds `state` by reference across both waits below, and the window may close
    // during either. The guard turns null when the state is destroyed.
    const QPointer guard(&state);

    Result result;
    try {
        const std::unique_ptr<APIClient> client = co_await clients.make();
        const SmartInsertOutcome outcome = co_await client->smartInsert(sent);
        if (const auto *drafted = std::get_if<SmartDrafted>(&outcome)) {
            // A draft without a title is no draft: the local split does better.
            if (Whitespace::trimmedWithLineBreaks(drafted->draft.title).isEmpty())
                result = {fallback, QString::fromUtf16(couldNotRun)};
            else if (longPaste || drafted->truncated)
                result = {drafted->draft, longPasteNotice()};
            else
                result = {drafted->draft, std::nullopt};
        } else {
            const auto &refused = std::get<SmartRefused>(outcome);
            result = {fallback, message(refused.refusal, refused.cap)};
        }
    } catch (...) {
        qCWarning(lcApp).noquote() << "smart add failed:" << loggedReason();
        result = {fallback, QString::fromUtf16(unreachable)};
    }
    if (!guard)
        co_return;
    // The draft and notice are in place before the form opens, and busy ends last. After a failure
    // the draft may be empty, when the local split found nothing either.
    state.setSmartDraft(std::move(result.draft));
    state.setSmartNotice(std::move(result.notice));
    state.setDraftOpen(true);
    state.setSmartBusy(false);
}

} // namespace orvella::SmartAdd
