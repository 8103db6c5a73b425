#pragma once

#include "api/apiclient.h"
#include "standinservice.h"

#include <QNetworkAccessManager>
#include <QTest>

#include <chrono>
#include <memory>

namespace orvella::testsupport {

// A stand-in service on loopback, the program's one network session and a
// client signed in to it, made fresh for each test function.
struct ApiFixture
{
    std::unique_ptr<StandInService> service;
    std::unique_ptr<QNetworkAccessManager> session;
    std::unique_ptr<APIClient> client;

    bool start(std::chrono::milliseconds timeout = HttpTransport::defaultTimeout)
    {
        service = std::make_unique<StandInService>();
        session = std::make_unique<QNetworkAccessManager>();
        if (!service->listen())
            return false;
        client = std::make_unique<APIClient>(service->baseURL(), service->token(), session.get(), timeout);
        return true;
    }

    void stop()
    {
        client.reset();
        session.reset();
        service.reset();
    }
};

} // namespace orvella::testsupport
