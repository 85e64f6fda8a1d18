#pragma once
// karvel --lsp: a language server on standard input and output. The editor's
// documents are checked by the assembler's own passes; what it finds is published as
// diagnostics, and the names it defined answer definition, hover and the outline.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/language_server_analysis.h"
#include "assembler/language_server_documents.h"

namespace karvel {

// What the handlers share: the open documents, the last check of each main source,
// and the files each main's diagnostics were published for.
struct ServerState {
    AnalysisSettings Settings;
    DocumentStore Documents;
    std::map<std::string, SourceAnalysis> Analyses;          // by main path
    std::map<std::string, std::set<std::string>> Published;  // main path: files with diagnostics
    bool Initialized = false;
    bool ShutDown = false;
};

class LanguageServer {
public:
    explicit LanguageServer(AnalysisSettings settings) { state_.Settings = std::move(settings); }

    // One message body from the client; the messages to send back, in order.
    std::vector<std::string> Receive(std::string_view body);
    // A frame whose header could not be read.
    std::vector<std::string> ReceiveMalformed();

    // After "exit": the exit code, 0 when "shutdown" came first.
    bool Finished() const { return finished_; }
    int ExitCode() const { return state_.ShutDown ? 0 : 1; }

    const ServerState& State() const { return state_; }

private:
    ServerState state_;
    bool finished_ = false;
};

// The main source a document is checked as part of: a checked main that read it,
// else the document itself.
std::string MainSourceOf(const ServerState& state, const std::string& path);

// Runs the server until "exit" or the end of its input: the arguments are --lsp and
// any --include-dir=DIR.
int RunLanguageServer(const std::vector<std::string>& arguments);

}  // namespace karvel
