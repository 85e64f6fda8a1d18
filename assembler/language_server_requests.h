#pragma once
// One handler per request or notification of the protocol that the server answers.
// Requests give their result; notifications the messages they send (diagnostics).

#include <string>
#include <variant>
#include <vector>

#include "assembler/language_server.h"
#include "assembler/language_server_protocol.h"

namespace karvel {

// A request refused with a message for the user (a rename to a name that clashes).
struct RequestRefusal {
    int Code = 0;
    std::string Message;
};
using RequestAnswer = std::variant<protocol::Json, RequestRefusal>;

protocol::Json InitializeResult();
// initialize: the workspace folders taken (workspaceFolders, else rootUri, else
// rootPath) and scanned; the result.
protocol::Json Initialize(ServerState& state, const protocol::Json& params);
// initialized: the diagnostics of the project files.
std::vector<protocol::Json> WorkspaceReady(ServerState& state, const protocol::Json& params);

// The documents changed since their last check checked now, with their diagnostics.
std::vector<protocol::Json> CheckChangedDocuments(ServerState& state);

// didOpen, didSave, didClose: the main sources of the document checked again (with
// any changed before) and their diagnostics published; didChange only records the
// text. Nothing for a document the server cannot take. Opening and saving scan the
// workspace again; a project file is read again and not assembled.
std::vector<protocol::Json> DocumentOpened(ServerState& state, const protocol::Json& params);
std::vector<protocol::Json> DocumentChanged(ServerState& state, const protocol::Json& params);
std::vector<protocol::Json> DocumentSaved(ServerState& state, const protocol::Json& params);
std::vector<protocol::Json> DocumentClosed(ServerState& state, const protocol::Json& params);
// workspace/didChangeWatchedFiles: the workspace scanned again, the open documents
// checked after the next pause.
std::vector<protocol::Json> WatchedFilesChanged(ServerState& state, const protocol::Json& params);

// null (or an empty list) for a place where the server knows nothing.
RequestAnswer Definition(const ServerState& state, const protocol::Json& params);
RequestAnswer References(const ServerState& state, const protocol::Json& params);
RequestAnswer Hover(const ServerState& state, const protocol::Json& params);
RequestAnswer DocumentSymbols(const ServerState& state, const protocol::Json& params);
RequestAnswer WorkspaceSymbols(const ServerState& state, const protocol::Json& params);
RequestAnswer Completion(const ServerState& state, const protocol::Json& params);
// Every definition and use of the name, in every file of its main source; refused
// where the new name is no name of the same kind (local or global) or is defined already.
RequestAnswer Rename(const ServerState& state, const protocol::Json& params);

}  // namespace karvel
