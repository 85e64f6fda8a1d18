// karvel --lsp driven by Microsoft's client library over standard input and output,
// on the project in project/: main.asm (CR LF line ends) includes vic.asm (LF), which
// defines a constant, and a label twice; main.asm has a variable, local labels in two
// scopes, a blank inside a number and a jump to a .LABEL line. Every line carries a
// comment with characters beyond ASCII, one of them outside the BMP, so UTF-16 offsets
// differ from bytes and from characters; every range below is in UTF-16 units,
// counted by hand.

import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { Server, copyProject, killServers, lsp, range } from "./client.mjs";

// A test that failed half-way leaves no server behind to hold the run open.
after(killServers);

const { CompletionItemKind, DiagnosticSeverity, ErrorCodes, SymbolKind } = lsp;

function textOf(folder, name) {
    return readFileSync(path.join(folder, name), "utf8");
}

function open(server, name, text) {
    return server.notify(lsp.DidOpenTextDocumentNotification.type, {
        textDocument: { uri: server.uri(name), languageId: "karvel", version: 1, text },
    });
}

function at(server, name, line, character) {
    return { textDocument: { uri: server.uri(name) }, position: { line, character } };
}

// Locations as "FILE:LINE:START-END", sorted: references come in no promised order.
function places(locations) {
    return locations
        .map(({ uri, range: { start, end } }) => {
            assert.equal(start.line, end.line);
            return `${path.basename(uri)}:${start.line}:${start.character}-${end.character}`;
        })
        .sort();
}

// A rename's edits as "FILE:LINE:START-END TEXT", sorted.
function edits({ changes }) {
    return Object.entries(changes)
        .flatMap(([uri, list]) =>
            list.map(({ range: place, newText }) => `${places([{ uri, range: place }])[0]} ${newText}`),
        )
        .sort();
}

const blankInTableWarning = {
    range: range(16, 13, 14),
    severity: DiagnosticSeverity.Warning,
    source: "karvel",
    message: "Blank inside a number or name, which joins its parts ('2 3' is read as '23') [-Wblank-in-token]",
};

describe("a project with an include, through the protocol library", () => {
    let project;
    let server;
    let opened;

    before(async () => {
        project = copyProject();
        server = new Server(project.folder);
        server.capabilities = (await server.initialize()).capabilities;
        opened = server.mark();
        await open(server, "main.asm", textOf(project.folder, "main.asm"));
    });

    after(async () => {
        assert.equal(await server.shutDown(), 0, server.stderr);
        project.remove();
    });

    test("the fixture keeps its line ends", () => {
        const main = textOf(project.folder, "main.asm");
        const vic = textOf(project.folder, "vic.asm");
        assert.equal(main.split("\r\n").length, main.split("\n").length);
        assert.ok(!vic.includes("\r"));
    });

    test("initialize names UTF-16 positions and every request kind tested here", () => {
        const capabilities = server.capabilities;
        assert.equal(capabilities.positionEncoding, "utf-16");
        for (const provider of [
            "definitionProvider",
            "referencesProvider",
            "hoverProvider",
            "documentSymbolProvider",
            "workspaceSymbolProvider",
            "renameProvider",
            "completionProvider",
        ])
            assert.ok(capabilities[provider], provider);
        assert.equal(capabilities.textDocumentSync.openClose, true);
        assert.ok(capabilities.textDocumentSync.save);
    });

    test("opening the main source publishes its warning and the include's error", async () => {
        await server.expectDiagnostics(server.uri("main.asm"), opened, [blankInTableWarning]);
        await server.expectDiagnostics(server.uri("vic.asm"), opened, [
            {
                range: range(5, 0, 8),
                severity: DiagnosticSeverity.Error,
                source: "karvel",
                message: "Redefiniton of existing constant or label 'SETCOLOR'",
                relatedInformation: [
                    { location: { uri: server.uri("vic.asm"), range: range(2, 0, 8) }, message: "first defined here" },
                    // The whole statement of the including line, to the end of its
                    // comment: 30 UTF-16 units, where the line has 29 characters.
                    {
                        location: { uri: server.uri("main.asm"), range: range(2, 1, 30) },
                        message: "in file included from here",
                    },
                ],
            },
        ]);
    });

    test("definition and hover answer from the assembler's run", async () => {
        await open(server, "vic.asm", textOf(project.folder, "vic.asm"));
        // [what, file, line, character, the definition's file, line, start, end]
        const definitions = [
            ["a constant of the include", "main.asm", 6, 8, "vic.asm", 1, 0, 6],
            ["a label of the include", "main.asm", 9, 13, "vic.asm", 2, 0, 8],
            ["a local label in its scope", "main.asm", 8, 6, "main.asm", 5, 0, 5],
            ["the same local name in the next scope", "main.asm", 14, 9, "main.asm", 13, 0, 5],
            ["a variable", "main.asm", 4, 11, "main.asm", 3, 0, 5],
            ["a use inside the include", "vic.asm", 3, 5, "vic.asm", 1, 0, 6],
            ["a name in a comment, after the characters beyond ASCII", "main.asm", 0, 15],
            ["a number", "main.asm", 1, 6],
        ];
        for (const [what, file, line, character, target, ...place] of definitions)
            assert.deepEqual(
                await server.request(lsp.DefinitionRequest.type, at(server, file, line, character)),
                target ? { uri: server.uri(target), range: range(...place) } : null,
                what,
            );

        // [what, line and character in main.asm, the text, the range of the word]
        const hovers = [
            [
                "a constant's kind, value and place",
                6,
                5,
                "**BORDER** constant = $D020 (53280)\n\ndefined in vic.asm:2",
                5,
                11,
            ],
            ["a label's", 9, 10, "**SETCOLOR** label = $C000 (49152)\n\ndefined in vic.asm:3", 5, 13],
            ["a local label's", 14, 6, "**_LOOP** local label = $C019 (49177)\n\ndefined in main.asm:14", 5, 10],
            [
                "a variable where it is assigned",
                10,
                2,
                "**COUNT** variable = $0004 (4)\n\ndefined in main.asm:11",
                0,
                5,
            ],
            [
                "an indexed load: mode, bytes, cycles with the page crossing, flags",
                5,
                9,
                "**LDA** instruction, absolute,X\n\n`BD 1D C0` at $C008, 4 cycles (+1 when the page is crossed)\n\nflags: NZ",
                6,
                9,
            ],
            [
                "a branch: the taken and the page-crossing cycles",
                8,
                1,
                "**BNE** instruction, relative\n\n`D0 F7` at $C00F, 2 cycles (+1 when taken, +2 to another page)\n\n" +
                    "flags: none",
                1,
                4,
            ],
            ["the end of a line, after a character outside the BMP", 6, 24, null],
            ["past the end of a line", 6, 25, null],
        ];
        for (const [what, line, character, value, start, end] of hovers)
            assert.deepEqual(
                await server.request(lsp.HoverRequest.type, at(server, "main.asm", line, character)),
                value ? { contents: { kind: "markdown", value }, range: range(line, start, end) } : null,
                what,
            );
    });

    test("references find every definition and use, across the include, locals in their scope", async () => {
        const references = async (line, character, includeDeclaration) =>
            places(
                await server.request(lsp.ReferencesRequest.type, {
                    ...at(server, "main.asm", line, character),
                    context: { includeDeclaration },
                }),
            );
        assert.deepEqual(await references(9, 8, true), ["main.asm:9:5-13", "vic.asm:2:0-8"]);
        assert.deepEqual(await references(9, 8, false), ["main.asm:9:5-13"]);
        assert.deepEqual(await references(5, 0, true), ["main.asm:5:0-5", "main.asm:8:5-10"]);
        assert.deepEqual(await references(14, 7, true), ["main.asm:13:0-5", "main.asm:14:5-10"]);
        assert.deepEqual(await references(4, 13, true), [
            "main.asm:10:0-5",
            "main.asm:10:9-14",
            "main.asm:3:0-5",
            "main.asm:4:11-16",
        ]);
        assert.deepEqual(await references(0, 15, true), []);
    });

    test("the outline holds each file's own names; workspace symbols all of them", async () => {
        const outline = await server.request(lsp.DocumentSymbolRequest.type, {
            textDocument: { uri: server.uri("vic.asm") },
        });
        assert.deepEqual(outline, [
            {
                name: "BORDER",
                detail: "constant = $D020 (53280)",
                kind: SymbolKind.Constant,
                range: range(1, 0, 6),
                selectionRange: range(1, 0, 6),
            },
            {
                name: "SETCOLOR",
                detail: "label = $C000 (49152)",
                kind: SymbolKind.Function,
                range: range(2, 0, 8),
                selectionRange: range(2, 0, 8),
            },
        ]);
        const mainOutline = await server.request(lsp.DocumentSymbolRequest.type, {
            textDocument: { uri: server.uri("main.asm") },
        });
        assert.deepEqual(
            mainOutline.map(({ name, kind, range: { start } }) => `${name} ${kind} ${start.line}:${start.character}`),
            [
                `COUNT ${SymbolKind.Variable} 3:0`,
                `START ${SymbolKind.Function} 4:0`,
                `_LOOP ${SymbolKind.Function} 5:0`,
                `COUNT ${SymbolKind.Variable} 10:0`,
                `CLEAR ${SymbolKind.Function} 12:0`,
                `_LOOP ${SymbolKind.Function} 13:0`,
                `TABLE ${SymbolKind.Function} 16:0`,
                `DONE ${SymbolKind.Key} 19:8`,
            ],
        );
        assert.equal(mainOutline.find(({ name }) => name === "TABLE").detail, "label = $C01D (49181)");

        const symbols = await server.request(lsp.WorkspaceSymbolRequest.type, { query: "co" });
        assert.deepEqual(
            symbols
                .map(
                    ({ name, kind, containerName, location }) =>
                        `${name} ${kind} ${containerName} ${places([location])}`,
                )
                .sort(),
            [
                `COUNT ${SymbolKind.Variable} main.asm main.asm:10:0-5`,
                `COUNT ${SymbolKind.Variable} main.asm main.asm:3:0-5`,
                `SETCOLOR ${SymbolKind.Function} vic.asm vic.asm:2:0-8`,
            ],
        );
    });

    test("completion offers mnemonics, directives with their forms and the visible names", async () => {
        const items = await server.request(lsp.CompletionRequest.type, at(server, "main.asm", 7, 1));
        const offered = new Map(items.map(({ label, kind, detail }) => [label, `${kind} ${detail}`]));
        assert.equal(offered.get("LDA"), `${CompletionItemKind.Keyword} instruction`);
        assert.equal(offered.get("RTS"), `${CompletionItemKind.Keyword} instruction`);
        assert.equal(offered.get(".BYTE"), `${CompletionItemKind.Keyword} .BYTE expression, ...`);
        assert.equal(offered.get(".INCLUDE"), `${CompletionItemKind.Keyword} .INCLUDE file`);
        assert.equal(offered.get("BORDER"), `${CompletionItemKind.Constant} constant = $D020 (53280)`);
        assert.equal(offered.get("SETCOLOR"), `${CompletionItemKind.Function} label = $C000 (49152)`);
        assert.equal(offered.get("_LOOP"), `${CompletionItemKind.Function} local label = $C008 (49160)`);
        assert.equal(offered.get("COUNT")?.split(" ")[0], String(CompletionItemKind.Variable));
        // 56 mnemonics, 15 directives, 7 names (a name defined twice offered once).
        assert.equal(items.length, 56 + 15 + 7);
    });

    test("rename edits every place, or is refused with a message", async () => {
        const rename = (line, character, newName) =>
            server.request(lsp.RenameRequest.type, { ...at(server, "main.asm", line, character), newName });
        assert.deepEqual(edits(await rename(4, 12, "TIMES")), [
            "main.asm:10:0-5 TIMES",
            "main.asm:10:9-14 TIMES",
            "main.asm:3:0-5 TIMES",
            "main.asm:4:11-16 TIMES",
        ]);
        assert.deepEqual(edits(await rename(9, 8, "PAINT")), ["main.asm:9:5-13 PAINT", "vic.asm:2:0-8 PAINT"]);
        const refused = [
            [6, 10, "9LIVES", "'9LIVES' is no global name"],
            [6, 10, "SETCOLOR", "'SETCOLOR' is defined already in vic.asm:3"],
            [8, 7, "LOOP", "'LOOP' is no local name"],
        ];
        for (const [line, character, newName, message] of refused)
            await assert.rejects(rename(line, character, newName), (error) => {
                assert.ok(error instanceof lsp.ResponseError, newName);
                assert.equal(error.code, ErrorCodes.InvalidParams, newName);
                assert.equal(error.message, message);
                return true;
            });
    });

    test("a file the server does not know gets empty answers", async () => {
        const unknown = at(server, "nothing.asm", 0, 0);
        assert.equal(await server.request(lsp.DefinitionRequest.type, unknown), null);
        assert.equal(await server.request(lsp.HoverRequest.type, unknown), null);
        assert.deepEqual(
            await server.request(lsp.ReferencesRequest.type, { ...unknown, context: { includeDeclaration: true } }),
            [],
        );
        assert.deepEqual(
            await server.request(lsp.DocumentSymbolRequest.type, { textDocument: unknown.textDocument }),
            [],
        );
        assert.equal(await server.request(lsp.RenameRequest.type, { ...unknown, newName: "X" }), null);
    });

    test("an include with an error still has its uses and instructions", async () => {
        const references = await server.request(lsp.ReferencesRequest.type, {
            ...at(server, "main.asm", 6, 7),
            context: { includeDeclaration: true },
        });
        assert.deepEqual(places(references), ["main.asm:6:5-11", "vic.asm:1:0-6", "vic.asm:3:5-11"]);
        const hover = await server.request(lsp.HoverRequest.type, at(server, "vic.asm", 3, 2));
        assert.equal(
            hover?.contents.value,
            "**STA** instruction, absolute\n\n`8D 20 D0` at $C002, 4 cycles\n\nflags: none",
        );
    });

    test("a variable shows the value it has where it is used, and each assignment its own", async () => {
        // [what, line, character, the hover's text]
        const hovers = [
            ["a use after the first assignment", 4, 12, "**COUNT** variable = $0003 (3)\n\ndefined in main.asm:4"],
            ["a use in the second assignment", 10, 11, "**COUNT** variable = $0003 (3)\n\ndefined in main.asm:4"],
        ];
        for (const [what, line, character, value] of hovers)
            assert.equal(
                (await server.request(lsp.HoverRequest.type, at(server, "main.asm", line, character)))?.contents.value,
                value,
                what,
            );
        // A use goes to the assignment in force there.
        assert.deepEqual(await server.request(lsp.DefinitionRequest.type, at(server, "main.asm", 10, 11)), {
            uri: server.uri("main.asm"),
            range: range(3, 0, 5),
        });
        const outline = await server.request(lsp.DocumentSymbolRequest.type, {
            textDocument: { uri: server.uri("main.asm") },
        });
        assert.deepEqual(
            outline.filter(({ name }) => name === "COUNT").map(({ detail }) => detail),
            ["variable = $0003 (3)", "variable = $0004 (4)"],
        );
    });

    test("a .LABEL target is a definition, and .GOTO a use of it", async () => {
        const done = { uri: server.uri("main.asm"), range: range(19, 8, 12) };
        assert.deepEqual(await server.request(lsp.DefinitionRequest.type, at(server, "main.asm", 17, 14)), done);
        assert.deepEqual(await server.request(lsp.DefinitionRequest.type, at(server, "main.asm", 19, 9)), done);
        assert.deepEqual(
            places(
                await server.request(lsp.ReferencesRequest.type, {
                    ...at(server, "main.asm", 19, 10),
                    context: { includeDeclaration: true },
                }),
            ),
            ["main.asm:17:13-17", "main.asm:19:8-12"],
        );
        assert.deepEqual(
            (await server.request(lsp.HoverRequest.type, at(server, "main.asm", 17, 13)))?.contents.value,
            "**DONE** .LABEL target\n\ndefined in main.asm:20",
        );
        // Any name a .LABEL line takes, a local one too; a clash only with another target.
        assert.deepEqual(
            edits(
                await server.request(lsp.RenameRequest.type, { ...at(server, "main.asm", 17, 13), newName: "_END" }),
            ),
            ["main.asm:17:13-17 _END", "main.asm:19:8-12 _END"],
        );
        assert.deepEqual(
            edits(
                await server.request(lsp.RenameRequest.type, { ...at(server, "main.asm", 17, 13), newName: "START" }),
            ),
            ["main.asm:17:13-17 START", "main.asm:19:8-12 START"],
        );
    });

    // Last: it changes the documents the tests above read.
    test("changes are checked as the editor holds them, unsaved, and again on save", async () => {
        const change = (name, version, text) =>
            server.notify(lsp.DidChangeTextDocumentNotification.type, {
                textDocument: { uri: server.uri(name), version },
                contentChanges: [{ text }],
            });
        const onDisk = textOf(project.folder, "main.asm");
        const main = onDisk.replace("TABLE .BYTE 2 3 ;", "TABLE .BYTE FARBE ;");
        let since = server.mark();
        await change("main.asm", 2, main);
        const undefinedName = {
            range: range(16, 12, 17),
            severity: DiagnosticSeverity.Error,
            source: "karvel",
            message: "Undefined symbol 'FARBE'",
        };
        await server.expectDiagnostics(server.uri("main.asm"), since, [undefinedName]);
        assert.equal(textOf(project.folder, "main.asm"), onDisk);

        // The include's fix, checked through main.asm: its error goes (main's need not
        // be published again, unchanged), and its NOP, assembled now, moves TABLE on.
        since = server.mark();
        const vic = textOf(project.folder, "vic.asm").replace("SETCOLOR NOP ;", " NOP ;");
        await change("vic.asm", 2, vic);
        await server.expectDiagnostics(server.uri("vic.asm"), since, []);
        assert.deepEqual(await server.request(lsp.HoverRequest.type, at(server, "main.asm", 16, 2)), {
            contents: { kind: "markdown", value: "**TABLE** label = $C01E (49182)\n\ndefined in main.asm:17" },
            range: range(16, 0, 5),
        });

        // With the include's error gone its uses and instructions count too.
        assert.deepEqual(
            places(
                await server.request(lsp.ReferencesRequest.type, {
                    ...at(server, "vic.asm", 3, 6),
                    context: { includeDeclaration: false },
                }),
            ),
            ["main.asm:6:5-11", "vic.asm:3:5-11"],
        );
        assert.deepEqual(
            edits(await server.request(lsp.RenameRequest.type, { ...at(server, "main.asm", 6, 6), newName: "FRAME" })),
            ["main.asm:6:5-11 FRAME", "vic.asm:1:0-6 FRAME", "vic.asm:3:5-11 FRAME"],
        );
        assert.deepEqual(await server.request(lsp.HoverRequest.type, at(server, "vic.asm", 3, 2)), {
            contents: {
                kind: "markdown",
                value: "**STA** instruction, absolute\n\n`8D 20 D0` at $C002, 4 cycles\n\nflags: none",
            },
            range: range(3, 1, 4),
        });

        since = server.mark();
        await server.notify(lsp.DidSaveTextDocumentNotification.type, {
            textDocument: { uri: server.uri("main.asm") },
        });
        await server.expectDiagnostics(server.uri("main.asm"), since, [undefinedName]);
    });
});

describe("faults and the end of a session", () => {
    let project;
    before(() => {
        project = copyProject();
    });
    after(() => project.remove());

    test("a malformed message gets a JSON-RPC error and the server goes on", async () => {
        const server = new Server(project.folder);
        await server.initialize();
        const frame = (body, header = "") => `Content-Length: ${Buffer.byteLength(body)}\r\n${header}\r\n${body}`;
        const cases = [
            ["a body that is not JSON", frame('{"id":'), ErrorCodes.ParseError, null],
            ["a header line that is none", frame("{}", "no colon in this line\r\n"), ErrorCodes.ParseError, null],
            ["JSON that is no message", frame("[1,2]"), ErrorCodes.InvalidRequest, null],
            ["a request without a method", frame('{"jsonrpc":"2.0","id":41}'), ErrorCodes.InvalidRequest, 41],
        ];
        for (const [what, bytes, code, id] of cases) {
            const answer = await server.sendRaw(bytes);
            assert.equal(answer.id, id, what);
            assert.equal(answer.error?.code, code, what);
            assert.equal(typeof answer.error.message, "string", what);
        }
        // The connection met the answers it could not match, and said so.
        assert.ok(
            server.logged.some((text) => text.includes("without id")),
            server.logged.join("\n"),
        );
        await assert.rejects(server.request(new lsp.RequestType("karvel/nothing"), {}), (error) => {
            assert.equal(error.code, ErrorCodes.MethodNotFound);
            return true;
        });
        // Still answering, and checking.
        const since = server.mark();
        await open(server, "main.asm", textOf(project.folder, "main.asm"));
        await server.expectDiagnostics(server.uri("main.asm"), since, [blankInTableWarning]);
        assert.equal(await server.shutDown(), 0, server.stderr);
    });

    test("the exit code tells whether shutdown came before exit, or the client went away", async () => {
        const endings = [
            [
                "shutdown, then exit",
                (server) =>
                    server
                        .request(lsp.ShutdownRequest.type, undefined)
                        .then(() => server.notify(lsp.ExitNotification.type)),
                0,
            ],
            ["exit without shutdown", (server) => server.notify(lsp.ExitNotification.type), 1],
            ["the client closes the server's input", (server) => server.child.stdin.end(), 1],
        ];
        for (const [what, end, code] of endings) {
            const server = new Server(project.folder);
            await server.initialize();
            await end(server);
            assert.equal(await server.stopped(), code, what);
        }
    });
});
