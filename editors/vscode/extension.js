// The language client of the KARVEL extension: starts `karvel --lsp` for KARVEL
// sources. Install its one dependency with `npm install` in this folder.
const vscode = require("vscode");
const { LanguageClient } = require("vscode-languageclient/node");

let client;

function activate(context) {
    const settings = vscode.workspace.getConfiguration("karvel");
    const includes = settings.get("includeDirectories", []).map((dir) => "--include-dir=" + dir);
    const server = { command: settings.get("serverPath", "karvel"), args: ["--lsp", ...includes] };
    // Sources and the project file changed on disk make the server look through the workspace again.
    const fileEvents = vscode.workspace.createFileSystemWatcher("**/{*.asm,*.s,*.a65,*.inc,karvel.project}");
    context.subscriptions.push(fileEvents);
    client = new LanguageClient("karvel", "KARVEL", server, {
        documentSelector: [{ language: "karvel" }],
        synchronize: { fileEvents },
    });
    client.start();
    context.subscriptions.push({ dispose: () => client.stop() });
}

function deactivate() {
    return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
