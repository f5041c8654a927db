/*
 * Reads the exporters' shared web configuration from YAML into a WebConfig and words the warning
 * for a listener reachable from other hosts. parseWebConfig walks the top-level map and hands each
 * known section to readTls or readUsers. At every level, unknown and repeated keys are refused by
 * throwing Failure, which parseWebConfig catches along with yaml-cpp's own exceptions and turns
 * into the error text. readWebConfig reads the file, puts its name before errors and passes its
 * folder, so relative certificate and key paths resolve from there.
 */
#include "headless/http/WebConfig.h"

#include "headless/http/BasicAuth.h"

#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <iterator>

namespace vm::headless {
namespace {

// Settings of the shared format this program does not carry out; named as such rather than as unknown.
const std::set<std::string> kUnsupported{
    "http_server_config",
    "tls_server_config.cert",
    "tls_server_config.key",
    "tls_server_config.client_auth_type",
    "tls_server_config.client_ca_file",
    "tls_server_config.client_ca",
    "tls_server_config.client_allowed_sans",
    "tls_server_config.cipher_suites",
    "tls_server_config.curve_preferences",
    "tls_server_config.prefer_server_cipher_suites",
};

// The only values min_version and max_version accept, the same names makeTlsContext maps to
// OpenSSL versions.
const std::set<std::string> kTlsVersions{"TLS10", "TLS11", "TLS12", "TLS13"};

// Thrown by fail and caught only in parseWebConfig, so the helpers can stop parsing at any depth
// with one message.
struct Failure {
    std::string text;
};

[[noreturn]] void fail(const std::string& text) { throw Failure{text}; }

// Keys of the shared format this program leaves out get their own wording, such as
// "'tls_server_config.cipher_suites' is not supported", instead of being called unknown.
std::string unknownKey(const std::string& key) {
    if (kUnsupported.count(key)) return "'" + key + "' is not supported by velmaren-exporter";
    return "unknown key '" + key + "'";
}

// A sequence or map given where one value belongs is refused, naming the full dotted key.
std::string scalar(const YAML::Node& node, const std::string& key) {
    if (!node.IsScalar()) fail("'" + key + "' takes a single value");
    return node.Scalar();
}

// Relative names are joined to the config file's folder: folder "/etc/vm" with "tls/c.pem" gives
// "/etc/vm/tls/c.pem"; absolute names, or an empty folder, leave the name as given.
std::string pathIn(const std::string& folder, const std::string& file) {
    const std::filesystem::path path(file);
    return path.is_absolute() || folder.empty() ? file : (std::filesystem::path(folder) / path).string();
}

std::optional<TlsFiles> readTls(const YAML::Node& node, const std::string& folder) {
    // An empty tls_server_config section means plain HTTP, as does a section naming neither file.
    if (node.IsNull()) return std::nullopt;
    if (!node.IsMap()) fail("'tls_server_config' takes a map of settings");
    TlsFiles tls;
    std::set<std::string> seen;
    for (const auto& item : node) {
        const std::string name = item.first.as<std::string>();
        const std::string key = "tls_server_config." + name;
        // Repeats are checked by name before the value is read, so a second min_version fails even
        // when it is valid.
        if (!seen.insert(name).second) fail("'" + key + "' given twice");
        if (name == "cert_file") tls.certFile = scalar(item.second, key);
        else if (name == "key_file") tls.keyFile = scalar(item.second, key);
        else if (name == "min_version" || name == "max_version") {
            const std::string version = scalar(item.second, key);
            if (!kTlsVersions.count(version)) fail("'" + key + "' takes TLS10, TLS11, TLS12 or TLS13, not '" + version + "'");
            (name == "min_version" ? tls.minVersion : tls.maxVersion) = version;
        } else fail(unknownKey(key));
    }
    // As with the other exporters: no files, no TLS.
    if (tls.certFile.empty() && tls.keyFile.empty()) return std::nullopt;
    if (tls.certFile.empty()) fail("'tls_server_config.cert_file' is missing");
    if (tls.keyFile.empty()) fail("'tls_server_config.key_file' is missing");
    // Comparing the strings works as comparing versions because the four names differ only in
    // their last two digits ("TLS12" < "TLS13"); with min_version left out, the default "TLS12" is
    // used, so a lone max_version of TLS11 is refused.
    if (!tls.maxVersion.empty() && tls.maxVersion < tls.minVersion)
        fail("'tls_server_config.max_version' is older than its min_version");
    // These resolved paths are the ones makeTlsContext opens.
    tls.certFile = pathIn(folder, tls.certFile);
    tls.keyFile = pathIn(folder, tls.keyFile);
    return tls;
}

std::map<std::string, std::string> readUsers(const YAML::Node& node) {
    std::map<std::string, std::string> users;
    // A bare basic_auth_users key gives no users, the same as leaving it out.
    if (node.IsNull()) return users;
    if (!node.IsMap()) fail("'basic_auth_users' takes a map of user: bcrypt hash");
    for (const auto& item : node) {
        const std::string user = item.first.as<std::string>();
        const std::string key = "basic_auth_users." + user;
        const std::string hash = scalar(item.second, key);
        // Basic authentication separates user and password with ':', so a name containing one
        // could never be matched.
        if (user.empty() || user.find(':') != std::string::npos) fail("'" + key + "': a user name has no ':' and is not empty");
        if (!isBcryptHash(hash)) fail("'" + key + "' is no bcrypt hash ($2y$..., as htpasswd -B makes)");
        // emplace refuses a name already in the map, which reports a repeated user.
        if (!users.emplace(user, hash).second) fail("'" + key + "' given twice");
    }
    return users;
}

}  // namespace

std::optional<WebConfig> parseWebConfig(const std::string& text, const std::string& folder, std::string* error) {
    try {
        const YAML::Node root = YAML::Load(text);
        WebConfig config;
        // An empty file is valid and gives plain HTTP with no users.
        if (root.IsNull()) return config;
        if (!root.IsMap()) fail("the file is no map of settings");
        std::set<std::string> seen;
        for (const auto& item : root) {
            const std::string key = item.first.as<std::string>();
            if (!seen.insert(key).second) fail("'" + key + "' given twice");
            if (key == "tls_server_config") config.tls = readTls(item.second, folder);
            else if (key == "basic_auth_users") config.users = readUsers(item.second);
            else fail(unknownKey(key));
        }
        return config;
    } catch (const Failure& f) {
        if (error) *error = f.text;
    } catch (const YAML::Exception& e) {
        // yaml-cpp counts lines from 0; adding one makes the number match what an editor shows.
        if (error) *error = "line " + std::to_string(e.mark.line + 1) + ": " + e.msg;
    }
    return std::nullopt;
}

std::optional<WebConfig> readWebConfig(const std::string& path, std::string* error) {
    std::error_code ignored;
    // A directory is refused explicitly, since a stream may open one; the error_code form keeps a
    // missing path from throwing.
    const bool folder = std::filesystem::is_directory(path, ignored);
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in && !folder) text.assign(std::istreambuf_iterator<char>(in), {});
    // A file that could not be opened, a read error and a directory all give the same message,
    // naming the path.
    if (!in.is_open() || in.bad() || folder) {
        if (error) *error = path + ": cannot read the file";
        return std::nullopt;
    }
    std::string why;
    // For a bare name such as "web.yml" the folder is empty, so relative certificate paths stay
    // relative to the working directory.
    auto config = parseWebConfig(text, std::filesystem::path(path).parent_path().string(), &why);
    if (!config && error) *error = path + ": " + why;
    return config;
}

std::optional<std::string> exposureWarning(const HostPort& listen, const WebConfig& config) {
    if (listen.address.rfind("127.", 0) == 0) return std::nullopt;
    const std::string where = listen.address + ":" + std::to_string(listen.port);
    // Missing users is reported before missing TLS, so at most one warning is given, and none when
    // both are set.
    if (config.users.empty())
        return "warning: serving " + where + " beyond this host without authentication; anyone who reaches it "
               "reads the metrics (basic_auth_users in --web.config.file)";
    if (!config.tls)
        return "warning: serving " + where + " beyond this host without TLS; passwords cross the network "
               "readable (tls_server_config in --web.config.file)";
    return std::nullopt;
}

}  // namespace vm::headless
