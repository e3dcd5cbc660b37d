// Points what the services send to the outside world at the driver's captures: the links
// the game opens, its analytics events, the ad simulation's events and its HTTP requests.
#pragma once

#include <string>
#include <utility>

#include "platform/common/ad_simulation.h"
#include "platform/common/captures.h"
#include "platform/common/device_services.h"
#include "platform/curl/curl_http.h"
#include "platform/files/analytics_log.h"

namespace mirabu::platform {

// `captures` is borrowed and must outlive the services. Each link is captured first, then
// handed to `open`, which says whether it was taken (a host that opens nothing returns true).
// `Http` is any client with setObserver(HttpObserver).
template <class Http>
void CaptureOutputs(Captures& captures, DeviceServices& device, AnalyticsLog& analytics, AdSimulation& ads,
                    Http& http, DeviceServices::UrlOpener open) {
    device.setUrlOpener([&captures, open = std::move(open)](const std::string& url) {
        captures.links.push_back(url);
        return open(url);
    });
    analytics.setCapture([&captures](const std::string&, const host::AnalyticsPayload&, const std::string& line) {
        captures.events.push_back(line);
    });
    ads.setObserver([&captures](const std::string& e) { captures.ads.push_back(e); });
    http.setObserver(HttpObserver{
        [&captures](host::HttpRequestId, const std::string& method, const std::string& url, const std::string& body) {
            captures.requests.push_back({method, url, body});
        },
        {}});
}

}  // namespace mirabu::platform
