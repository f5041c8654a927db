/*
 * Builds the server side of TLS on OpenSSL from TlsFiles and turns OpenSSL's error queue into
 * one-line messages. makeTlsContext loads the chain and key, checks that they match, then bounds
 * the protocol versions. It stops at the first failure, returning an empty context with the reason
 * in *error.
 */
#include "headless/http/TlsContext.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <array>
#include <cstring>
#include <map>

namespace vm::headless {
namespace {

// Unknown or empty names give 0, which set_min_proto_version and set_max_proto_version take as no
// bound: the lowest or the newest version the library has.
int protocolVersion(const std::string& name) {
    static const std::map<std::string, int> versions{
        {"TLS10", TLS1_VERSION}, {"TLS11", TLS1_1_VERSION}, {"TLS12", TLS1_2_VERSION}, {"TLS13", TLS1_3_VERSION}};
    const auto it = versions.find(name);
    return it == versions.end() ? 0 : it->second;
}

}  // namespace

void TlsContextDeleter::operator()(ssl_ctx_st* context) const { SSL_CTX_free(context); }

// A system error's reason is an errno value worded by strerror; otherwise the text is OpenSSL's
// reason string, or the fully formatted code when there is none.
std::string takeTlsError() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return "unknown error";
    if (ERR_SYSTEM_ERROR(code)) return std::strerror(ERR_GET_REASON(code));
    if (const char* reason = ERR_reason_error_string(code)) return reason;
    std::array<char, 256> text{};
    ERR_error_string_n(code, text.data(), text.size());
    return text.data();
}

TlsContext makeTlsContext(const TlsFiles& files, std::string* error) {
    // Errors queued by earlier calls are cleared, so takeTlsError reports this call's failure.
    ERR_clear_error();
    TlsContext context(SSL_CTX_new(TLS_server_method()));
    // Returning an empty TlsContext lets the partly set-up context be freed by its deleter when it
    // leaves scope.
    const auto failed = [&](const std::string& what) {
        if (error) *error = what;
        return TlsContext();
    };
    if (!context) return failed("cannot set up TLS: " + takeTlsError());
    if (SSL_CTX_use_certificate_chain_file(context.get(), files.certFile.c_str()) != 1)
        return failed("cannot use the certificate " + files.certFile + ": " + takeTlsError());
    if (SSL_CTX_use_PrivateKey_file(context.get(), files.keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
        return failed("cannot use the key " + files.keyFile + ": " + takeTlsError());
    // No queue text is added here; the mismatch between key and certificate is the whole message.
    if (SSL_CTX_check_private_key(context.get()) != 1)
        return failed("the key " + files.keyFile + " does not belong to the certificate " + files.certFile);
    const int maxVersion = files.maxVersion.empty() ? 0 : protocolVersion(files.maxVersion);
    if (SSL_CTX_set_min_proto_version(context.get(), protocolVersion(files.minVersion)) != 1 ||
        SSL_CTX_set_max_proto_version(context.get(), maxVersion) != 1)
        return failed("cannot limit the TLS versions: " + takeTlsError());
    // Each connection is one request; renegotiation would only be a way to make the server work.
    SSL_CTX_set_options(context.get(), SSL_OP_NO_RENEGOTIATION);
    return context;
}

}  // namespace vm::headless
