// HTTP basic authentication against bcrypt hashes, as the Prometheus exporters' web configuration lists users.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace vm::headless {

class BasicAuth {
public:
    BasicAuth() = default;
    // user name -> bcrypt hash ("$2y$10$...")
    explicit BasicAuth(std::map<std::string, std::string> users) : users_(std::move(users)) {}

    bool required() const { return !users_.empty(); }
    // True when no user is configured, or the header names a user whose password matches its hash.
    bool allows(const std::string& authorizationHeader) const;

private:
    std::map<std::string, std::string> users_;
};

// The user and password of a "Basic <base64 of user:password>" header; nothing for any other.
std::optional<std::pair<std::string, std::string>> basicCredentials(const std::string& authorizationHeader);
// Strict base64 with its '=' padding; nothing for anything else.
std::optional<std::string> decodeBase64(const std::string& text);
// True when `hash` is a bcrypt hash ("$2a$", "$2b$" or "$2y$", a cost, 53 characters of salt and hash).
bool isBcryptHash(const std::string& hash);
// True when the system's crypt, given the hash as its setting, makes the same hash of `password`; compared in
// time that does not depend on where the two first differ.
bool passwordMatches(const std::string& password, const std::string& hash);

}  // namespace vm::headless
