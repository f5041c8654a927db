/*
 * Delivers alarm JSON to the configured URL through a DeliveryQueue. The constructor builds the
 * queue with the back-off settings and with attempt() as its delivery function, and post() only
 * pushes onto it. The queue's thread calls attempt() for each try and acts on its Delivered, Retry
 * or Failed answer. The libcurl global setup runs once per process.
 */
#include "notify/Webhook.h"

#include <curl/curl.h>

#include <mutex>

namespace vm::notify {
namespace {

// Reports every byte as taken. This way libcurl neither writes the receiver's body to stdout nor
// aborts the transfer.
std::size_t ignoreBody(char*, std::size_t size, std::size_t count, void*) { return size * count; }

}  // namespace

Webhook::Webhook(alarms::WebhookConfig config, std::function<void(const std::string&)> warn)
    : config_(std::move(config)), warn_(std::move(warn)) {
    static std::once_flag curlReady;
    // call_once runs curl_global_init only for the first Webhook built, however many are created.
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    queue_ = std::make_unique<DeliveryQueue>(
        static_cast<std::size_t>(config_.queueSize),
        Backoff{config_.backoffSeconds, config_.backoffMaxSeconds, config_.retries},
        [this](const std::string& json) { return attempt(json); });
}

// Resetting the queue stops its thread before config_ and warn_, which attempt() uses, are
// destroyed.
Webhook::~Webhook() { queue_.reset(); }

// One POST. A 2xx answer delivers; no answer, 408, 429 and 5xx are tried again; any other answer is the
// receiver refusing this alarm, which no retry changes.
Attempt Webhook::attempt(const std::string& json) {
    CURL* curl = curl_easy_init();
    // A handle that cannot be created counts as a passing failure and is tried again.
    if (!curl) return Attempt::Retry;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    char error[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_URL, config_.url.c_str());
    // Only http and https are allowed, so a URL with any other scheme fails the transfer.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, json.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(json.size()));
    // The timeout covers the whole transfer. For example, timeoutSeconds 5 gives 5000 ms.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(config_.timeoutSeconds * 1000));
    // NOSIGNAL keeps libcurl from using signals for its timeouts while it runs on the queue's
    // thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, ignoreBody);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "velmaren");
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // When no answer arrived, status stays 0.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    if (code == CURLE_OK && status >= 200 && status < 300) return Attempt::Delivered;
    // For example, a timeout or HTTP 503 is retried, while HTTP 404 drops the alarm for good.
    const bool retry = code != CURLE_OK || status == 408 || status == 429 || status >= 500;
    if (warn_)
        warn_("webhook " + config_.url + ": " +
              (code != CURLE_OK ? std::string(*error ? error : curl_easy_strerror(code))
                                : "answered HTTP " + std::to_string(status)) +
              (retry ? "; trying again" : "; alarm dropped"));
    return retry ? Attempt::Retry : Attempt::Failed;
}

}  // namespace vm::notify
