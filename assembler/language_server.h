#pragma once
// karvel --lsp: a language server on standard input and output. The editor's
// documents are checked by the assembler's own passes; what it finds is published as
// diagnostics, and the names it defined answer definition, hover and the outline.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/language_server_analysis.h"
#include "assembler/language_server_documents.h"
#include "assembler/language_server_workspace.h"

namespace karvel {

// How long the client sends nothing before the documents changed meanwhile are
// checked: a burst of keystrokes gives one check and one set of diagnostics.
inline constexpr int TypingPauseMilliseconds = 150;

// What the handlers share: the open documents, the workspace's sources and mains,
// the last check of each main source, and the files each main's diagnostics were
// published for.
struct ServerState {
    AnalysisSettings Settings;
    DocumentStore Documents;
    Workspace Sources;
    std::map<std::string, SourceAnalysis> Analyses;          // by main path
    std::map<std::string, std::set<std::string>> Published;  // main path: files with diagnostics
    std::set<std::string> Changed;                           // documents changed since their last check
    std::set<std::string> ProjectFaults;                     // project files with diagnostics published
    bool Initialized = false;
    bool ShutDown = false;
};

class LanguageServer {
public:
    explicit LanguageServer(AnalysisSettings settings) { state_.Settings = std::move(settings); }

    // One message body from the client; the messages to send now, in order. A change
    // of a document is only recorded: it is checked by Idle, or at once before a
    // request is answered and when a document is opened, saved or closed.
    std::vector<std::string> Receive(std::string_view body);
    // Whether changed documents wait for Idle.
    bool HasChangesToCheck() const { return !state_.Changed.empty(); }
    // The client paused: the changed documents checked, their diagnostics.
    std::vector<std::string> Idle();
    // A frame whose header could not be read.
    std::vector<std::string> ReceiveMalformed();
    // Where the diagnostics of a check that a request forces go at once, before the
    // answer is worked out, so that a large answer does not hold them back. Unset, they
    // come first in what Receive returns.
    void SendAtOnce(std::function<void(const std::vector<std::string>&)> sink) { sendAtOnce_ = std::move(sink); }

    // After "exit": the exit code, 0 when "shutdown" came first.
    bool Finished() const { return finished_; }
    int ExitCode() const { return state_.ShutDown ? 0 : 1; }

    const ServerState& State() const { return state_; }

private:
    ServerState state_;
    bool finished_ = false;
    std::function<void(const std::vector<std::string>&)> sendAtOnce_;
};

// The main source a document's requests are answered from: a checked main that read
// it (the first by path), else the document itself.
std::string MainSourceOf(const ServerState& state, const std::string& path);
// The main sources a document is checked as part of: the workspace's mains that
// reach it, else MainSourceOf.
std::vector<std::string> MainsToCheck(const ServerState& state, const std::string& path);

// Runs the server until "exit" or the end of its input: the arguments are --lsp and
// any --include-dir=DIR.
int RunLanguageServer(const std::vector<std::string>& arguments);

}  // namespace karvel
