#pragma once

// What the sign-in tests share: a signed-out window fixture, and the
// browser's part of a web sign-in played against the stand-in.

#include "patience.h"
#include "schemeshots.h"
#include "taskrunner.h"
#include "windowfixture.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QWidget>

namespace orvella::testsupport {

// The keyring empty and a store without a token: the signed-out program.
inline bool startSignedOut(WindowFixture &fixture)
{
    if (!fixture.startWindow())
        return false;
    finish(fixture.keychain->deleteToken());
    fixture.makeStore(std::nullopt);
    return !fixture.store->hasToken();
}

// What a browser does with the sign-in page: loads it and reads where it is
// sent next, without going there.
inline QCoro::Task<QUrl> redirectOf(QNetworkAccessManager &session, QUrl page)
{
    QNetworkRequest request(page);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = co_await session.get(request);
    const QUrl location(QString::fromLatin1(reply->rawHeader("Location")), QUrl::StrictMode);
    reply->deleteLater();
    co_return location;
}

inline QUrl browse(WindowFixture &fixture, const QUrl &page)
{
    auto finished = finish(redirectOf(*fixture.session, page));
    return finished.value.value_or(QUrl());
}

// Where the browser was last sent, once it has been sent anywhere.
inline QUrl lastLaunched(WindowFixture &fixture)
{
    if (!QTest::qWaitFor([&] { return !fixture.links.launched.isEmpty(); }, patienceMs))
        return {};
    return fixture.links.launched.last();
}

// A signed-in store goes on to read the account's figures, usage last; the
// test waits for that, so nothing is still in flight when it tears down.
inline bool settleSignIn(WindowFixture &fixture)
{
    if (!QTest::qWaitFor([&] { return !fixture.service->requestsTo(QStringLiteral("api/usage")).isEmpty(); },
                         patienceMs))
        return false;
    return requestsSettled(fixture);
}

// Renders `widget` in both schemes to signin-<name>-light.png and -dark.png.
inline bool renderInBothSchemes(QWidget &widget, const QString &name)
{
    return renderSchemes(widget, QStringLiteral("signin"), name);
}

} // namespace orvella::testsupport
