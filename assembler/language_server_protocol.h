#pragma once
// The JSON of the language server protocol as the handlers read and write it, with
// Debian's nlohmann-json. Every read checks the type first: a member of the wrong
// type is a missing one, and nothing the client sends can throw.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace karvel::protocol {

using Json = nlohmann::json;

// JSON-RPC's error codes.
inline constexpr int ParseError = -32700;
inline constexpr int InvalidRequest = -32600;
inline constexpr int MethodNotFound = -32601;
inline constexpr int InvalidParams = -32602;
inline constexpr int ServerNotInitialized = -32002;

const Json* Member(const Json& object, std::string_view name);
std::optional<std::string> StringMember(const Json& object, std::string_view name);
std::optional<std::uint32_t> CountMember(const Json& object, std::string_view name);

// The message as text; bytes that are not UTF-8 (a source line in another code
// page) become U+FFFD rather than an error.
std::string Text(const Json& message);

Json Response(const Json& id, Json result);
Json ErrorResponse(const Json& id, int code, std::string_view message);
Json Notification(std::string_view method, Json params);

// A position and a range by line (from 0) and UTF-16 offset.
Json Position(std::size_t line, std::size_t character);
Json Range(std::size_t line, std::size_t start, std::size_t end);
Json Location(const std::string& uri, std::size_t line, std::size_t start, std::size_t end);

struct TextPosition {
    std::string Uri;
    std::uint32_t Line = 0;
    std::uint32_t Character = 0;
};
// params.textDocument.uri and params.position of a request; none when either is missing.
std::optional<TextPosition> PositionParams(const Json& params);

}  // namespace karvel::protocol
