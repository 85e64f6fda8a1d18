/*
 * Runs the language server over standard input and output. RunLanguageServer reads one frame at a
 * time, passes its body to Receive and writes the returned messages before it tests whether the
 * client asked to exit. Receive tells requests from notifications by their id and finds most
 * handlers in two tables; the handlers work on one shared server state. Pending document changes
 * are checked when input pauses, or just before a request from the table is answered.
 */
#include "assembler/language_server.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "assembler/language_server_framing.h"
#include "assembler/language_server_protocol.h"
#include "assembler/language_server_requests.h"
#include "common/host_files.h"
#include "common/program_front_end.h"

namespace karvel {

namespace {

using protocol::Json;

using RequestHandler = RequestAnswer (*)(const ServerState&, const Json&);
using NotificationHandler = std::vector<Json> (*)(ServerState&, const Json&);

struct RequestRow {
    std::string_view Method;
    RequestHandler Handler;
};
struct NotificationRow {
    std::string_view Method;
    NotificationHandler Handler;
};

// These handlers get the state as const, so a request cannot change it through them; the
// notification handlers below may. Requests that steer the server's life, initialize and shutdown,
// are handled in Receive itself.
constexpr std::array<RequestRow, 7> RequestTable = {{
    {"textDocument/definition", Definition},
    {"textDocument/references", References},
    {"textDocument/hover", Hover},
    {"textDocument/documentSymbol", DocumentSymbols},
    {"workspace/symbol", WorkspaceSymbols},
    {"textDocument/completion", Completion},
    {"textDocument/rename", Rename},
}};

constexpr std::array<NotificationRow, 6> NotificationTable = {{
    {"initialized", WorkspaceReady},
    {"textDocument/didOpen", DocumentOpened},
    {"textDocument/didChange", DocumentChanged},
    {"textDocument/didSave", DocumentSaved},
    {"textDocument/didClose", DocumentClosed},
    {"workspace/didChangeWatchedFiles", WatchedFilesChanged},
}};

std::vector<std::string> AsTexts(const std::vector<Json>& messages) {
    std::vector<std::string> texts;
    texts.reserve(messages.size());
    for (const Json& message : messages) texts.push_back(protocol::Text(message));
    return texts;
}

// A request's id is a number or a string; anything else makes no request.
bool IsRequestId(const Json& id) { return id.is_string() || id.is_number_integer(); }

}  // namespace

std::string MainSourceOf(const ServerState& state, const std::string& path) {
    for (const auto& [main, analysis] : state.Analyses) {
        if (main == path) continue;
        // The first entry is skipped, so Files must hold at least one.
        if (std::find(analysis.Files.begin() + 1, analysis.Files.end(), path) != analysis.Files.end()) return main;
    }
    return path;
}

// Never returns an empty list: when Sources knows no main for the path, MainSourceOf supplies one
// from the earlier analyses, or the path itself.
std::vector<std::string> MainsToCheck(const ServerState& state, const std::string& path) {
    std::vector<std::string> mains = state.Sources.MainsOf(path);
    if (mains.empty()) mains.push_back(MainSourceOf(state, path));
    return mains;
}

std::vector<std::string> LanguageServer::Idle() { return AsTexts(CheckChangedDocuments(state_)); }

std::vector<std::string> LanguageServer::ReceiveMalformed() {
    return {protocol::Text(protocol::ErrorResponse(nullptr, protocol::ParseError, "unreadable message header"))};
}

std::vector<std::string> LanguageServer::Receive(std::string_view body) {
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
    // answers with a null id.
    const Json message = Json::parse(body, nullptr, false);
    if (message.is_discarded())
        return {protocol::Text(protocol::ErrorResponse(nullptr, protocol::ParseError, "the message is not JSON"))};
    const std::optional<std::string> method = protocol::StringMember(message, "method");
    const Json* id = protocol::Member(message, "id");
    // An id of another type, such as null or 1.5, is dropped, so a message with a method then
    // counts as a notification and gets no error response.
    if (id != nullptr && !IsRequestId(*id)) id = nullptr;
    // A response to a request of ours, or a message without a method: nothing to answer
    // but a request.
    if (!method) {
        if (id != nullptr && protocol::Member(message, "result") == nullptr &&
            protocol::Member(message, "error") == nullptr)
            return {protocol::Text(protocol::ErrorResponse(*id, protocol::InvalidRequest, "no method"))};
        if (!message.is_object())
            return {protocol::Text(protocol::ErrorResponse(nullptr, protocol::InvalidRequest, "not a message"))};
        return {};
    }
    const Json* given = protocol::Member(message, "params");
    const Json params = given != nullptr ? *given : Json::object();

    if (id == nullptr) {
        // Comes before the state test, so that exit works before initialize and after shutdown
        // too.
        if (*method == "exit") {
            finished_ = true;
            return {};
        }
        // Outside the span from initialize to shutdown a notification is dropped silently, because
        // the protocol allows no response to one.
        if (!state_.Initialized || state_.ShutDown) return {};
        for (const NotificationRow& row : NotificationTable)
            if (row.Method == *method) return AsTexts(row.Handler(state_, params));
        return {};
    }
    if (*method == "initialize") {
        state_.Initialized = true;
        return {protocol::Text(protocol::Response(*id, Initialize(state_, params)))};
    }
    if (!state_.Initialized)
        return {protocol::Text(protocol::ErrorResponse(*id, protocol::ServerNotInitialized, "not initialized"))};
    if (*method == "shutdown") {
        state_.ShutDown = true;
        return {protocol::Text(protocol::Response(*id, nullptr))};
    }
    if (state_.ShutDown)
        return {protocol::Text(protocol::ErrorResponse(*id, protocol::InvalidRequest, "the server is shut down"))};
    for (const RequestRow& row : RequestTable) {
        if (row.Method != *method) continue;
        // The answer sees the newest text.
        std::vector<std::string> messages = AsTexts(CheckChangedDocuments(state_));
        // Messages from the check go out before the handler starts, so the client need not wait
        // for the answer to see them. Without a callback they stay in the list ahead of the
        // answer, which keeps the same order.
        if (sendAtOnce_ && !messages.empty()) {
            sendAtOnce_(messages);
            messages.clear();
        }
        RequestAnswer answer = row.Handler(state_, params);
        if (auto* refusal = std::get_if<RequestRefusal>(&answer))
            messages.push_back(protocol::Text(protocol::ErrorResponse(*id, refusal->Code, refusal->Message)));
        else
            messages.push_back(protocol::Text(protocol::Response(*id, std::move(std::get<Json>(answer)))));
        return messages;
    }
    return {protocol::Text(protocol::ErrorResponse(*id, protocol::MethodNotFound, "unknown method " + *method))};
}

// Returns 1 for an unknown argument, a failed write or input that ends before "exit"; otherwise
// the server's own exit code.
int RunLanguageServer(const std::vector<std::string>& arguments) {
    AnalysisSettings settings;
    constexpr std::string_view includeDir = "--include-dir=";
    for (const std::string& argument : arguments) {
        if (argument == "--lsp") continue;
        // The size test rejects "--include-dir=" with nothing after it, which then ends in the
        // error below.
        if (argument.starts_with(includeDir) && argument.size() > includeDir.size()) {
            settings.IncludeDirectories.push_back(argument.substr(includeDir.size()));
            continue;
        }
        StandardErrorLine("karvel: --lsp takes only --include-dir=DIR beside it, not '" + argument + "'");
        return 1;
    }
    LanguageServer server(std::move(settings));
    FrameReader reader([](char* bytes, std::size_t count) { return ReadStandardInput(bytes, count); });
    bool writeFailed = false;
    // The flag outlives the call: after one failed write nothing more is written. The callback
    // below ignores the result, but the loop's next send returns false even for an empty list and
    // ends the run.
    const auto send = [&writeFailed](const std::vector<std::string>& answers) {
        for (const std::string& answer : answers)
            if (!writeFailed && !WriteStandardOutput(FramedMessage(answer))) writeFailed = true;
        return !writeFailed;
    };
    server.SendAtOnce([&send](const std::vector<std::string>& messages) { send(messages); });
    for (;;) {
        // Changes wait until the client pauses; bytes read already are no pause.
        if (server.HasChangesToCheck() && !reader.HasBufferedBytes() &&
            !WaitForStandardInput(TypingPauseMilliseconds)) {
            if (!send(server.Idle())) return 1;
            continue;
        }
        const Frame frame = reader.Next();
        // The client went away without "exit".
        if (frame.Status == FrameStatus::End) return 1;
        // A malformed frame is answered and the loop goes on; only the end of input stops it here.
        const std::vector<std::string> answers =
            frame.Status == FrameStatus::Malformed ? server.ReceiveMalformed() : server.Receive(frame.Body);
        if (!send(answers)) return 1;
        if (server.Finished()) return server.ExitCode();
    }
}

}  // namespace karvel
