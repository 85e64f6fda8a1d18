// editors/vscode as VS Code reads it: its TextMate grammar loaded by VS Code's own
// engine (vscode-textmate over the Oniguruma regular expressions VS Code uses), and
// its problem matcher's regular expression over what karvel --error-format=gnu
// really prints for the fixture project.

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import path from "node:path";
import { before, describe, test } from "node:test";

import { copyProject, karvel, requireModule, sourceRoot } from "./client.mjs";

const extensionFolder = path.join(sourceRoot, "editors/vscode");
const manifest = JSON.parse(readFileSync(path.join(extensionFolder, "package.json"), "utf8"));

describe("the TextMate grammar, tokenised by VS Code's engine", () => {
    let grammar;

    before(async () => {
        const textmate = requireModule("vscode-textmate");
        const oniguruma = requireModule("vscode-oniguruma");
        await oniguruma.loadWASM(readFileSync(requireModule.resolve("vscode-oniguruma/release/onig.wasm")).buffer);
        const [contributed] = manifest.contributes.grammars;
        assert.equal(contributed.language, manifest.contributes.languages[0].id);
        const file = path.join(extensionFolder, contributed.path);
        const registry = new textmate.Registry({
            onigLib: Promise.resolve({
                createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
                createOnigString: (text) => new oniguruma.OnigString(text),
            }),
            loadGrammar: async (scopeName) =>
                scopeName === contributed.scopeName ? textmate.parseRawGrammar(readFileSync(file, "utf8"), file) : null,
        });
        grammar = await registry.loadGrammar(contributed.scopeName);
        assert.ok(grammar, `no grammar for ${contributed.scopeName}`);
    });

    // Each line as its tokens, "text=scope" with the innermost scope less the
    // language's suffix, or the text alone where only the file's scope applies;
    // neighbours under the same scopes (a string's quotes and text) as one.
    function tokens(line) {
        const merged = [];
        for (const { startIndex, endIndex, scopes } of grammar.tokenizeLine(line, null).tokens) {
            const scope = scopes.join(" ");
            if (merged.length > 0 && merged.at(-1).scope === scope) merged.at(-1).end = endIndex;
            else
                merged.push({ start: startIndex, end: endIndex, scope, inner: scopes.length > 1 ? scopes.at(-1) : "" });
        }
        return merged.map(({ start, end, inner }) => {
            const text = line.slice(start, end);
            return inner === "" ? text : `${text}=${inner.replace(/\.karvel$/, "")}`;
        });
    }

    const cases = [
        [
            "a label, a mnemonic, a hexadecimal number, a comment beyond ASCII",
            "START LDA #$0F ; größe ☃ 𝄞",
            [
                "START=entity.name.label",
                " ",
                "LDA=keyword.other.mnemonic",
                " #",
                "$0F=constant.numeric.hex",
                " ",
                "; größe ☃ 𝄞=comment.line.semicolon",
            ],
        ],
        [
            "a local label, a binary number, an index register",
            "_LOOP sta %1010,X",
            [
                "_LOOP=entity.name.label.local",
                " ",
                "sta=keyword.other.mnemonic",
                " ",
                "%1010=constant.numeric.binary",
                ",X",
            ],
        ],
        [
            "a directive, decimal numbers, a string that holds a semicolon",
            ' .BYTE 12, "a;b", 7 ; x',
            [
                " ",
                ".BYTE=keyword.control.directive",
                " ",
                "12=constant.numeric.decimal",
                ", ",
                '"a;b"=string.quoted.double',
                ", ",
                "7=constant.numeric.decimal",
                " ",
                "; x=comment.line.semicolon",
            ],
        ],
        [
            "a directive in lower case, a name used",
            " .include vic.asm",
            [" ", ".include=keyword.control.directive", " vic.asm"],
        ],
        [
            "a mnemonic in the first column, a local name used",
            "BNE _LOOP",
            ["BNE=keyword.other.mnemonic", " ", "_LOOP=variable.other.local"],
        ],
        [
            "a constant's name, no mnemonic inside a longer name",
            "LDAX = $D020",
            ["LDAX=entity.name.label", " = ", "$D020=constant.numeric.hex"],
        ],
        [
            "a string left open ends with its line",
            ' .TEXT "größe',
            [" ", ".TEXT=keyword.control.directive", " ", '"größe=string.quoted.double'],
        ],
    ];

    for (const [what, line, expected] of cases) test(what, () => assert.deepEqual(tokens(line), expected));
});

describe("the problem matcher over karvel --error-format=gnu", () => {
    const [matcher] = manifest.contributes.problemMatchers;
    const { pattern } = matcher;

    test("is the one the README's build task names", () => {
        const readme = readFileSync(path.join(sourceRoot, "README.md"), "utf8");
        assert.ok(
            readme.includes(`"problemMatcher": "$${matcher.name}"`),
            `no task with $${matcher.name} in the README`,
        );
    });

    test("reads every error, warning and note line, and nothing else", () => {
        const project = copyProject();
        const run = spawnSync(karvel, ["main", "--error-format=gnu", "--max-errors=0", "--warnings"], {
            cwd: project.folder,
            encoding: "utf8",
        });
        project.remove();
        assert.equal(run.status, 20, run.stdout + run.stderr);
        // VS Code applies the expression to each line of the output with JavaScript's RegExp.
        const expression = new RegExp(pattern.regexp);
        const problems = run.stderr
            .split("\n")
            .map((line) => expression.exec(line))
            .filter((match) => match !== null)
            .map((match) => ({
                file: match[pattern.file],
                line: match[pattern.line],
                column: match[pattern.column],
                severity: match[pattern.severity],
                message: match[pattern.message],
            }));
        assert.deepEqual(problems, [
            {
                file: "vic.asm",
                line: "6",
                column: "1",
                severity: "error",
                message: "Redefiniton of existing constant or label 'SETCOLOR'",
            },
            { file: "vic.asm", line: "3", column: "1", severity: "note", message: "first defined here" },
            { file: "main.asm", line: "3", column: undefined, severity: "note", message: "in file included from here" },
            {
                file: "main.asm",
                line: "17",
                column: "14",
                severity: "warning",
                message:
                    "Blank inside a number or name, which joins its parts ('2 3' is read as '23') [-Wblank-in-token]",
            },
        ]);
    });
});
