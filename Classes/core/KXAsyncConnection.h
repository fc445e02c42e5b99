#pragma once

#include <Poco/ActiveMethod.h>

#include "core/KXApi.h"

// One HTTP or HTTPS exchange for one request, turned into one answer whatever happens. The queue starts it on a
// thread of the default pool through the active method and collects the result on the main thread; the exchange
// touches nothing but its own objects and the new answer, and never throws.
class KXAsyncConnection {
public:
    KXAsyncConnection();
    virtual ~KXAsyncConnection();
    KXAsyncConnection(const KXAsyncConnection&) = delete;
    KXAsyncConnection& operator=(const KXAsyncConnection&) = delete;

    Poco::ActiveMethod<KXApi::ResponseData, KXApi::RequestData, KXAsyncConnection> asyncSend;

    KXApi::ResponseData sendHttpRequest(const KXApi::RequestData& request);

protected:
    KXApi::ResponseData sendAsynchronous(const KXApi::RequestData& request);
};
