// The client side of the tests: karvel --lsp started as a child process and driven
// through Microsoft's language client library (the protocol connection VS Code's own
// client is built on), with a record of everything the server published.
//
// KARVEL names the program, KIT_NODE_MODULES the folder whose node_modules holds the
// pinned packages of package.json (the build tree's copy, not the sources).

import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { cpSync, mkdtempSync, realpathSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceRoot = path.resolve(here, "../..");

// The installed packages; CommonJS, so through a require rooted in their folder.
export const requireModule = createRequire(path.resolve(process.env.KIT_NODE_MODULES ?? here, "package.json"));
export const lsp = requireModule("vscode-languageserver-protocol/node");

if (!process.env.KARVEL) throw new Error("KARVEL must name the karvel program to test");
// Absolute: the server runs in the project's folder.
export const karvel = path.resolve(process.env.KARVEL);

// How long an answer or a notification may take. Generous: the sanitizer build is slow.
const patience = 20000;

// The fixture project copied into a fresh folder, so that no run sees another's
// files; its real path, as the server reports the files it read by it.
export function copyProject() {
    const folder = realpathSync(mkdtempSync(path.join(tmpdir(), "karvel-lsp-")));
    cpSync(path.join(here, "project"), folder, { recursive: true });
    return { folder, remove: () => rmSync(folder, { recursive: true, force: true }) };
}

export function uriOf(file) {
    return pathToFileURL(file).href;
}

// Every server started and not ended yet, so that a failed test leaves none running.
const running = new Set();

export function killServers() {
    for (const server of running) server.child.kill("SIGKILL");
}

function withTimeout(promise, what) {
    let timer;
    const timeout = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`no ${what} within ${patience} ms`)), patience);
    });
    return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

export class Server {
    // Starts karvel --lsp in the folder; the connection is listening, not initialized.
    constructor(folder, extraArguments = []) {
        this.folder = folder;
        this.child = spawn(karvel, ["--lsp", ...extraArguments], { cwd: folder, stdio: ["pipe", "pipe", "pipe"] });
        this.stderr = "";
        this.child.stderr.on("data", (chunk) => (this.stderr += chunk));
        running.add(this);
        this.exited = new Promise((resolve) =>
            this.child.on("exit", (code, signal) => {
                running.delete(this);
                resolve({ code, signal });
            }),
        );
        this.logged = [];
        const logger = {
            error: (text) => this.logged.push(text),
            warn: (text) => this.logged.push(text),
            info: () => {},
            log: () => {},
        };
        this.connection = lsp.createProtocolConnection(
            new lsp.StreamMessageReader(this.child.stdout),
            new lsp.StreamMessageWriter(this.child.stdin),
            logger,
        );
        // Every message the server wrote, as it came: the answers the connection
        // cannot match to a request of its own (an error without an id) show here.
        this.wire = [];
        this.waiters = new Set();
        new lsp.StreamMessageReader(this.child.stdout).listen((message) => {
            this.wire.push(message);
            for (const waiter of [...this.waiters]) waiter();
        });
        this.published = [];
        this.connection.onNotification(lsp.PublishDiagnosticsNotification.type, (params) => {
            this.published.push(params);
            for (const waiter of [...this.waiters]) waiter();
        });
        this.connection.listen();
    }

    async initialize() {
        const root = uriOf(this.folder);
        const result = await this.request(lsp.InitializeRequest.type, {
            processId: process.pid,
            clientInfo: { name: "karvel-lsp-client-tests" },
            rootUri: root,
            workspaceFolders: [{ uri: root, name: path.basename(this.folder) }],
            capabilities: {
                general: { positionEncodings: ["utf-16"] },
                textDocument: {
                    synchronization: { didSave: true },
                    publishDiagnostics: { relatedInformation: true },
                    hover: { contentFormat: ["markdown", "plaintext"] },
                    rename: { prepareSupport: false },
                },
            },
            initializationOptions: {},
        });
        await this.connection.sendNotification(lsp.InitializedNotification.type, {});
        return result;
    }

    uri(name) {
        return uriOf(path.join(this.folder, name));
    }

    request(type, params) {
        return withTimeout(this.connection.sendRequest(type, params), `answer to ${type.method}`);
    }

    notify(type, params) {
        return this.connection.sendNotification(type, params);
    }

    // The count of publications so far: waits look only at those after it.
    mark() {
        return this.published.length;
    }

    // Resolves once the condition holds, looked at again after each message of the
    // server; false after the time allowed.
    until(condition) {
        if (condition()) return Promise.resolve(true);
        return new Promise((resolve) => {
            const end = (outcome) => {
                clearTimeout(timer);
                this.waiters.delete(waiter);
                resolve(outcome);
            };
            const waiter = () => condition() && end(true);
            const timer = setTimeout(() => end(false), patience);
            this.waiters.add(waiter);
        });
    }

    // The first diagnostics published for the file after the mark that equal the
    // expected ones. A server may check at once or after a pause in typing, and
    // publish more than once; after the time allowed the last list published for the
    // file is compared, so that the failure shows the difference.
    async expectDiagnostics(uri, since, expected) {
        const forFile = () => this.published.slice(since).filter((params) => params.uri === uri);
        if (await this.until(() => forFile().some(({ diagnostics }) => isDeepEqual(diagnostics, expected)))) return;
        assert.deepEqual(forFile().pop()?.diagnostics, expected, `diagnostics of ${uri}`);
    }

    // Bytes written to the server as they are, outside the connection: for messages
    // no well-behaved client would send. The next message the server writes after
    // them is returned.
    async sendRaw(bytes) {
        const before = this.wire.length;
        this.child.stdin.write(bytes);
        assert.ok(await this.until(() => this.wire.length > before), `no answer to ${JSON.stringify(bytes)}`);
        return this.wire[before];
    }

    // The exit code after the server ended, or null when it had to be killed.
    async stopped() {
        let timer;
        const outcome = await Promise.race([
            this.exited,
            new Promise((resolve) => (timer = setTimeout(() => resolve(null), patience))),
        ]);
        clearTimeout(timer);
        if (outcome === null) this.child.kill("SIGKILL");
        this.connection.dispose();
        return outcome === null ? null : outcome.code;
    }

    async shutDown() {
        await this.request(lsp.ShutdownRequest.type, undefined);
        await this.notify(lsp.ExitNotification.type);
        return this.stopped();
    }
}

function isDeepEqual(actual, expected) {
    try {
        assert.deepEqual(actual, expected);
        return true;
    } catch {
        return false;
    }
}

// A range on one line, as the protocol writes it.
export function range(line, start, end) {
    return { start: { line, character: start }, end: { line, character: end } };
}
