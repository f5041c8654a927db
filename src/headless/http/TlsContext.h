// The server side of TLS on OpenSSL: a context made from a certificate file and a key file, checked at start so
// that a wrong file is a message and not a failed handshake later.
#pragma once

#include <memory>
#include <string>

struct ssl_ctx_st;

namespace vm::headless {

struct TlsFiles {
    std::string certFile;              // PEM, the certificate first and its chain after it
    std::string keyFile;               // PEM private key
    std::string minVersion = "TLS12";  // "TLS10" .. "TLS13"
    std::string maxVersion;            // empty: the newest the library has
};

struct TlsContextDeleter {
    void operator()(ssl_ctx_st* context) const;
};
using TlsContext = std::unique_ptr<ssl_ctx_st, TlsContextDeleter>;

// Nothing, with a one-line reason naming the file, when a file cannot be read or the two do not match.
TlsContext makeTlsContext(const TlsFiles& files, std::string* error);

// The text of OpenSSL's oldest queued error, and the queue cleared.
std::string takeTlsError();

}  // namespace vm::headless
