// The web configuration file the Prometheus exporters share (--web.config.file): TLS from a certificate and key
// file, and users allowed in by HTTP basic authentication with bcrypt hashes. Keys it does not know are errors,
// so that a setting meant to protect the server is never silently left out.
#pragma once

#include "headless/ExporterConfig.h"
#include "headless/http/TlsContext.h"

#include <map>
#include <optional>
#include <string>

namespace vm::headless {

struct WebConfig {
    std::optional<TlsFiles> tls;                // none: plain HTTP
    std::map<std::string, std::string> users;  // user -> bcrypt hash; none: no authentication
};

// The file's text; relative certificate and key paths are taken from `folder` (the file's own folder).
// Errors name the key or line, without the file's name.
std::optional<WebConfig> parseWebConfig(const std::string& text, const std::string& folder, std::string* error);
// Reads and parses the file; errors begin with its name.
std::optional<WebConfig> readWebConfig(const std::string& path, std::string* error);

// The warning to give when serving beyond this host (any address outside 127.0.0.0/8) without authentication,
// or with passwords but without TLS; nothing otherwise.
std::optional<std::string> exposureWarning(const HostPort& listen, const WebConfig& config);

}  // namespace vm::headless
