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

// didOpen, didChange, didSave, didClose: the main source checked again and its
// diagnostics published. Nothing for a document the server cannot take.
std::vector<protocol::Json> DocumentOpened(ServerState& state, const protocol::Json& params);
std::vector<protocol::Json> DocumentChanged(ServerState& state, const protocol::Json& params);
std::vector<protocol::Json> DocumentSaved(ServerState& state, const protocol::Json& params);
std::vector<protocol::Json> DocumentClosed(ServerState& state, const protocol::Json& params);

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
