#pragma once
// One handler per request or notification of the protocol that the server answers.
// Requests give their result; notifications the messages they send (diagnostics).

#include <string>
#include <vector>

#include "assembler/language_server.h"
#include "assembler/language_server_protocol.h"

namespace karvel {

protocol::Json InitializeResult();

// didOpen, didChange, didSave, didClose: the main source checked again and its
// diagnostics published. Nothing for a document the server cannot take.
std::vector<protocol::Json> DocumentOpened(ServerState& state, const protocol::Json& params);
std::vector<protocol::Json> DocumentChanged(ServerState& state, const protocol::Json& params);
std::vector<protocol::Json> DocumentSaved(ServerState& state, const protocol::Json& params);
std::vector<protocol::Json> DocumentClosed(ServerState& state, const protocol::Json& params);

// null for a place where the server knows nothing.
protocol::Json Definition(const ServerState& state, const protocol::Json& params);
protocol::Json Hover(const ServerState& state, const protocol::Json& params);
protocol::Json DocumentSymbols(const ServerState& state, const protocol::Json& params);

}  // namespace karvel
