// The shared web configuration file and the basic authentication it sets up: what it accepts, what it refuses
// with a message naming the key, and which passwords pass.
#include "headless/http/BasicAuth.h"
#include "headless/http/WebConfig.h"

#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace vm::headless {
namespace {

const std::string kHash = "$2b$04$PdRjWzVuNtK/qbxwsrT95OcLADvfHHgfYQVyDMZOqNg6/MoEOCy8.";  // "s3cret"

TEST(WebConfig, ReadsTlsAndUsers) {
    std::string error;
    // The second argument is the folder that relative file paths resolve against. Absolute paths
    // such as key_file stay as written.
    const auto config = parseWebConfig("tls_server_config:\n  cert_file: server.crt\n  key_file: /etc/k.key\n"
                                       "  min_version: TLS13\nbasic_auth_users:\n  alice: '" + kHash + "'\n",
                                       "/etc/velmaren", &error);
    ASSERT_TRUE(config) << error;
    ASSERT_TRUE(config->tls);
    EXPECT_EQ(config->tls->certFile, "/etc/velmaren/server.crt");  // relative to the file's folder
    EXPECT_EQ(config->tls->keyFile, "/etc/k.key");
    EXPECT_EQ(config->tls->minVersion, "TLS13");
    EXPECT_EQ(config->users, (std::map<std::string, std::string>{{"alice", kHash}}));

    // Empty text, a lone comment, sections left null and an empty flow map must all parse to no
    // TLS and no users.
    for (const char* nothing : {"", "# only a comment\n", "tls_server_config:\nbasic_auth_users:\n",
                                "tls_server_config: {}\n"}) {
        const auto empty = parseWebConfig(nothing, "", &error);
        ASSERT_TRUE(empty) << nothing << ": " << error;
        EXPECT_FALSE(empty->tls) << nothing;
        EXPECT_TRUE(empty->users.empty()) << nothing;
    }
}

TEST(WebConfig, RefusesWhatItWouldNotCarryOut) {
    const std::pair<std::string, std::string> cases[] = {
        {"tls_server_config:\n  cert_file: a\n  key_file: b\n  ciphers: x\n", "unknown key 'tls_server_config.ciphers'"},
        {"basic_auth: {}\n", "unknown key 'basic_auth'"},
        {"tls_server_config:\n  cert_file: a\n  key_file: b\n  client_ca_file: c\n",
         "'tls_server_config.client_ca_file' is not supported"},
        {"http_server_config:\n  http2: false\n", "'http_server_config' is not supported"},
        {"tls_server_config:\n  cert_file: a\n", "'tls_server_config.key_file' is missing"},
        {"tls_server_config:\n  key_file: a\n", "'tls_server_config.cert_file' is missing"},
        {"tls_server_config:\n  cert_file: a\n  key_file: b\n  min_version: TLS14\n", "'tls_server_config.min_version' takes"},
        {"tls_server_config:\n  cert_file: [a, b]\n  key_file: b\n", "'tls_server_config.cert_file' takes a single value"},
        {"basic_auth_users:\n  alice: s3cret\n", "'basic_auth_users.alice' is no bcrypt hash"},
        {"basic_auth_users:\n  alice: '$1$abc$def'\n", "'basic_auth_users.alice' is no bcrypt hash"},
        {"basic_auth_users: [alice]\n", "'basic_auth_users' takes a map"},
        {"- a\n- b\n", "no map of settings"},
        {"basic_auth_users: {alice: x\n", "line 2: "},
    };
    // Each bad text must be refused, with a message containing the expected fragment.
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(parseWebConfig(text, "", &error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << " said: " << error;
    }
}

TEST(WebConfig, ErrorsOfAFileNameIt) {
    vm::test::TempFolder folder;
    folder.write("web.yml", "tls_server_config:\n  cert: x\n");
    std::string error;
    EXPECT_FALSE(readWebConfig(folder.file("web.yml"), &error));
    // Errors from readWebConfig begin with the file's path followed by ": ".
    EXPECT_EQ(error, folder.file("web.yml") + ": 'tls_server_config.cert' is not supported by velmaren-exporter");
    EXPECT_FALSE(readWebConfig(folder.file("missing.yml"), &error));
    EXPECT_EQ(error, folder.file("missing.yml") + ": cannot read the file");
    // A folder path must fail too; its message is not checked.
    EXPECT_FALSE(readWebConfig(folder.path(), &error));
    folder.write("empty.yml", "");
    // An empty file is accepted, the same as empty text.
    EXPECT_TRUE(readWebConfig(folder.file("empty.yml"), &error)) << error;
}

// The example shipped in deploy/ is refused until its placeholder hash is replaced, and read once it is.
TEST(WebConfig, TheShippedExampleReadsOnceItsHashIsReal) {
    // VELMAREN_SOURCE_DIR is a compile-time definition giving the source tree's root.
    std::ifstream in(std::string(VELMAREN_SOURCE_DIR) + "/deploy/prometheus/web-config.yml.example");
    std::string text(std::istreambuf_iterator<char>(in), {});
    std::string error;
    EXPECT_FALSE(parseWebConfig(text, "", &error));
    EXPECT_NE(error.find("'basic_auth_users.prometheus' is no bcrypt hash"), std::string::npos) << error;
    const std::size_t at = text.find("$2y$10$REPLACE");
    ASSERT_NE(at, std::string::npos);
    // Replaces from the placeholder up to the next double quote, so the example must keep the hash
    // in a double-quoted value.
    text.replace(at, text.find('"', at) - at, kHash);
    const auto config = parseWebConfig(text, "/etc/velmaren", &error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->tls->keyFile, "/etc/velmaren/velmaren-exporter.key");
    EXPECT_EQ(config->users.at("prometheus"), kHash);
}

// Loopback, including any 127.x address, warns of nothing. Any other address warns of missing
// authentication first. With users but no TLS, it warns of missing TLS.
TEST(WebConfig, ServingBeyondThisHostWithoutPasswordsOrTlsIsWarnedOf) {
    WebConfig plain, passwords, both;
    passwords.users = both.users = {{"alice", kHash}};
    both.tls = TlsFiles{"c.pem", "k.pem", "TLS12", ""};
    const struct {
        const char* address;
        const WebConfig& config;
        const char* warning;  // empty: none
    } cases[] = {
        {"127.0.0.1", plain, ""},
        {"127.3.2.1", plain, ""},
        {"0.0.0.0", plain, "without authentication"},
        {"10.1.2.3", plain, "without authentication"},
        {"0.0.0.0", passwords, "without TLS"},
        {"0.0.0.0", both, ""},
    };
    for (const auto& c : cases) {
        const auto warning = exposureWarning({c.address, 9820}, c.config);
        // An empty warning text in a case means no warning is expected.
        EXPECT_EQ(warning.has_value(), *c.warning != '\0') << c.address;
        if (warning) {
            EXPECT_NE(warning->find(std::string(c.address) + ":9820 beyond this host " + c.warning), std::string::npos) << *warning;
        }
    }
}

TEST(BasicAuth, DecodesOnlyWellFormedCredentials) {
    // The scheme matches without regard to case, and the user ends at the first colon. Missing
    // colon, bad padding, characters outside base64, an embedded NUL, another scheme and an empty
    // header all give nullopt.
    const std::pair<std::string, std::optional<std::pair<std::string, std::string>>> cases[] = {
        {"Basic YWxpY2U6czNjcmV0", std::make_pair("alice", "s3cret")},
        {"basic YWxpY2U6czNjcmV0", std::make_pair("alice", "s3cret")},
        {"Basic YTo6Yg==", std::make_pair("a", ":b")},      // a::b: the password may hold colons
        {"Basic Ojo=", std::make_pair("", ":")},
        {"Basic YWxpY2U=", std::nullopt},                    // no colon
        {"Basic YWxpY2U6czNjcmV0=", std::nullopt},           // bad padding
        {"Basic YWxp*2U6", std::nullopt},
        {"Basic YQBiOmM=", std::nullopt},                    // a NUL inside
        {"Bearer YWxpY2U6czNjcmV0", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [header, expected] : cases) EXPECT_EQ(basicCredentials(header), expected) << header;
}

TEST(BasicAuth, OnlyTheRightPasswordOfAKnownUserPasses) {
    // Both the $2b and $2y prefixes are accepted. Any change to the password fails, even a
    // trailing blank or newline, and so does a short or empty hash.
    EXPECT_TRUE(passwordMatches("s3cret", kHash));
    EXPECT_TRUE(passwordMatches("s3cret", "$2y" + kHash.substr(3)));  // htpasswd's prefix, the same algorithm
    for (const char* wrong : {"", "s3cre", "s3cret ", "S3cret", "s3cret\n"}) EXPECT_FALSE(passwordMatches(wrong, kHash)) << wrong;
    EXPECT_FALSE(passwordMatches("s3cret", "$2b$04$short"));
    EXPECT_FALSE(passwordMatches("s3cret", ""));

    // With no users every header passes, even an empty one. With users, only a known user with the
    // right password passes.
    const BasicAuth none;
    EXPECT_TRUE(none.allows(""));
    const BasicAuth alice(std::map<std::string, std::string>{{"alice", kHash}});
    EXPECT_TRUE(alice.allows("Basic YWxpY2U6czNjcmV0"));
    EXPECT_FALSE(alice.allows("Basic Ym9iOnMzY3JldA=="));  // bob:s3cret, an unknown user with her password
    EXPECT_FALSE(alice.allows(""));
}

}  // namespace
}  // namespace vm::headless
