/*
 * Reads members out of client JSON without throwing and builds the messages sent back.
 * StringMember and CountMember go through Member, which turns a value that is no object into a
 * missing member, so PositionParams can chain them and test for absence once at the end.
 */
#include "assembler/language_server_protocol.h"

namespace karvel::protocol {

// The pointer leads into the object given, so it lives no longer than that object and is lost when
// the member is removed.
const Json* Member(const Json& object, std::string_view name) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(name);
    return found != object.end() ? &*found : nullptr;
}

std::optional<std::string> StringMember(const Json& object, std::string_view name) {
    const Json* member = Member(object, name);
    if (member == nullptr || !member->is_string()) return std::nullopt;
    return member->get_ref<const std::string&>();
}

std::optional<std::uint32_t> CountMember(const Json& object, std::string_view name) {
    const Json* member = Member(object, name);
    // The parser keeps whole numbers without a sign as unsigned, so -1 and 1.0 are refused here;
    // 4294967296 passes this test and fails the range test below.
    if (member == nullptr || !member->is_number_unsigned()) return std::nullopt;
    const auto value = member->get<std::uint64_t>();
    if (value > 0xFFFFFFFFU) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::string Text(const Json& message) { return message.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json Response(const Json& id, Json result) {
    return Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

Json ErrorResponse(const Json& id, int code, std::string_view message) {
    // The inner braces become an object because each of their elements is a pair that starts with
    // a string.
    return Json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

Json Notification(std::string_view method, Json params) {
    return Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

Json Position(std::size_t line, std::size_t character) { return Json{{"line", line}, {"character", character}}; }

Json Range(std::size_t line, std::size_t start, std::size_t end) {
    return Json{{"start", Position(line, start)}, {"end", Position(line, end)}};
}

Json Location(const std::string& uri, std::size_t line, std::size_t start, std::size_t end) {
    return Json{{"uri", uri}, {"range", Range(line, start, end)}};
}

std::optional<TextPosition> PositionParams(const Json& params) {
    const Json* document = Member(params, "textDocument");
    const Json* position = Member(params, "position");
    if (document == nullptr || position == nullptr) return std::nullopt;
    auto uri = StringMember(*document, "uri");
    const auto line = CountMember(*position, "line");
    const auto character = CountMember(*position, "character");
    if (!uri || !line || !character) return std::nullopt;
    return TextPosition{std::move(*uri), *line, *character};
}

}  // namespace karvel::protocol
